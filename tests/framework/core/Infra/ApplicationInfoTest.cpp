/*
 * Checks the application facts offered by the ApplicationInfo facade on desktop, and the mapping
 * between languages and their names. The facade obtains its platform object from a creator on
 * access and keeps it once creation succeeds, while the application id comes from the context
 * store. Locale parsing and the language tables are tested directly, without the facade.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Infra/DesktopApplicationInfo.h"
#include "framework/core/Infra/LanguageExtensions.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Core::Infra;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Exceptions::ZVException;

TEST(DesktopApplicationInfoTest, LocaleComesFromTheFirstNonEmptyVariable) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first non-empty value of the three decides and the later ones are ignored, even if it
    // ends in the fallback. The value is cut at the first "." or "@", so "sr_RS.UTF-8@latin" gives
    // "sr_RS" and "C.UTF-8" gives "C". A result of "C" or "POSIX", or no value at all, becomes
    // "en_US".
    const Case cases[] = {
        {"de_DE.UTF-8", "", "", "de_DE"},
        {"", "fr_FR.UTF-8", "en_GB.UTF-8", "fr_FR"},
        {"", "", "pt_BR", "pt_BR"},
        {"it_IT@euro", "", "", "it_IT"},
        {"", "", "sr_RS.UTF-8@latin", "sr_RS"},
        {"C", "", "de_DE.UTF-8", "en_US"},  // LC_ALL decides even when it names the C locale
        {"", "POSIX", "de_DE.UTF-8", "en_US"},
        {"C.UTF-8", "", "", "en_US"},
        {"", "", "", "en_US"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopApplicationInfo::LocaleFromEnvironment(c.lcAll, c.lcMessages, c.lang), c.expected)
            << c.lcAll << " | " << c.lcMessages << " | " << c.lang;
    }
}

class ApplicationInfoTest : public TestSupport::SingletonTest {};

TEST_F(ApplicationInfoTest, DesktopFactsAreTheBuildsAndTheFixedOnes) {
    EXPECT_FALSE(ApplicationInfo::Version().empty());
    EXPECT_FALSE(ApplicationInfo::BundleIdentifier().empty());
    // -1 is what the desktop reports in place of a build number.
    EXPECT_EQ(ApplicationInfo::BuildNumber(), -1);
    EXPECT_EQ(ApplicationInfo::Environment(), Environment::Production);
    EXPECT_EQ(ApplicationInfo::RunMode(), Mode::Production);
    // Setting the badge is accepted without effect: after 5 it still reads 0.
    ApplicationInfo::ApplicationIconBadgeNumber(5);
    EXPECT_EQ(ApplicationInfo::ApplicationIconBadgeNumber(), 0);
}

TEST_F(ApplicationInfoTest, ApplicationIdIsReadFromTheStoreAndRequired) {
    // Read while the store holds no id. FAIL leaves the test at once, so the rest runs only after
    // the expected error.
    try {
        (void)ApplicationInfo::ApplicationId();
        FAIL() << "no error without an application id";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400002);
        EXPECT_STREQ(e.what(),
                     "[60400002] Missing ApplicationId in context. Must be added using context name "
                     "CoreConsts.Context.Name and key CoreConsts.Context.KeyAppId.");
    }
    Context::GetInstance().CreateContext("ctx/common", false);
    ASSERT_TRUE(Context::GetInstance().PutData("ctx/common", "appid", std::string("test-app-id"), false));
    // The earlier failure is not remembered: the same call succeeds once the id is stored.
    EXPECT_EQ(ApplicationInfo::ApplicationId(), "test-app-id");
}

TEST_F(ApplicationInfoTest, PlatformObjectIsCreatedOnceAndRetriedAfterAFailure) {
    int created = 0;
    bool fail = true;
    // The creator refers to created and fail by reference, so it must not be called after this
    // test has returned.
    ApplicationInfo::SetPlatformCreator([&]() -> std::unique_ptr<IApplicationInfo> {
        ++created;
        if (fail) {
            throw std::runtime_error("no platform yet");
        }
        return std::make_unique<DefaultApplicationInfo>();
    });
    EXPECT_THROW(ApplicationInfo::Version(), std::runtime_error);
    EXPECT_THROW(ApplicationInfo::CurrentLocale(), std::runtime_error);
    EXPECT_EQ(created, 2);  // nothing was kept: every access tries again

    fail = false;
    EXPECT_EQ(ApplicationInfo::CurrentLocale(), "en_US");
    EXPECT_EQ(ApplicationInfo::BuildNumber(), -1);
    EXPECT_EQ(ApplicationInfo::RunMode(), Mode::Production);
    // Two failed attempts plus one successful: the three accesses above share the object made by
    // the first of them.
    EXPECT_EQ(created, 3);
}

TEST(LanguageExtensionsTest, NamesEachLanguageInItself) {
    // None and the unlisted value 42 both fall back to "English" instead of raising an error.
    const std::pair<Language, const char*> cases[] = {
        {Language::DE, "Deutsch"},
        {Language::EN, "English"},
        {Language::ES, "Espa\u00f1ol"},
        {Language::FR, "Fran\u00e7ais"},
        {Language::IT, "Italiano"},
        {Language::PT_BR, "Portugu\u00eas (BR)"},
        {Language::RU, "\u0440\u0443\u0441\u0441\u043a\u0438\u0439 \u044f\u0437\u044b\u043a"},
        {Language::TR, "T\u00fcrk\u00e7e"},
        {Language::None, "English"},
        {static_cast<Language>(42), "English"},
    };
    for (const auto& [language, name] : cases) {
        EXPECT_EQ(LanguageExtensions::GetName(language), name) << static_cast<int>(language);
    }
}

TEST(LanguageExtensionsTest, MapsSystemLanguagesAndFallsBackToEnglish) {
    // The keys are English language names. "Portuguese" maps to the Brazilian variant, and a
    // language without an entry, such as "Japanese", gives English, as does an empty name.
    const std::pair<const char*, Language> cases[] = {
        {"English", Language::EN}, {"German", Language::DE},  {"Spanish", Language::ES},
        {"French", Language::FR},  {"Italian", Language::IT}, {"Portuguese", Language::PT_BR},
        {"Russian", Language::RU}, {"Turkish", Language::TR}, {"Japanese", Language::EN},
        {"Unknown", Language::EN}, {"", Language::EN},
    };
    for (const auto& [system, language] : cases) {
        EXPECT_EQ(LanguageExtensions::ToLanguage(system), language) << system;
    }
}

}  // namespace
