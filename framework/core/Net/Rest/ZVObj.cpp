/*
 * Joins the records' own WriteJson and ReadJson to JSON text and to nlohmann's conversion hooks.
 */
#include "framework/core/Net/Rest/ZVObj.h"

#include <exception>
#include <typeinfo>

#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "framework/core/Json/JsonExtensions.h"

namespace Corvane::Framework::Core::Infra {

std::optional<std::string> ZVObj::ToJson() const {
    return Json::JsonExtensions::Serialize(*this);
}

ZVObj& ZVObj::FromJson(std::string_view json) {
    using Exceptions::ZVCoreErrors;
    try {
        ReadJson(nlohmann::ordered_json::parse(json));
    } catch (...) {
        // Parse failures and wrong member types both become JsonParseError, with the first
        // exception passed along. typeid(*this) names the derived record, as the class is
        // polymorphic.
        throw Exceptions::ZVException(
            ZVCoreErrors::JsonParseError,
            Exceptions::ZVExceptionHelper::CreateErrorMessage(ZVCoreErrors::JsonParseError, typeid(*this)),
            std::current_exception());
    }
    return *this;
}

void to_json(nlohmann::ordered_json& json, const ZVObj& record) {
    // Starts from an empty object, so old content is dropped and a record that writes no members
    // gives {}.
    json = nlohmann::ordered_json::object();
    record.WriteJson(json);
}

// Errors pass through unwrapped here, unlike in FromJson.
void from_json(const nlohmann::ordered_json& json, ZVObj& record) {
    record.ReadJson(json);
}

}  // namespace Corvane::Framework::Core::Infra
