/*
 * Compares ad network lists by their local networks and converts all three lists to and from JSON.
 */
#include "framework/consent/AdNetworkList.h"

#include <algorithm>
#include <utility>

namespace Corvane::Framework::Services::Compliance {

AdNetworkList::AdNetworkList(std::vector<std::string> localNetworkList)
    : localNetworkList(std::move(localNetworkList)) {}

bool AdNetworkList::Equals(const AdNetworkList* other) const {
    // Without the length test {a} would equal {a, b}, since the search below checks containment
    // alone. Two empty lists are equal.
    if (other == nullptr || localNetworkList.size() != other->localNetworkList.size()) {
        return false;
    }
    const std::vector<std::string>& theirs = other->localNetworkList;
    return std::all_of(localNetworkList.begin(), localNetworkList.end(), [&](const std::string& name) {
        return std::find(theirs.begin(), theirs.end(), name) != theirs.end();
    });
}

void to_json(nlohmann::ordered_json& json, const AdNetworkList& list) {
    // Starting from a fresh object drops whatever the target held before.
    json = nlohmann::ordered_json::object();
    json["localNetworkList"] = list.localNetworkList;
    json["partnerNetworkList"] = list.partnerNetworkList;
    json["mediationPartnerNetworkList"] = list.mediationPartnerNetworkList;
}

void from_json(const nlohmann::ordered_json& json, AdNetworkList& list) {
    for (auto [key, member] : {std::pair{"localNetworkList", &list.localNetworkList},
                               std::pair{"partnerNetworkList", &list.partnerNetworkList},
                               std::pair{"mediationPartnerNetworkList", &list.mediationPartnerNetworkList}}) {
        auto it = json.find(key);
        // find also gives end() for JSON that is not an object, so such input changes nothing. The
        // members are read in turn: when a later one throws, the earlier lists are already
        // replaced.
        if (it != json.end()) {
            *member = it->get<std::vector<std::string>>();
        }
    }
}

}  // namespace Corvane::Framework::Services::Compliance
