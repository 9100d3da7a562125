#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/Net/Rest/ZVObj.h"

namespace Corvane::Framework::Core::Network::Rest::Response {

// The base of every REST response. JSON members, in this order: responseTimestamp, header,
// status, responseCode; resolvedResponseCode and rawResponse are not part of the JSON.
class RestBaseResponse : public Infra::ZVObj {
public:
    // Server time of the response, epoch seconds.
    std::int64_t responseTimestamp = 0;
    // The backend's validation hash.
    std::optional<std::string> header;
    // "ok" or "error".
    std::optional<std::string> status;
    std::optional<std::int32_t> responseCode;
    std::optional<std::string> resolvedResponseCode;
    // The body as received.
    std::optional<std::string> rawResponse;

    // True when status is non-empty.
    [[nodiscard]] bool Validate() const override;
    // The text whose hash the backend sends in header: the record's fields in a fixed order, each
    // followed by "-", then the shared secret. Absent or empty where the record has none.
    virtual std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const = 0;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;

protected:
    RestBaseResponse() = default;
    RestBaseResponse(std::optional<std::string> header, std::optional<std::string> status,
                     std::optional<std::string> rawResponse);
};

}  // namespace Corvane::Framework::Core::Network::Rest::Response
