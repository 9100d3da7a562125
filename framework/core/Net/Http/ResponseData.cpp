#include "framework/core/Net/Http/ResponseData.h"

#include "base/Text.h"
#include "base/Utf8.h"

namespace Corvane::Framework::Core::Network::Http {

ResponseData ResponseData::TimeoutResponse() {
    ResponseData response;
    response.Body(Base::EnumName(HttpError::Timeout));
    response.ErrorMessage(Base::EnumName(HttpError::Timeout));
    response.ErrorType(HttpError::Timeout);
    return response;
}

std::string ResponseData::DecodeText(const Engine::WebBytes& bytes) {
    return Base::Utf8Sanitize(std::string(bytes.begin(), bytes.end()));
}

HttpHeaders ResponseData::HeaderMap(const Engine::WebHeaders& headers) {
    HttpHeaders map;
    for (const auto& [name, value] : headers) {
        std::string* existing = nullptr;
        for (auto& [known, knownValue] : map) {
            if (Base::EqualsIgnoreCaseAscii(known, name)) {
                existing = &knownValue;
                break;
            }
        }
        if (existing) {
            *existing += ", ";
            *existing += value;
        } else {
            map.insert(name, value);
        }
    }
    return map;
}

}  // namespace Corvane::Framework::Core::Network::Http
