/*
 * Holds the location secret and the base URLs as process-wide settings and turns the URLs into
 * maps by environment. Getters and setters share the one Settings object behind Current(). Each
 * UrlMappings call builds a new map from the present values, so the URLs have to be set before
 * InstrumentsService::Awake makes its adapters.
 */
#include "framework/instruments/InstrumentsServiceConsts.h"

#include <utility>

#include "base/Reset.h"

namespace Corvane::Framework::Services::Instruments {

namespace {

using Core::Infra::Environment;
using Core::Network::Rest::EnvironmentUrlMap;

struct Settings {
    std::string locationSecret;
    std::string sandboxUrl;
    std::string productionUrl;
    std::string timeUrl;
};

// The first call creates the settings and registers the reset, once for the process. The reset
// assigns to the same object, so a reference from a getter stays valid but then reads the new
// value.
Settings& Current() {
    static Settings settings;
    static const bool registered = Base::RegisterReset(
        "Corvane.Framework.Services.Instruments.InstrumentsServiceConsts", [] { settings = Settings(); });
    (void)registered;
    return settings;
}

// An environment without a URL is left out of the map instead of being mapped to empty text.
void Map(EnvironmentUrlMap& map, Environment environment, const std::string& url) {
    if (!url.empty()) {
        map.insert(environment, url);
    }
}

}  // namespace

const std::string& InstrumentsServiceConsts::LocationApi::SharedSecret() {
    return Current().locationSecret;
}

void InstrumentsServiceConsts::LocationApi::SharedSecret(std::string value) {
    Current().locationSecret = std::move(value);
}

const std::string& InstrumentsServiceConsts::LocationApi::SandboxUrl() {
    return Current().sandboxUrl;
}

void InstrumentsServiceConsts::LocationApi::SandboxUrl(std::string value) {
    Current().sandboxUrl = std::move(value);
}

const std::string& InstrumentsServiceConsts::LocationApi::ProductionUrl() {
    return Current().productionUrl;
}

void InstrumentsServiceConsts::LocationApi::ProductionUrl(std::string value) {
    Current().productionUrl = std::move(value);
}

// Two URLs serve four environments. With only the production URL set, the map holds Staging and
// Production and has no entry for Development or Test.
EnvironmentUrlMap InstrumentsServiceConsts::LocationApi::UrlMappings() {
    EnvironmentUrlMap map;
    Map(map, Environment::Development, SandboxUrl());
    Map(map, Environment::Test, SandboxUrl());
    Map(map, Environment::Staging, ProductionUrl());
    Map(map, Environment::Production, ProductionUrl());
    return map;
}

const std::string& InstrumentsServiceConsts::TimeApi::Url() {
    return Current().timeUrl;
}

void InstrumentsServiceConsts::TimeApi::Url(std::string value) {
    Current().timeUrl = std::move(value);
}

// One URL serves each environment listed, so the map has either four entries or none.
EnvironmentUrlMap InstrumentsServiceConsts::TimeApi::UrlMappings() {
    EnvironmentUrlMap map;
    for (Environment environment :
         {Environment::Development, Environment::Test, Environment::Staging, Environment::Production}) {
        Map(map, environment, Url());
    }
    return map;
}

}  // namespace Corvane::Framework::Services::Instruments
