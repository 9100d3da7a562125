/*
 * Holds a body in shared, immutable buffers and makes text from it only when needed. ReceivedBody
 * points the raw and the text handle at one buffer and notes whether it is valid UTF-8; Body then
 * returns a view straight into that buffer, or builds a repaired string once and keeps it. The
 * rest fills in ready-made responses and merges header lines.
 */
#include "framework/core/Net/Http/ResponseData.h"

#include "base/Text.h"
#include "base/Utf8.h"

namespace Corvane::Framework::Core::Network::Http {

namespace {

std::string_view View(const Engine::WebBytes& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

std::optional<std::string_view> ResponseData::Body() const {
    if (textBytes_) {
        // The first dereference follows the pointer and the second opens the optional, which is
        // engaged whenever textBytes_ is set, since only ReceivedBody sets it.
        const Engine::WebBytes& bytes = **textBytes_;
        if (textBytesWellFormed_) {
            return View(bytes);
        }
        // This const method writes the cached text, so the first call must not race with another
        // on the same record. Copies made afterwards share the string.
        if (!text_) {
            text_ = std::make_shared<const std::string>(DecodeText(bytes));
        }
    }
    if (text_) {
        return std::string_view(*text_);
    }
    return std::nullopt;
}

void ResponseData::Body(std::optional<std::string> value) {
    // The byte handle has to go first: Body prefers it over text_ and would go on returning the
    // old text.
    textBytes_.reset();
    textBytesWellFormed_ = false;
    text_ = value ? std::make_shared<const std::string>(std::move(*value)) : nullptr;
}

const std::optional<Engine::WebBytes>& ResponseData::RawBody() const {
    // Static, so that the returned reference has something lasting to refer to when there is no
    // raw body.
    static const std::optional<Engine::WebBytes> kAbsent;
    return rawBody_ ? *rawBody_ : kAbsent;
}

void ResponseData::RawBody(std::optional<Engine::WebBytes> value) {
    rawBody_ = value ? std::make_shared<const std::optional<Engine::WebBytes>>(std::move(value)) : nullptr;
}

void ResponseData::ReceivedBody(Engine::WebBytes bytes, bool withText) {
    rawBody_ = std::make_shared<const std::optional<Engine::WebBytes>>(std::move(bytes));
    if (withText) {
        textBytes_ = rawBody_;
        textBytesWellFormed_ = Base::IsValidUtf8(View(**rawBody_));
        text_.reset();
    } else {
        Body(std::string());
    }
}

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
            // Header names ignore case: "Accept: a" followed by "accept: b" gives one entry,
            // "Accept" with "a, b".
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
