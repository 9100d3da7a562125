#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/ads/AdUnitInfo.h"

namespace Corvane::Framework::Services::Advertising {

// One set of ad units: by device type and info id, and as a list in insertion order. Within a
// device type an info id occurs at most once.
class AdUnitIDStoreStack {
public:
    // Throws std::invalid_argument, adding nothing, for a null unit or an info id that the unit's
    // device type already holds.
    void Add(AdUnitInfoPtr info);
    bool IsEmpty() const { return _stackList.empty(); }
    bool Exists(AdDeviceType deviceType, const std::string& infoId) const {
        return Find(deviceType, infoId) != nullptr;
    }
    // Null when the device type does not hold the info id.
    AdUnitInfoPtr GetAdUnitInfo(AdDeviceType deviceType, const std::string& infoId) const {
        const AdUnitInfoPtr* found = Find(deviceType, infoId);
        return found ? *found : nullptr;
    }
    std::optional<std::string> GetAdUnitId(AdDeviceType deviceType, const std::string& infoId) const;
    // The first unit in insertion order with that ad unit id; null for an empty id or none.
    AdUnitInfoPtr GetAdUnitInfoByAdUnitId(const std::string& adUnitId) const;
    // The list itself, in insertion order.
    const std::vector<AdUnitInfoPtr>& GetAllAdUnitInfo() const { return _stackList; }
    void Clear();

    // The stored unit, without a copy of the handle; null when absent.
    const AdUnitInfoPtr* Find(AdDeviceType deviceType, const std::string& infoId) const {
        const auto* inner = _stack.get(deviceType);
        return inner ? inner->get(infoId) : nullptr;
    }

private:
    Base::OrderedMap<AdDeviceType, Base::OrderedMap<std::string, AdUnitInfoPtr>> _stack;
    std::vector<AdUnitInfoPtr> _stackList;
};

}  // namespace Corvane::Framework::Services::Advertising
