/*
 * Runs the crash reporter's context definition against contexts filled in many ways and compares
 * both the verdict and the whole reason text. Each table row pairs a fill function with its
 * expected result; the loop resets the singletons, runs the fill, then initialises and validates a
 * new definition, so no row sees the context of another. A separate test covers options that fail
 * with something other than a validation error, which leaves Validate as an exception instead of a
 * reason.
 */
#include "framework/crash/CrashReporterContextDef.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "tests/framework/crash/CrashReporterFixture.h"

namespace {

using namespace CrashReporterTests;

// Also the complete reason of a valid context: the rows that pass expect this text with nothing
// after it. A missing context is reported without it.
const std::string kPrefix = "Problem on context parameters : [ctx/crashreporterservice]: ";
const std::string kMandatoryApiKey =
    "'ApiKey' option is mandatory for CrashReporter library. Please check the initialization parameters.";

// The fill is stored as a function so that it runs after the reset in the loop, not while the
// table is built. The reason is compared for equality, down to the trailing comma.
struct ValidationCase {
    std::string name;
    std::function<void()> fill;
    bool valid;
    std::string reason;
};

class CrashReporterContextDefTest : public CrashReporterFixture {};

TEST_F(CrashReporterContextDefTest, ReasonsOfEveryStep) {
    // Each problem is written as message, colon, key, comma, with the adapter before the options:
    // two missing keys give "Invalid:Adapter,Invalid:AdapterOptions,".
    const std::vector<ValidationCase> cases = {
        {"context missing", [] {}, false, "Context ctx/crashreporterserviceis missing."},
        {"both keys missing", [] { FillContext({}, {}); }, false,
         kPrefix + "Invalid:Adapter,Invalid:AdapterOptions,"},
        {"adapter missing", [] { FillContext({}, OptionsValue(SdkOptions())); }, false,
         kPrefix + "Invalid:Adapter,"},
        {"adapter a number, not an adapter name", [] { FillContext(0, OptionsValue(SdkOptions())); }, false,
         kPrefix + "Invalid:Adapter,"},
        {"adapter a text", [] { FillContext("Sdk", OptionsValue(SdkOptions())); }, false,
         kPrefix + "Invalid:Adapter,"},
        {"options missing", [] { FillContext(Consts::AdapterNames::Sdk, {}); }, false,
         kPrefix + "Invalid:AdapterOptions,"},
        {"options a text", [] { FillContext(Consts::AdapterNames::Sdk, "apikey"); }, false,
         kPrefix + "Invalid:AdapterOptions,"},
        {"options a null pointer", [] { FillContext(Consts::AdapterNames::Sdk, OptionsValue(nullptr)); },
         false, kPrefix + "Invalid:AdapterOptions,"},
        {"options stored as a null value",
         [] {
             // FillContext skips a key whose value is empty, so it only creates the context and
             // the adapter here, and the null is then stored directly.
             FillContext(Consts::AdapterNames::Sdk, {});
             ASSERT_TRUE(Corvane::Framework::Core::Context::Context::GetInstance().PutData(
                 Consts::Context::Name, Consts::Context::KeyAdapterOptions, nullptr, true));
         },
         false, kPrefix + "Invalid:AdapterOptions,"},
        {"both keys of another type", [] { FillContext(1.5, 7); }, false,
         kPrefix + "Invalid:Adapter,Invalid:AdapterOptions,"},
        {"empty api key", [] { FillContext(Consts::AdapterNames::Sdk, OptionsValue(SdkOptions(""))); }, false,
         kPrefix + kMandatoryApiKey + ":AdapterOptions,"},
        {"options of another class",
         [] { FillContext(Consts::AdapterNames::Sdk, OptionsValue(std::make_shared<OtherOptions>())); },
         false,
         kPrefix + "Value should be either or inherited from CrashReporterSdkAdapterOptions:AdapterOptions,"},
        {"options of another class that do not validate",
         [] {
             // One value yields two problems: a failed validation does not stop the check of the
             // options' class.
             FillContext(
                 Consts::AdapterNames::Sdk,
                 OptionsValue(std::make_shared<OtherOptions>(OtherOptions::Fails::WithValidationError)));
         },
         false,
         kPrefix +
             "'Endpoint' option is mandatory for CrashReporter library. Please check the initialization "
             "parameters.:AdapterOptions,Value should be either or inherited from "
             "CrashReporterSdkAdapterOptions:AdapterOptions,"},
        {"an adapter name without an adapter takes options of any class",
         [] {
             // The same options are refused under the Sdk name above; with the value 4 their class
             // is not checked.
             FillContext(static_cast<Consts::AdapterNames>(4),
                         OptionsValue(std::make_shared<OtherOptions>()));
         },
         true, kPrefix},
        {"options derived from the sdk adapter's",
         [] {
             auto options = std::make_shared<DerivedSdkOptions>();
             // The key is filled in so that the row depends on the class alone; an empty one is
             // refused whatever the class.
             options->ApiKey(kApiKey);
             FillContext(Consts::AdapterNames::Sdk, OptionsValue(options));
         },
         true, kPrefix},
        {"sdk options stored under their own pointer type",
         [] { FillContext(Consts::AdapterNames::Sdk, ::Base::Value(SdkOptions())); }, true, kPrefix},
        {"valid", [] { FillValidContext(); }, true, kPrefix},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::Base::ResetAllSingletons();
        // A failed ASSERT inside a fill returns from that function only, so the loop still goes on
        // to validate.
        c.fill();
        CR::CrashReporterContextDef def;
        def.Init();
        // Starts non-empty so that the comparison shows Validate replacing the text, not appending
        // to it.
        std::string reason = "left from before";
        EXPECT_EQ(def.Validate(reason), c.valid);
        EXPECT_EQ(reason, c.reason);
    }
}

// Only the validation exception is turned into a reason, as the table shows; the logic_error
// thrown by the options passes through Validate unchanged.
TEST_F(CrashReporterContextDefTest, OtherFailuresOfTheOptionsReachTheCaller) {
    FillContext(Consts::AdapterNames::Sdk,
                OptionsValue(std::make_shared<OtherOptions>(OtherOptions::Fails::WithOtherError)));
    CR::CrashReporterContextDef def;
    std::string reason;
    EXPECT_THROW((void)def.Validate(reason), std::logic_error);
}

}  // namespace
