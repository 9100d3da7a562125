// The compliance service's slot hands the consent API's origin from the deployment's settings to
// the consent client: an HTTPS origin only.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "game/app/Services/GameServiceSlots.h"
#include "game/app/Settings/ServiceSettings.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Services::Compliance::Adapters::CorvaneComplianceAdapter;
using GameTestSupport::GameTest;

// Puts the consent API's origin into a deployment file and reads back what reaches the adapter's
// static setting, which outlives the fixture.
class ComplianceServiceSlotTest : public GameTest {
protected:
    // The temporary stream closes at the end of its statement, so the file is complete before
    // UseDeployment gets its path. The origin goes into the JSON without escaping, so a case must
    // not contain quotes or backslashes.
    void Deploy(const std::string& origin) {
        const std::string file = settingsDir.File("deployment.json");
        std::ofstream(file) << R"({"ConsentApi":{"Origin":")" << origin << R"("}})";
        ServiceSettings::UseDeployment(ServiceSettings::Deployment{file, false});
    }
    TestSupport::TempDir settingsDir;
};

TEST_F(ComplianceServiceSlotTest, TheSlotSetsAnHttpsOriginOnly) {
    struct Case {
        const char* origin;
        const char* expected;
        bool warned;
    };
    // An empty origin passes without a warning, while a plain HTTP one is both dropped and
    // reported, so the empty result alone does not tell the two apart.
    const Case cases[] = {
        {"https://consent.example.test", "https://consent.example.test", false},
        {"", "", false},
        {"http://consent.example.test", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        // The origin and the log both carry over between cases; without the reset, the HTTPS
        // origin of the first case could show up in the next.
        CorvaneComplianceAdapter::ApiOrigin("");
        game.log().Clear();
        Deploy(c.origin);
        auto slot = GameServiceSlots::Default().Framework.ComplianceService;
        ASSERT_TRUE(slot);
        EXPECT_NE(slot(nullptr), nullptr);
        EXPECT_EQ(CorvaneComplianceAdapter::ApiOrigin(), c.expected);
        EXPECT_EQ(game.log().Contains(Engine::LogType::Warning,
                                      "The consent API address Origin is not an HTTPS address"),
                  c.warned);
    }
    // Leaves no origin behind for tests that run later in the same process.
    CorvaneComplianceAdapter::ApiOrigin("");
}

}  // namespace
