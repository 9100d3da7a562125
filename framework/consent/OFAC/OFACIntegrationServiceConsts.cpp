/*
 * Keeps the risk service's address and signing key in one process-wide record, which all getters
 * and setters reach through Current. The URL map is derived from the address on each call, so a
 * map built earlier does not follow a later change.
 */
#include "framework/consent/OFAC/OFACIntegrationServiceConsts.h"

#include <utility>

#include "base/Reset.h"

namespace Corvane::Framework::Services::OFAC {

namespace {

using Core::Infra::Environment;

struct Settings {
    std::string endpoint;
    std::string key;
};

// The static flag registers the callback once, on first use. The callback assigns in place, so
// references handed out by the getters stay valid but then read empty strings.
Settings& Current() {
    static Settings settings;
    static const bool registered = Base::RegisterReset(
        "Corvane.Framework.Services.OFAC.OFACIntegrationServiceConsts", [] { settings = Settings(); });
    (void)registered;
    return settings;
}

}  // namespace

const std::string& OFACIntegrationServiceConsts::Api::plintharApiEndpoint() {
    return Current().endpoint;
}

void OFACIntegrationServiceConsts::Api::plintharApiEndpoint(std::string value) {
    Current().endpoint = std::move(value);
}

const std::string& OFACIntegrationServiceConsts::Api::SharedSecretKey() {
    return Current().key;
}

void OFACIntegrationServiceConsts::Api::SharedSecretKey(std::string value) {
    Current().key = std::move(value);
}

Core::Network::Rest::EnvironmentUrlMap OFACIntegrationServiceConsts::Api::EnvironmentUrlMap() {
    Core::Network::Rest::EnvironmentUrlMap map;
    if (!plintharApiEndpoint().empty()) {
        for (Environment environment : {Environment::Unknown, Environment::Development, Environment::Test,
                                        Environment::Staging, Environment::Production}) {
            map.insert(environment, plintharApiEndpoint());
        }
    }
    return map;
}

}  // namespace Corvane::Framework::Services::OFAC
