#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct cmark_node;
struct cmark_syntax_extension;

namespace Corvane::Framework::Services::Compliance::Formatters {

// A Markdown syntax tree the formatter cannot render: a node kind it does not support.
class MarkdownFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a syntax tree is rendered.
struct FormatterSettings {
    // Rewrites link targets when set.
    std::function<std::string(std::string_view url)> UrlResolver;
};

// Renders a Markdown syntax tree (cmark's GFM build) as the markup of rich labels: headings as
// relative sizes, links as bold blue link tags carrying their target as the link id, strong text
// bold, strikethrough struck, block quotes and code as a grey marked margin (the code itself is
// not shown), list items indented without bullets. Raw HTML and text are written as they stand.
// Lives for one document.
class RichTextFormatter {
public:
    RichTextFormatter(std::string& target, const FormatterSettings& settings);

    // Walks the tree from the document node, entering and leaving each node, and writes it.
    // Throws MarkdownFormatError for a node kind without a rendering, and std::logic_error for a
    // block that asks to skip children it has.
    void WriteDocument(cmark_node* document);

    // Called once on entering a node and once on leaving it (both flags for a node without
    // children); the result asks the walk to skip the node's children.
    [[nodiscard]] bool WriteBlock(cmark_node* block, bool isOpening, bool isClosing);
    [[nodiscard]] bool WriteInline(cmark_node* inlineNode, bool isOpening, bool isClosing);

    // The strikethrough extension the parser is given (registered once, process-wide).
    static cmark_syntax_extension* StrikethroughExtension();

private:
    void Write(std::string_view text) { target_ += text; }
    void WriteLine() { target_ += '\n'; }
    void WriteLiteral(cmark_node* node);

    std::string& target_;
    const FormatterSettings& settings_;
    std::vector<bool> renderTightParagraphs_{false};
    std::vector<bool> renderPlainTextInlines_{false};
};

}  // namespace Corvane::Framework::Services::Compliance::Formatters
