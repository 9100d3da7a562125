// Arbitrary text to the Markdown conversion of the legal texts, and as server-delivered texts to the
// translator: the conversion gives rich text or refuses a node kind it has no rendering for, and
// neither crashes, leaks nor hangs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Format.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "framework/consent/Formatters/RichTextFormatter.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/consent/Util.h"

using Corvane::Framework::Services::Compliance::Util;
using Corvane::Framework::Services::Compliance::Formatters::MarkdownFormatError;
using Corvane::Framework::Services::Compliance::Localization::Translator;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Debug::SetConsoleEnabled(false);
    // The phrase tables as the game ships them, so that a language switch finds its table.
    Engine::Resources::SetFolder(std::filesystem::path(__FILE__).parent_path().parent_path() / "framework" /
                                 "consent" / "Resources");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string richText = Util::MarkDownToRichText(text);
        if (!richText.empty() && (richText.front() == ' ' || richText.back() == '\n')) {
            std::abort();  // the result is trimmed
        }
    } catch (const MarkdownFormatError&) {
        // a node kind without a rendering: the conversion's own error
    }
    Translator::Instance().SetTranslationsFromJson(text);
    const Translator& translator = Translator::Instance();
    if (translator.phraseMap().size() != 65) {
        std::abort();  // keys are replaced, never added or lost
    }
    // Whatever the texts now are, a phrase fills in as the composite formatter fills its text.
    for (const auto& [key, phrase] : translator.phraseMap()) {
        if (translator.GetPhrase(key, "x", 7) != Base::Format(phrase, "x", 7)) {
            std::abort();
        }
    }
    return 0;
}
