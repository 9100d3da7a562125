/*
 * Holds the same units in a nested map for lookups by placement and in a list for the reverse
 * lookup and ordered listings. Add and Clear change both, which keeps them in step.
 */
#include "framework/ads/AdUnitIDStoreStack.h"

#include <stdexcept>
#include <utility>

namespace Corvane::Framework::Services::Advertising {

void AdUnitIDStoreStack::Add(AdUnitInfoPtr info) {
    if (!info) {
        throw std::invalid_argument("Value cannot be null. Parameter name: info");
    }
    auto* inner = _stack.get(info->DeviceType());
    if (inner) {
        // A refused insert throws before the list is touched, so a duplicate reaches neither
        // container.
        if (!inner->insert(info->InfoId(), info)) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        info->InfoId());
        }
    } else {
        Base::OrderedMap<std::string, AdUnitInfoPtr> created;
        created.insert(info->InfoId(), info);
        _stack.insert(info->DeviceType(), std::move(created));
    }
    // Moved only now, because the steps above still read info.
    _stackList.push_back(std::move(info));
}

std::optional<std::string> AdUnitIDStoreStack::GetAdUnitId(AdDeviceType deviceType,
                                                           const std::string& infoId) const {
    const AdUnitInfoPtr* found = Find(deviceType, infoId);
    return found ? std::optional<std::string>((*found)->AdUnitId()) : std::nullopt;
}

AdUnitInfoPtr AdUnitIDStoreStack::GetAdUnitInfoByAdUnitId(const std::string& adUnitId) const {
    if (adUnitId.empty()) {
        return nullptr;
    }
    // A linear scan; when several placements share an ad unit id, the one added first wins.
    for (const AdUnitInfoPtr& info : _stackList) {
        if (info->AdUnitId() == adUnitId) {
            return info;
        }
    }
    return nullptr;
}

void AdUnitIDStoreStack::Clear() {
    _stack.clear();
    _stackList.clear();
}

}  // namespace Corvane::Framework::Services::Advertising
