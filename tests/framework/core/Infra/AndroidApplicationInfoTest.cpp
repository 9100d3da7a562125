/*
 * Runs AndroidApplicationInfo against an in-memory Java bridge and checks the values read, the
 * errors raised and the release of every object handed out. The fake answers the default locale
 * and one chain of calls, from activity to context to package manager to package info, and throws
 * logic_error for other calls. Failures along that chain must surface as ZVException with one
 * fixed code, while a locale error passes through unchanged. The last test repeats a failure
 * through the ApplicationInfo facade.
 */
#include "framework/core/Infra/AndroidApplicationInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Core::Infra;
using Corvane::Framework::Core::Exceptions::ZVException;

// Stands in for the platform's Java classes: hands out numbered objects, remembers which are
// still held, and fails one chosen step either by returning Java's null or by throwing.
class FakeJavaBridge : public IJavaBridge {
public:
    enum class Failure { None, Null, Throw };

    // Language and country. Without a value, getDefault returns NoObject, as Java would return
    // null.
    std::optional<std::pair<std::string, std::string>> locale = std::make_pair("de", "DE");
    bool localeThrows = false;
    // Takes effect together with failure: while that is None, a step named here still succeeds.
    std::string failingStep;
    Failure failure = Failure::None;
    std::int32_t versionCode = 1234;
    std::string packageName = "com.example.fake";

    // Objects handed out and not yet released, by handle, with the kind that decides which calls
    // they accept. It must be empty once the reading is done, whether that succeeded or failed.
    std::map<Object, std::string> live;
    // Handles released twice or never handed out. They are recorded instead of thrown, so that a
    // test can check them afterwards.
    std::vector<std::string> badReleases;
    // A copy, because the span passed to CallObject only refers to the caller's arguments.
    std::vector<Argument> packageInfoArgs;

    Object CallStaticObject(std::string_view className, std::string_view method,
                            std::span<const Argument>) override {
        if (className == "java.util.Locale" && method == "getDefault") {
            if (localeThrows) {
                throw std::runtime_error("java.lang.SecurityException");
            }
            return locale ? Make("locale") : NoObject;
        }
        throw std::logic_error("unexpected static call");
    }
    Object GetStaticObjectField(std::string_view className, std::string_view field) override {
        EXPECT_EQ(className, AndroidApplicationInfo::EnginePlayerClass);
        // The requested field name doubles as the step name, so a failure set for
        // "currentActivity" fires when exactly that field is read.
        return Step(std::string(field), "activity");
    }
    Object CallObject(Object target, std::string_view method, std::span<const Argument> args) override {
        // Kind throws for a handle that is no longer held, so using an object after its release
        // fails the test.
        const std::string& kind = Kind(target);
        if (method == "getApplicationContext" && kind == "activity") {
            return Step("getApplicationContext", "context");
        }
        if (method == "getPackageManager" && kind == "context") {
            return Step("getPackageManager", "packageManager");
        }
        if (method == "getPackageInfo" && kind == "packageManager") {
            packageInfoArgs.assign(args.begin(), args.end());
            return Step("getPackageInfo", "packageInfo");
        }
        throw std::logic_error("unexpected call " + std::string(method) + " on " + kind);
    }
    std::string CallString(Object target, std::string_view method) override {
        const std::string& kind = Kind(target);
        if (kind == "locale" && method == "getLanguage") {
            return locale->first;
        }
        if (kind == "locale" && method == "getCountry") {
            return locale->second;
        }
        if (kind == "context" && method == "getPackageName") {
            // The result is a string, not an object, so there is no null to return; Fail throws
            // here for either failure mode.
            Fail("getPackageName");
            return packageName;
        }
        throw std::logic_error("unexpected string call");
    }
    std::int32_t GetIntField(Object target, std::string_view field) override {
        EXPECT_EQ(Kind(target), "packageInfo");
        EXPECT_EQ(field, "versionCode");
        Fail("versionCode");
        return versionCode;
    }
    void Release(Object object) override {
        if (live.erase(object) == 0) {
            badReleases.push_back(std::to_string(object));
        }
    }

private:
    Object Make(std::string kind) {
        // Handles count up and are never reused, so a stale handle cannot match a newer object.
        live[next_] = std::move(kind);
        return next_++;
    }
    const std::string& Kind(Object object) {
        auto it = live.find(object);
        if (it == live.end()) {
            throw std::logic_error("use of an object that is not held");
        }
        return it->second;
    }
    // Throws for any mode other than None, Null included, which is why Step has to deal with Null
    // first.
    void Fail(const std::string& step) {
        if (step == failingStep && failure != Failure::None) {
            throw std::runtime_error("java.lang.RuntimeException in " + step);
        }
    }
    // Shared by the steps that return an object. The Null case leaves before Make, so nothing is
    // added to live that would need a release.
    Object Step(const std::string& step, std::string kind) {
        if (step == failingStep && failure == Failure::Null) {
            return NoObject;
        }
        Fail(step);
        return Make(std::move(kind));
    }

    Object next_ = 1;
};

TEST(AndroidApplicationInfoTest, ReadsLocaleAndVersionCodeAndReleasesEverything) {
    FakeJavaBridge bridge;
    AndroidApplicationInfo info(bridge);
    EXPECT_EQ(info.CurrentLocale(), "de_DE");
    EXPECT_EQ(info.BuildNumber(), 1234);
    EXPECT_EQ(info.RunMode(), Mode::Production);
    EXPECT_EQ(info.Environment(), Environment::Production);
    ASSERT_EQ(bridge.packageInfoArgs.size(), 2u);
    // getPackageInfo receives the package name read from the context, then a 32-bit 0. std::get
    // also checks the types, as it throws on a mismatch.
    EXPECT_EQ(std::get<std::string>(bridge.packageInfoArgs[0]), "com.example.fake");
    EXPECT_EQ(std::get<std::int32_t>(bridge.packageInfoArgs[1]), 0);
    // Checked while info is still alive, so the objects must be released as soon as the reading is
    // over, not by its destructor.
    EXPECT_TRUE(bridge.live.empty());
    EXPECT_TRUE(bridge.badReleases.empty());
}

TEST(AndroidApplicationInfoTest, LocaleWithoutCountryOrWithoutObject) {
    FakeJavaBridge noCountry;
    noCountry.locale = std::make_pair("de", "");
    // The separator stays even when the country is empty.
    EXPECT_EQ(AndroidApplicationInfo(noCountry).CurrentLocale(), "de_");

    FakeJavaBridge noLocale;
    noLocale.locale.reset();
    // Without a locale object the fallback is "en_US", and this is not treated as an error.
    EXPECT_EQ(AndroidApplicationInfo(noLocale).CurrentLocale(), "en_US");
    EXPECT_TRUE(noLocale.live.empty());
}

TEST(AndroidApplicationInfoTest, AnyFailureReadingThePackageGivesErrorAndLeaksNothing) {
    using F = FakeJavaBridge::Failure;
    // The package name and the version code are paired with Throw alone, since they are a string
    // and a number and cannot be null.
    const std::pair<const char*, F> failures[] = {
        {"currentActivity", F::Null},       {"currentActivity", F::Throw},
        {"getApplicationContext", F::Null}, {"getApplicationContext", F::Throw},
        {"getPackageManager", F::Null},     {"getPackageManager", F::Throw},
        {"getPackageName", F::Throw},       {"getPackageInfo", F::Null},
        {"getPackageInfo", F::Throw},       {"versionCode", F::Throw},
    };
    for (const auto& [step, how] : failures) {
        FakeJavaBridge bridge;
        bridge.failingStep = step;
        bridge.failure = how;
        try {
            // The constructor reads the package, so the error appears here. An exception of
            // another type would escape the handler and fail the test.
            AndroidApplicationInfo info(bridge);
            ADD_FAILURE() << step << ": no error";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), 60400001) << step;
            EXPECT_STREQ(e.what(), "[60400001] unable to obtain package info") << step;
        }
        // Whatever was obtained before the failing step must be given back: when getPackageInfo
        // fails, the activity, context and package manager had already been handed out.
        EXPECT_TRUE(bridge.live.empty()) << step;
        EXPECT_TRUE(bridge.badReleases.empty()) << step;
    }
}

TEST(AndroidApplicationInfoTest, AnErrorOfTheLocaleCallsReachesTheCallerAsItIs) {
    FakeJavaBridge bridge;
    bridge.localeThrows = true;
    EXPECT_THROW(AndroidApplicationInfo info(bridge), std::runtime_error);
    // EXPECT_THROW also accepts derived types, so a second attempt looks for ZVException first to
    // tell a wrapped error from the original one.
    try {
        AndroidApplicationInfo info(bridge);
    } catch (const ZVException&) {
        ADD_FAILURE() << "the locale error was wrapped";
    } catch (const std::runtime_error&) {
    }
}

class AndroidApplicationInfoFacadeTest : public TestSupport::SingletonTest {};

TEST_F(AndroidApplicationInfoFacadeTest, EveryAccessRaisesWhileThePackageCannotBeRead) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    bridge->failingStep = "getPackageInfo";
    bridge->failure = FakeJavaBridge::Failure::Throw;
    // AndroidApplicationInfo gets the bridge by reference. Capturing the shared_ptr by value keeps
    // the bridge alive for as long as the creator is stored.
    ApplicationInfo::SetPlatformCreator(
        [bridge] { return std::make_unique<AndroidApplicationInfo>(*bridge); });
    // Repeated access shows that a failed creation is not kept: each attempt runs the creator
    // again and raises the same error.
    for (int access = 0; access < 3; ++access) {
        try {
            (void)ApplicationInfo::RunMode();
            ADD_FAILURE() << "access " << access << " did not raise";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), 60400001);
        }
    }
    // failingStep can stay set, as None disables it. The next access creates the platform object
    // and succeeds.
    bridge->failure = FakeJavaBridge::Failure::None;
    EXPECT_EQ(ApplicationInfo::BuildNumber(), 1234);
    EXPECT_EQ(ApplicationInfo::CurrentLocale(), "de_DE");
    EXPECT_TRUE(bridge->live.empty());
}

}  // namespace
