/*
 * Turns the bookkeeping record into JSON and back: one pair of methods works on a JSON tree, the
 * other wraps it for text. An absent list and an empty one stay distinct on the way, the first as
 * null and the second as [].
 */
#include "framework/abtest/ABTestConfigData.h"

#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::ABTest {

using Core::Network::Rest::JsonMembers;

void ABTestConfigData::WriteJson(Json& json) const {
    JsonMembers::Write(json, "lastRegisterCalledTimestamp", lastRegisterCalledTimestamp);
    if (!forcedExitButNotNotifiedTestKeyList) {
        json["forcedExitButNotNotifiedTestKeyList"] = nullptr;
        return;
    }
    Json list = Json::array();
    for (const std::optional<std::string>& key : *forcedExitButNotNotifiedTestKeyList) {
        // A null key keeps its place in the array as a JSON null.
        list.push_back(key ? Json(*key) : Json());
    }
    json["forcedExitButNotNotifiedTestKeyList"] = std::move(list);
}

void ABTestConfigData::ReadJson(const Json& json) {
    JsonMembers::RequireObject(json);
    JsonMembers::Read(json, "lastRegisterCalledTimestamp", lastRegisterCalledTimestamp);
    const auto it = json.find("forcedExitButNotNotifiedTestKeyList");
    // A missing member leaves the list as it is, while an explicit null clears it.
    if (it == json.end()) {
        return;
    }
    if (it->is_null()) {
        forcedExitButNotNotifiedTestKeyList.reset();
        return;
    }
    if (!it->is_array()) {
        throw Json::type_error::create(302, "forcedExitButNotNotifiedTestKeyList is not an array", &*it);
    }
    // Filled apart from the field, so an element that is neither null nor a string throws out of
    // get and leaves the old list in place.
    std::vector<std::optional<std::string>> keys;
    keys.reserve(it->size());
    for (const Json& key : *it) {
        keys.push_back(key.is_null() ? std::nullopt : std::optional<std::string>(key.get<std::string>()));
    }
    forcedExitButNotNotifiedTestKeyList = std::move(keys);
}

std::string ABTestConfigData::ToJson() const {
    Json json = Json::object();
    WriteJson(json);
    return json.dump();
}

std::shared_ptr<ABTestConfigData> ABTestConfigData::FromJson(std::string_view text) {
    const Json json = Json::parse(text);
    if (json.is_null()) {
        return nullptr;
    }
    auto record = std::make_shared<ABTestConfigData>();
    record->ReadJson(json);
    return record;
}

}  // namespace Corvane::Framework::Services::ABTest
