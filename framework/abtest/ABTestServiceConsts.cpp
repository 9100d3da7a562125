/*
 * Supplies the A/B test code with its back-end URLs and its settings. The two URLs live in one
 * process-wide object that the setters overwrite, and the environment map is built from them on
 * request, so they have to be set before the map is asked for. The settings are read from the
 * context's data on each call and not cached here. A value that is missing or not of an accepted
 * type gives a fallback instead of an error.
 */
#include "framework/abtest/ABTestServiceConsts.h"

#include <utility>

#include "base/Reset.h"
#include "base/Value.h"
#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Services::ABTest {

namespace {

using Core::Infra::Environment;
using Core::Network::Rest::EnvironmentUrlMap;

struct Settings {
    std::string sandboxUrl;
    std::string productionUrl;
};

Settings& Current() {
    static Settings settings;
    // A static initialiser runs once, so repeated calls don't register the reset again. The reset
    // assigns a fresh Settings to the same object, so references handed out by the URL getters
    // stay valid but then read as empty.
    static const bool registered = ::Base::RegisterReset(
        "Corvane.Framework.Services.ABTest.ABTestServiceConsts", [] { settings = Settings(); });
    (void)registered;
    return settings;
}

void Map(EnvironmentUrlMap& map, Environment environment, const std::string& url) {
    // An unset URL leaves its environment out of the map instead of mapping it to an empty string.
    if (!url.empty()) {
        map.insert(environment, url);
    }
}

::Base::Value Read(const char* key) {
    return Core::Context::Context::GetInstance().GetData(ABTestServiceConsts::Context::Name, key);
}

}  // namespace

const std::string& ABTestServiceConsts::Api::SandboxUrl() {
    return Current().sandboxUrl;
}

void ABTestServiceConsts::Api::SandboxUrl(std::string value) {
    Current().sandboxUrl = std::move(value);
}

const std::string& ABTestServiceConsts::Api::ProductionUrl() {
    return Current().productionUrl;
}

void ABTestServiceConsts::Api::ProductionUrl(std::string value) {
    Current().productionUrl = std::move(value);
}

EnvironmentUrlMap ABTestServiceConsts::Api::UrlMappings() {
    EnvironmentUrlMap map;
    // Three environments share the sandbox URL. With only the production URL set, the map holds
    // just the Production entry.
    Map(map, Environment::Development, SandboxUrl());
    Map(map, Environment::Test, SandboxUrl());
    Map(map, Environment::Staging, SandboxUrl());
    Map(map, Environment::Production, ProductionUrl());
    return map;
}

std::int64_t ABTestServiceConsts::Config::CallRegisterTimeRateLimitSeconds() {
    const ::Base::Value value = Read(Context::KeyCallRegisterTimeLimit);
    if (const auto* seconds = value.TryGet<std::int64_t>()) {
        return *seconds;
    }
    return DefaultCallRegisterTimeRateLimitSeconds;
}

bool ABTestServiceConsts::Config::ForceDisable() {
    const ::Base::Value value = Read(Context::KeyForceDisable);
    const auto* flag = value.TryGet<bool>();
    return flag && *flag;
}

TestImplPolicy ABTestServiceConsts::Config::TestImplementationPolicy() {
    const ::Base::Value value = Read(Context::KeyTestImplementationPolicy);
    if (const auto* policy = value.TryGet<TestImplPolicy>()) {
        return *policy;
    }
    // The settings file gives the policy as its number.
    if (value.Is<int>() || value.Is<long>() || value.Is<long long>()) {
        // An empty optional compares unequal to the number, so a failed conversion falls through
        // to Strict, as does an integer other than Weak's.
        const std::optional<std::int64_t> number = value.ToNumber<std::int64_t>();
        if (number == static_cast<std::int64_t>(TestImplPolicy::Weak)) {
            return TestImplPolicy::Weak;
        }
    }
    return TestImplPolicy::Strict;
}

std::optional<ABTestServiceConsts::Config::TestImplementationList>
ABTestServiceConsts::Config::TestImplementations() {
    const ::Base::Value value = Read(Context::KeyTestImplementations);
    if (const auto* list = value.TryGet<TestImplementationList>()) {
        return *list;
    }
    // No value means no list was configured, which callers can tell apart from a configured but
    // empty list.
    return std::nullopt;
}

float ABTestServiceConsts::Config::ServiceTimeoutSeconds() {
    const ::Base::Value value = Read(Context::KeyServiceTimeout);
    if (const auto* seconds = value.TryGet<float>()) {
        return *seconds;
    }
    return Api::HttpTimeout;
}

}  // namespace Corvane::Framework::Services::ABTest
