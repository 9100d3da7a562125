#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Framework::Services::Compliance {

class Util {
public:
    // The Markdown text (GitHub-flavoured, with strikethrough) as rich-label markup
    // (Formatters::RichTextFormatter), white space trimmed at both ends. Throws
    // Formatters::MarkdownFormatError for a node kind the formatter does not render.
    static std::string MarkDownToRichText(std::string_view markdown);

    // The upper-case country codes whose players are asked for GDPR consent, in a new list.
    static std::vector<std::string> EEACountries();

    // Whether the locale's country (the second of its parts split at "_", in any letter case) is
    // one of EEACountries; false for a locale with fewer than two parts. nullopt stands for the
    // device locale. Throws std::invalid_argument "Locale is not a valid string." naming the
    // parameter currentLocale for an empty locale.
    static bool IsEEAUser(std::optional<std::string_view> currentLocale);

    Util() = delete;
};

}  // namespace Corvane::Framework::Services::Compliance
