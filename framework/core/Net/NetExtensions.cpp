/*
 * Builds a URL's query by percent-encoding each key and value byte by byte and joining them as
 * key=value pairs. The first separator depends on what the URL already holds.
 */
#include "framework/core/Net/NetExtensions.h"

namespace Corvane::Framework::Core::Network {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string NetExtensions::EncodeQueryComponent(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: a byte above 0x7F would be negative in a signed char and index
    // outside kHex. The UTF-8 bytes C3 A9 become "%C3%A9", and a space becomes "%20", not "+".
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0f]);
        }
    }
    return out;
}

std::string NetExtensions::AppendQueryParams(const std::string& url,
                                             const Base::OrderedMap<std::string, std::string>& parameters) {
    std::string out = url;
    if (!parameters.empty()) {
        // For the pair k=v, "/p" becomes "/p?k=v" and "/p?a=1" becomes "/p?a=1&k=v"; a URL that
        // ends in "?" or "&" gets no further separator.
        if (out.find('?') == std::string::npos) {
            out += '?';
        } else if (out.back() != '?' && out.back() != '&') {
            out += '&';
        }
    }
    for (const auto& [key, value] : parameters) {
        out += EncodeQueryComponent(key);
        out += '=';
        out += EncodeQueryComponent(value);
        out += '&';
    }
    while (!out.empty() && out.back() == '&') {
        out.pop_back();
    }
    return out;
}

}  // namespace Corvane::Framework::Core::Network
