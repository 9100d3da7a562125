/*
 * Works out the user's language from POSIX-style locale names such as "de_DE.UTF-8". The
 * environment supplies the name, the part before the first separator is looked up in a table of
 * codes, and only Chinese goes on to examine the rest, to tell its two scripts apart. Whatever the
 * table does not know becomes Unknown.
 */
#include "engine/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/Text.h"

namespace Engine {

namespace {

// Filled at compile time by casting 0 to 42, so the size must equal the number of enumerators and
// these must be numbered from 0 without gaps. A language added to the enum needs the size raised
// here.
constexpr auto kAll = [] {
    std::array<SystemLanguage, 43> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<SystemLanguage>(i);
    }
    return all;
}();

// ISO 639 language codes (two letters, and the old codes some systems still write).
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    {"zh", SystemLanguage::Chinese},
};

bool IsSeparator(char c) {
    return c == '_' || c == '-' || c == '.' || c == '@';
}

// Expects the text from the first separator on, or nothing. For "zh_TW.UTF-8" that is "_TW.UTF-8":
// "tw" sets the territory to 2, "utf" is skipped as a codeset, "8" matches nothing, and the result
// is traditional.
SystemLanguage ChineseOf(std::string_view rest) {
    // The parts after the language, in lower case: a script decides, else a territory.
    int byScript = 0;  // 1 simplified, 2 traditional
    int byTerritory = 0;
    std::size_t i = 0;
    while (i < rest.size()) {
        // Each part is read together with the separator before it. Taking that character first
        // also means every turn moves forward, even over an empty part as in "__".
        const char separator = rest[i++];
        std::size_t end = i;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            ++end;
        }
        const std::string part = Base::ToLowerAscii(rest.substr(i, end - i));
        if (separator != '.') {  // a codeset says nothing about the script
            if (part == "hans") {
                byScript = 1;
            } else if (part == "hant") {
                byScript = 2;
            } else if (part == "cn" || part == "sg") {
                byTerritory = 1;
            } else if (part == "tw" || part == "hk" || part == "mo") {
                byTerritory = 2;
            }
        }
        i = end;
    }
    // A script outranks a territory wherever it stands: "zh-Hans-HK" is simplified although "hk"
    // alone means traditional. With neither known, plain Chinese is returned.
    switch (byScript ? byScript : byTerritory) {
        case 1:
            return SystemLanguage::ChineseSimplified;
        case 2:
            return SystemLanguage::ChineseTraditional;
        default:
            return SystemLanguage::Chinese;
    }
}

}  // namespace

std::span<const SystemLanguage> AllSystemLanguages() {
    // The span points at a constant with static lifetime, so callers may keep it.
    return kAll;
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    std::size_t end = 0;
    while (end < locale.size() && !IsSeparator(locale[end])) {
        ++end;
    }
    // Lower case matches the table's spelling, so "EN" works like "en". An empty locale, "C" and
    // "POSIX" have no entry and end as Unknown.
    const std::string code = Base::ToLowerAscii(locale.substr(0, end));
    for (const auto& [known, language] : kCodes) {
        if (known == code) {
            return language == SystemLanguage::Chinese ? ChineseOf(locale.substr(end)) : language;
        }
    }
    return SystemLanguage::Unknown;
}

SystemLanguage CurrentSystemLanguage() {
    // This is the order of precedence POSIX gives these variables for messages, and an empty value
    // counts as unset. The first one with a value decides alone: LC_ALL=C gives Unknown even when
    // LANG is de_DE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return SystemLanguageFromLocale(value);
        }
    }
    return SystemLanguage::Unknown;
}

}  // namespace Engine
