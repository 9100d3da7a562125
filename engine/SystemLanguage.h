#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/EnumNames.h"

namespace Engine {

// The languages a device can report, with the platform's numbers. Chinese is the general Chinese
// of a locale that names neither the simplified nor the traditional script.
enum class SystemLanguage : std::int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};
BASE_ENUM_NAMES(SystemLanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech,
                Danish, Dutch, English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian,
                Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish,
                Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai,
                Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown)

// Every language the platform knows, in the order of their numbers.
std::span<const SystemLanguage> AllSystemLanguages();

// The language of a locale name as the environment writes it: language[_territory][.codeset]
// [@modifier], or with '-' between the parts ("de_DE.UTF-8", "pt-BR", "zh_TW", "zh-Hant").
// Chinese is simplified for the script Hans and traditional for the script Hant; without a script,
// simplified for China and Singapore, traditional for Taiwan, Hong Kong and Macau, and the general
// Chinese otherwise. "C", "POSIX", an
// empty name and a language the platform does not know give Unknown. Read without the C
// library's locale functions, so the process locale plays no part.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The device language: the locale the environment names for messages (LC_ALL, else LC_MESSAGES,
// else LANG; the first that is set and not empty), Unknown when none is.
SystemLanguage CurrentSystemLanguage();

}  // namespace Engine
