#pragma once

#include <string>

#include "base/OrderedMap.h"

namespace Corvane::Framework::Core::Network {

class NetExtensions {
public:
    // The URL with the parameters appended as a query, in the map's order, keys and values
    // percent-encoded (UTF-8; letters, digits and - . _ ~ stay as they are). The query starts with
    // "?", or with "&" when the URL already holds a query. Trailing "&" are removed, also when there
    // are no parameters.
    static std::string AppendQueryParams(const std::string& url,
                                         const Base::OrderedMap<std::string, std::string>& parameters);

    // Percent-encoding of one key or value, as AppendQueryParams writes it.
    static std::string EncodeQueryComponent(const std::string& text);
};

}  // namespace Corvane::Framework::Core::Network
