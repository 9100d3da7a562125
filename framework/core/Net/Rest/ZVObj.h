#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Net/Rest/IJsonSerializable.h"
#include "framework/core/Net/Rest/IValidatable.h"

namespace Corvane::Framework::Core::Infra {

// The base of the JSON records. A record lists its members through WriteJson and ReadJson (base
// members first); nlohmann's conversions of any record go through them, so JsonExtensions reads
// and writes records like any other value.
class ZVObj : public Json::IJsonSerializable<ZVObj>, public Validation::IValidatable {
public:
    ~ZVObj() override = default;

    // The compact JSON text (JsonExtensions::Serialize), or absent when it cannot be written.
    std::optional<std::string> ToJson() const override;
    // Fills the members present in the text, leaving the others as they are. Throws ZVException
    // 60400017 with the parsing error as root cause.
    ZVObj& FromJson(std::string_view json) override;
    [[nodiscard]] bool Validate() const override = 0;

    virtual void WriteJson(nlohmann::ordered_json& json) const = 0;
    // Throws nlohmann's exceptions for a value that is no object or a member of the wrong type.
    virtual void ReadJson(const nlohmann::ordered_json& json) = 0;

protected:
    ZVObj() = default;
    ZVObj(const ZVObj&) = default;
    ZVObj& operator=(const ZVObj&) = default;
};

void to_json(nlohmann::ordered_json& json, const ZVObj& record);
void from_json(const nlohmann::ordered_json& json, ZVObj& record);

}  // namespace Corvane::Framework::Core::Infra
