#pragma once

#include <string>
#include <string_view>

namespace Corvane::Framework::Services::Compliance {

class Util {
public:
    // The Markdown text (GitHub-flavoured, with strikethrough) as rich-label markup
    // (Formatters::RichTextFormatter), white space trimmed at both ends. Throws
    // Formatters::MarkdownFormatError for a node kind the formatter does not render.
    static std::string MarkDownToRichText(std::string_view markdown);

    Util() = delete;
};

}  // namespace Corvane::Framework::Services::Compliance
