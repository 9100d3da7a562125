#include "base/Format.h"

#include <charconv>

namespace Base {

void FormatTo(std::string& out, std::string_view p, std::span<const Value> args) {
    const std::size_t n = p.size();
    std::size_t i = 0;
    while (i < n) {
        char c = p[i];
        if (c == '}') {
            out.push_back('}');
            i += (i + 1 < n && p[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            std::size_t next = p.find_first_of("{}", i);
            if (next == std::string_view::npos) {
                next = n;
            }
            out.append(p.substr(i, next - i));
            i = next;
            continue;
        }
        if (i + 1 < n && p[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // A placeholder: {index[,alignment][:format]}
        std::size_t close = p.find('}', i + 1);
        if (close == std::string_view::npos) {
            out.append(p.substr(i));
            return;
        }
        std::string_view body = p.substr(i + 1, close - i - 1);
        std::size_t colon = body.find(':');
        std::string_view head = body.substr(0, colon);
        std::string_view spec = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
        std::size_t comma = head.find(',');
        std::string_view indexText = TrimAscii(head.substr(0, comma));
        std::string_view alignText =
            comma == std::string_view::npos ? std::string_view() : TrimAscii(head.substr(comma + 1));

        std::size_t index = 0;
        bool ok = !indexText.empty();
        for (char d : indexText) {
            if (d < '0' || d > '9') {
                ok = false;
                break;
            }
        }
        if (ok) {
            auto r = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            ok = r.ec == std::errc() && index < args.size();
        }
        int align = 0;
        if (ok && comma != std::string_view::npos) {
            auto r = std::from_chars(alignText.data(), alignText.data() + alignText.size(), align);
            ok = !alignText.empty() && r.ec == std::errc() && r.ptr == alignText.data() + alignText.size() &&
                 align > -10000 && align < 10000;
        }
        if (!ok) {
            out.append(p.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        if (align == 0) {
            args[index].AppendTo(out, spec);
        } else {
            std::string text;
            args[index].AppendTo(text, spec);
            std::size_t width = static_cast<std::size_t>(align < 0 ? -align : align);
            std::size_t pad = text.size() < width ? width - text.size() : 0;
            if (align > 0) {
                out.append(pad, ' ');
            }
            out += text;
            if (align < 0) {
                out.append(pad, ' ');
            }
        }
        i = close + 1;
    }
}

std::string Format(std::string_view pattern, std::span<const Value> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    FormatTo(out, pattern, args);
    return out;
}

}  // namespace Base
