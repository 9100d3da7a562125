#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/EnumNames.h"
#include "base/OrderedMap.h"

namespace Corvane::Framework::Services::Advertising {

// The networks that the ad-mediation SDK knows by itself: an entry of one brings its own
// adapter-configuration class.
enum class PredefinedNetwork : std::int32_t {
    AdMob = 0,
    AppLovin = 1,
    Chartboost = 2,
    Facebook = 3,
    IronSource = 4,
    AdColony = 5,
    Vungle = 6,
    EngineAds = 7,
};
BASE_ENUM_NAMES(PredefinedNetwork, AdMob, AppLovin, Chartboost, Facebook, IronSource, AdColony, Vungle,
                EngineAds)

// A network configuration: key to text, or to no value.
using NetworkConfigurationMap = Base::OrderedMap<std::string, std::optional<std::string>>;

// One mediated network as the ad-mediation SDK takes it: the SDK's predefined entry of a network,
// or a generic entry that names the network's adapter-configuration class; and the configuration
// the SDK hands to that adapter, or none.
struct MediatedNetwork {
    virtual ~MediatedNetwork() = default;

    // None for a generic entry.
    std::optional<PredefinedNetwork> Predefined;
    // A generic entry's class; empty for a predefined one.
    std::string AdapterConfigurationClassName;
    // Null: no configuration.
    std::shared_ptr<const NetworkConfigurationMap> NetworkConfiguration;
};

}  // namespace Corvane::Framework::Services::Advertising
