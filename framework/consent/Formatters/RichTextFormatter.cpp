/*
 * Turns a parsed cmark-gfm tree into text with rich text tags such as b, s, size and link.
 * WriteDocument walks the tree depth first and passes nodes to WriteBlock or WriteInline with
 * flags for opening, closing or both, so a container's tags end up around whatever its children
 * write. Two stacks steer the output: the top of one decides whether paragraphs get their own line
 * breaks, the top of the other whether inlines lose their styling. A node type without a case
 * throws MarkdownFormatError, except for inlines in the plain text mode.
 */
#include "framework/consent/Formatters/RichTextFormatter.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>

namespace Corvane::Framework::Services::Compliance::Formatters {

namespace {

// The closing text undoes these three tags in reverse order, so a change to one constant needs the
// matching change in the other.
constexpr std::string_view kMarginOpen = "\n<margin=5em><mark=#cecece><color=#000000>";
constexpr std::string_view kMarginClose = "</color></mark></margin>\n";

std::string KindOf(cmark_node* node) {
    const char* kind = cmark_node_get_type_string(node);
    return kind ? std::string(kind) : std::string("<unknown>");
}

// The masked bits of a cmark-gfm type tell blocks from inlines, so this also sorts node types
// added by extensions.
bool IsBlock(cmark_node* node) {
    return (cmark_node_get_type(node) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK;
}

}  // namespace

RichTextFormatter::RichTextFormatter(std::string& target, const FormatterSettings& settings)
    : target_(target), settings_(settings) {}

// The lookup by name finds nothing until the core extensions are registered, hence the order. The
// static runs both once and keeps the result, which may be null.
cmark_syntax_extension* RichTextFormatter::StrikethroughExtension() {
    static cmark_syntax_extension* const extension = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return cmark_find_syntax_extension("strikethrough");
    }();
    return extension;
}

void RichTextFormatter::WriteLiteral(cmark_node* node) {
    if (const char* literal = cmark_node_get_literal(node)) {
        Write(literal);
    }
}

void RichTextFormatter::WriteDocument(cmark_node* document) {
    const std::unique_ptr<cmark_iter, void (*)(cmark_iter*)> iter(cmark_iter_new(document), &cmark_iter_free);
    if (!iter) {
        return;
    }
    // A node without children is written once, opening and closing; a container among them still
    // has its leaving event, which is dropped.
    cmark_node* closedOnEntering = nullptr;
    // An inline whose children are skipped, up to its leaving event.
    cmark_node* skippingChildrenOf = nullptr;
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        const bool opening = event == CMARK_EVENT_ENTER;
        if (skippingChildrenOf) {
            if (node != skippingChildrenOf || opening) {
                continue;
            }
            skippingChildrenOf = nullptr;
        }
        // Without this, an empty quote would write its closing tags twice and pop
        // renderTightParagraphs_ a second time, removing an entry that belongs to an outer block.
        if (!opening && node == closedOnEntering) {
            closedOnEntering = nullptr;
            continue;
        }
        // For bold text around a word, the strong node opens on entering and closes on leaving,
        // while the text node inside, having no children, does both in its single event.
        const bool closing = !opening || cmark_node_first_child(node) == nullptr;
        closedOnEntering = opening && closing ? node : nullptr;
        if (IsBlock(node)) {
            if (WriteBlock(node, opening, closing) && !closing) {
                throw std::logic_error("Block of type " + KindOf(node) + " cannot contain child nodes.");
            }
        } else if (WriteInline(node, opening, closing) && !closing) {
            skippingChildrenOf = node;
        }
    }
}

// Returns true when the node has been written whole and its children must not be visited, false
// when the walk should go on into them.
bool RichTextFormatter::WriteBlock(cmark_node* block, bool isOpening, bool isClosing) {
    switch (cmark_node_get_type(block)) {
        case CMARK_NODE_DOCUMENT:
        // A thematic break leaves nothing in the output.
        case CMARK_NODE_THEMATIC_BREAK:
            return false;
        case CMARK_NODE_BLOCK_QUOTE:
        case CMARK_NODE_CODE_BLOCK:
            // The code itself is not shown: the block is the marked margin alone.
            if (isOpening) {
                Write(kMarginOpen);
                // Paragraphs inside a quote get their line breaks even when the quote sits in a
                // tight list, because the innermost entry wins.
                renderTightParagraphs_.push_back(false);
            }
            if (isClosing) {
                renderTightParagraphs_.pop_back();
                Write(kMarginClose);
                WriteLine();
            }
            return false;
        case CMARK_NODE_LIST:
            if (isOpening) {
                WriteLine();
                renderTightParagraphs_.push_back(cmark_node_get_list_tight(block) != 0);
            }
            if (isClosing) {
                WriteLine();
                renderTightParagraphs_.pop_back();
            }
            return false;
        case CMARK_NODE_ITEM:
            if (isOpening) {
                // Only the indent marks an item; neither a bullet nor the number of an ordered
                // list is written.
                Write("<indent=15%>");
            }
            if (isClosing) {
                Write("</indent>");
                WriteLine();
            }
            return false;
        case CMARK_NODE_HTML_BLOCK:
            WriteLiteral(block);
            return true;
        case CMARK_NODE_PARAGRAPH:
            // A paragraph outside any list or quote reads the entry beneath those pushed here, so
            // the stack must never be empty.
            if (renderTightParagraphs_.back()) {
                return false;
            }
            if (isOpening) {
                Write("\n");
            }
            if (isClosing) {
                WriteLine();
            }
            return false;
        case CMARK_NODE_HEADING:
            if (isOpening) {
                Write("\n<size=+");
                Write(std::to_string(cmark_node_get_heading_level(block)));
                Write(">");
            }
            if (isClosing) {
                Write("</size>");
                WriteLine();
            }
            return false;
        default:
            throw MarkdownFormatError("Block type " + KindOf(block) + " is not supported.");
    }
}

bool RichTextFormatter::WriteInline(cmark_node* inlineNode, bool isOpening, bool isClosing) {
    const cmark_node_type type = cmark_node_get_type(inlineNode);
    if (renderPlainTextInlines_.back()) {
        switch (type) {
            case CMARK_NODE_TEXT:
                WriteLiteral(inlineNode);
                return true;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                WriteLine();
                return true;
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE:
                Write("<noparse>");
                WriteLiteral(inlineNode);
                Write("</noparse>");
                return true;
            default:
                // Styled nodes write no tags here, but false lets the walk reach their children,
                // so a link still yields its text.
                return false;
        }
    }
    switch (type) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_HTML_INLINE:
            WriteLiteral(inlineNode);
            return true;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            WriteLine();
            return true;
        case CMARK_NODE_CODE:
            Write(kMarginOpen);
            WriteLiteral(inlineNode);
            Write(kMarginClose);
            WriteLine();
            return true;
        case CMARK_NODE_STRONG:
            if (isOpening) {
                Write("<b>");
            }
            if (isClosing) {
                Write("</b>");
            }
            return false;
        case CMARK_NODE_LINK:
            if (isOpening) {
                Write("<color=#1078FC><b><link=\"");
                const char* url = cmark_node_get_url(inlineNode);
                // A string_view must not be built from a null pointer, so a missing address
                // becomes an empty target, which the resolver also receives.
                const std::string_view target = url ? std::string_view(url) : std::string_view();
                if (settings_.UrlResolver) {
                    Write(settings_.UrlResolver(target));
                } else {
                    Write(target);
                }
                Write("\">");
            }
            if (isClosing) {
                Write("</link></b></color>");
            }
            return false;
        case CMARK_NODE_EMPH:
        case CMARK_NODE_IMAGE:
            // Emphasis is dropped and an image shows only its alternative text, since the children
            // are still visited.
            return false;
        default:
            // The strikethrough type gets its value at registration and cannot be a case label, so
            // the node is recognised by its extension. The null test matters: ordinary nodes have
            // no extension and would match a failed lookup.
            if (cmark_node_get_syntax_extension(inlineNode) == StrikethroughExtension() &&
                StrikethroughExtension() != nullptr) {
                if (isOpening) {
                    Write("<s>");
                }
                if (isClosing) {
                    Write("</s>");
                }
                return false;
            }
            throw MarkdownFormatError("Inline type " + KindOf(inlineNode) + " is not supported.");
    }
}

}  // namespace Corvane::Framework::Services::Compliance::Formatters
