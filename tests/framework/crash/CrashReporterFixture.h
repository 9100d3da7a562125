#pragma once

// What the crash reporter's tests share: a user service stand-in, options and context filling, a
// desktop SDK of the test's own in place of the platform's, and the engine's log captured.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Value.h"
#include "engine/Debug.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/crash/CrashReporterAdapterOptionsValidationException.h"
#include "framework/crash/CrashReporterSdkAdapterOptions.h"
#include "framework/crash/CrashReporterServiceConsts.h"
#include "framework/crash/ICrashReporterAdapterOptions.h"
#include "framework/crash/Sdk/CrashReportingPlatform.h"
#include "framework/crash/Sdk/DesktopCrashReportingSdk.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "tests/support/TestSupport.h"

namespace CrashReporterTests {

namespace CR = Corvane::Framework::Services::CrashReporter;
using CR::Sdk::DesktopCrashReportingSdk;
using Call = DesktopCrashReportingSdk::Call;
using Consts = CR::CrashReporterServiceConsts;

// A key of the right form that belongs to no project.
inline const std::string kApiKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// Long enough that only a hung delivery thread misses it.
constexpr std::chrono::milliseconds kDeliveryWait{30000};

class FakeUserService final : public Corvane::Framework::Core::Services::Base::AbstractService,
                              public Corvane::Framework::Services::User::IUserService {
public:
    explicit FakeUserService(std::string id) : id_(std::move(id)) {}
    std::string GetUserId() override { return id_; }
    bool IsFirstInstall() override { return false; }
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

private:
    std::string id_;
};

// Options of a class other than the SDK adapter's; Validate may fail either way.
class OtherOptions final : public CR::ICrashReporterAdapterOptions {
public:
    enum class Fails { No, WithValidationError, WithOtherError };
    explicit OtherOptions(Fails fails = Fails::No) : fails_(fails) {}
    void Validate() override {
        if (fails_ == Fails::WithValidationError) {
            throw CR::CrashReporterAdapterOptionsValidationException("Endpoint");
        }
        if (fails_ == Fails::WithOtherError) {
            throw std::logic_error("options in a broken state");
        }
    }

private:
    Fails fails_;
};

class DerivedSdkOptions final : public CR::CrashReporterSdkAdapterOptions {};

inline std::shared_ptr<CR::CrashReporterSdkAdapterOptions> SdkOptions(const std::string& apiKey = kApiKey) {
    auto options = std::make_shared<CR::CrashReporterSdkAdapterOptions>();
    options->ApiKey(apiKey);
    return options;
}

// The value the game's settings store under "AdapterOptions".
inline ::Base::Value OptionsValue(std::shared_ptr<CR::ICrashReporterAdapterOptions> options) {
    return ::Base::Value(std::move(options));
}

// Creates the context with the values given; an empty Value leaves its key out.
inline void FillContext(const ::Base::Value& adapter, const ::Base::Value& options) {
    auto& store = Corvane::Framework::Core::Context::Context::GetInstance();
    store.CreateContext(Consts::Context::Name, true);
    if (adapter.HasValue()) {
        ASSERT_TRUE(store.PutData(Consts::Context::Name, Consts::Context::KeyAdapter, adapter, true));
    }
    if (options.HasValue()) {
        ASSERT_TRUE(store.PutData(Consts::Context::Name, Consts::Context::KeyAdapterOptions, options, true));
    }
}

inline void FillValidContext() {
    FillContext(Consts::AdapterNames::Sdk, OptionsValue(SdkOptions()));
}

// Fresh singletons, the engine's log captured, and a desktop SDK of the test's own as the
// platform's SDK.
class CrashReporterFixture : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture = std::make_unique<Engine::ScopedLogCapture>();
        sdk = std::make_shared<DesktopCrashReportingSdk>();
        CR::Sdk::CrashReportingPlatform::Use(sdk);
    }
    void TearDown() override {
        SingletonTest::TearDown();
        sdk.reset();
        capture.reset();
    }

    // The names of the calls the SDK got, in order.
    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const Call& call : sdk->Calls()) {
            names.push_back(call.name);
        }
        return names;
    }

    std::unique_ptr<Engine::ScopedLogCapture> capture;
    std::shared_ptr<DesktopCrashReportingSdk> sdk;
};

}  // namespace CrashReporterTests
