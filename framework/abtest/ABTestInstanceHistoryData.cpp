/*
 * Builds the record of a test the user has left and converts lists of such records to and from a
 * JSON array. The service makes a record from the current instance plus the leave facts, appends
 * it to the list and stores the list as text. Reading goes the other way, element by element, and
 * one bad element fails the whole list.
 */
#include "framework/abtest/ABTestInstanceHistoryData.h"

#include <utility>

#include "framework/abtest/ABTestInstanceData.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::ABTest {

using Core::Network::Rest::JsonMembers;

ABTestInstanceHistoryData::ABTestInstanceHistoryData(
    std::optional<std::string> testKey, std::optional<std::string> variantKey,
    std::optional<std::string> registerTimestamp, std::optional<std::string> registerAppVersion,
    std::optional<std::string> registerBuildNumber, std::optional<std::string> leaveTimestamp,
    std::optional<std::string> leaveAppVersion, std::optional<std::string> leaveBuildNumber,
    std::optional<std::string> testSlug)
    : testKey(std::move(testKey)),
      variantKey(std::move(variantKey)),
      registerTimestamp(std::move(registerTimestamp)),
      registerAppVersion(std::move(registerAppVersion)),
      registerBuildNumber(std::move(registerBuildNumber)),
      leaveTimestamp(std::move(leaveTimestamp)),
      leaveAppVersion(std::move(leaveAppVersion)),
      leaveBuildNumber(std::move(leaveBuildNumber)),
      testSlug(std::move(testSlug)) {}

// The leave facts come from the arguments alone: a leaveTimestamp that the instance may hold
// itself is not looked at. The instance's variant data and dates of the test are not carried over
// either.
ABTestInstanceHistoryData::ABTestInstanceHistoryData(const ABTestInstanceData* instance,
                                                     std::optional<std::string> leaveTimestamp,
                                                     std::optional<std::string> leaveAppVersion,
                                                     std::optional<std::string> leaveBuildNumber)
    : leaveTimestamp(std::move(leaveTimestamp)),
      leaveAppVersion(std::move(leaveAppVersion)),
      leaveBuildNumber(std::move(leaveBuildNumber)) {
    if (instance) {
        // The texts are copied, so the record stays valid after the instance has been released.
        testKey = instance->testKey;
        variantKey = instance->variantKey;
        registerTimestamp = instance->registerTimestamp;
        registerAppVersion = instance->registerAppVersion;
        registerBuildNumber = instance->registerBuildNumber;
        testSlug = instance->testSlug;
    }
}

void ABTestInstanceHistoryData::WriteJson(Json& json) const {
    JsonMembers::Write(json, "testKey", testKey);
    JsonMembers::Write(json, "variantKey", variantKey);
    JsonMembers::Write(json, "registerTimestamp", registerTimestamp);
    JsonMembers::Write(json, "registerAppVersion", registerAppVersion);
    JsonMembers::Write(json, "registerBuildNumber", registerBuildNumber);
    JsonMembers::Write(json, "leaveTimestamp", leaveTimestamp);
    JsonMembers::Write(json, "leaveAppVersion", leaveAppVersion);
    JsonMembers::Write(json, "leaveBuildNumber", leaveBuildNumber);
    JsonMembers::Write(json, "testSlug", testSlug);
}

// Reads into the present fields, so ListFromJson passes a fresh record for each element.
void ABTestInstanceHistoryData::ReadJson(const Json& json) {
    JsonMembers::RequireObject(json);
    JsonMembers::Read(json, "testKey", testKey);
    JsonMembers::Read(json, "variantKey", variantKey);
    JsonMembers::Read(json, "registerTimestamp", registerTimestamp);
    JsonMembers::Read(json, "registerAppVersion", registerAppVersion);
    JsonMembers::Read(json, "registerBuildNumber", registerBuildNumber);
    JsonMembers::Read(json, "leaveTimestamp", leaveTimestamp);
    JsonMembers::Read(json, "leaveAppVersion", leaveAppVersion);
    JsonMembers::Read(json, "leaveBuildNumber", leaveBuildNumber);
    JsonMembers::Read(json, "testSlug", testSlug);
}

std::string ABTestInstanceHistoryData::ListToJson(const List& list) {
    // Starting from an array makes an empty list come out as [] and not as null.
    Json json = Json::array();
    for (const ABTestInstanceHistoryData& record : list) {
        // Each element starts as an object of its own, which is then moved into the array to avoid
        // copying its members.
        Json element = Json::object();
        record.WriteJson(element);
        json.push_back(std::move(element));
    }
    return json.dump();
}

ABTestInstanceHistoryData::List ABTestInstanceHistoryData::ListFromJson(std::string_view text) {
    const Json json = Json::parse(text);
    List list;
    // Both the literal null and [] lead to an empty list, so a caller cannot tell them apart.
    if (json.is_null()) {
        return list;
    }
    if (!json.is_array()) {
        throw Json::type_error::create(302, "the test history is not a JSON array", &json);
    }
    list.reserve(json.size());
    for (const Json& element : json) {
        // Declared inside the loop so that no field of the previous element can carry over. If
        // ReadJson throws, the list built so far is lost with it; the service's ReadHistory
        // catches that and goes on with an empty history.
        ABTestInstanceHistoryData record;
        record.ReadJson(element);
        list.push_back(std::move(record));
    }
    return list;
}

}  // namespace Corvane::Framework::Services::ABTest
