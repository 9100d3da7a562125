#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Corvane::Framework::Services::Compliance {

// The ad networks the game works with, as the compliance service compares them at boot with the
// list the player last saw. JSON members: localNetworkList, partnerNetworkList,
// mediationPartnerNetworkList (lists of texts).
class AdNetworkList {
public:
    AdNetworkList() = default;
    // The partner lists start empty: nothing reads them.
    explicit AdNetworkList(std::vector<std::string> localNetworkList);

    std::vector<std::string> localNetworkList;
    std::vector<std::string> partnerNetworkList;
    std::vector<std::string> mediationPartnerNetworkList;

    // False for null and for local lists of different lengths; otherwise true exactly when every
    // entry of this local list is in the other's. Order and repeats do not count, so the test is
    // not symmetric: {a, a} equals {a, b}, while {a, b} does not equal {a, a}.
    [[nodiscard]] bool Equals(const AdNetworkList* other) const;
    [[nodiscard]] bool Equals(const AdNetworkList& other) const { return Equals(&other); }
};

void to_json(nlohmann::ordered_json& json, const AdNetworkList& list);
// A missing member leaves its list; a member that is no list of texts throws nlohmann's type_error.
void from_json(const nlohmann::ordered_json& json, AdNetworkList& list);

}  // namespace Corvane::Framework::Services::Compliance
