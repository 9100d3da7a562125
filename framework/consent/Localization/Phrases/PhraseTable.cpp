/*
 * Reads one language's phrase table from the resources into a map, all or nothing: a table that is
 * missing or malformed is logged and gives an empty map, so callers have no failure to handle.
 */
#include "framework/consent/Localization/Phrases/PhraseTable.h"

#include "engine/Resources.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Compliance::Localization::Phrases {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<PhraseTable>();
    return logger;
}

}  // namespace

// The enumerator's name is part of the path, so renaming one means renaming its resource too.
std::string PhraseTable::ResourcePath(SupportedLanguage language) {
    return std::string(Folder) + Base::EnumName(language);
}

PhraseMap PhraseTable::Load(SupportedLanguage language) {
    const std::string path = ResourcePath(language);
    PhraseMap phrases;
    const auto asset = Engine::Resources::LoadData(path);
    if (!asset) {
        Log().Error("No phrase table at {0}", path);
        return phrases;
    }
    const auto& data = asset->data();
    if (!data.is_object()) {
        Log().Error("The phrase table {0} is not a JSON object", path);
        return phrases;
    }
    phrases.reserve(data.size());
    for (const auto& [key, text] : data.items()) {
        if (!text.is_string()) {
            Log().Error("The phrase {0} of the table {1} is not a text", key, path);
            // A fresh map, because phrases may already hold the entries before the bad one.
            return PhraseMap();
        }
        phrases.emplace(key, text.get<std::string>());
    }
    return phrases;
}

}  // namespace Corvane::Framework::Services::Compliance::Localization::Phrases
