#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/consent/Localization/SupportedLanguage.h"

namespace Corvane::Framework::Services::Compliance::Localization::Phrases {

// Hashes keys given as any kind of text, so that a lookup needs no copy of the key.
struct PhraseKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// The texts of one language by phrase key (Phrase).
using PhraseMap = std::unordered_map<std::string, std::string, PhraseKeyHash, std::equal_to<>>;

// The phrase tables are data among the game's resources: one JSON object of texts per language,
// "ComplianceAssets/Phrases/" followed by the language's name ("ComplianceAssets/Phrases/CH_TW").
class PhraseTable {
public:
    static constexpr std::string_view Folder = "ComplianceAssets/Phrases/";

    // The resource path of the language's table.
    static std::string ResourcePath(SupportedLanguage language);
    // The language's table. A missing table, or one that is not a JSON object of texts, gives an
    // empty map and an error line naming the path: every phrase then shows as its key in braces.
    static PhraseMap Load(SupportedLanguage language);
};

}  // namespace Corvane::Framework::Services::Compliance::Localization::Phrases
