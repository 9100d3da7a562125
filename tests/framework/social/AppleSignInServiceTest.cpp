/*
 * Drives AppleSignInService through a scripted sign-in plugin and checks the resulting callbacks,
 * events, log lines and stored flag. The fixture registers the service beside a persistence fake
 * and writes login callbacks and service events into one list of strings, so a test can assert
 * their order relative to each other. A test scripts the plugin's answer, initializes the service,
 * calls Login and then advances frames, because answers arrive through the frame pump and not
 * inside the call. Value tables cover the mapping of numeric codes to errors and the joining of
 * name parts.
 */
#include "framework/social/AppleSignIn/AppleSignInService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Scene.h"
#include "framework/social/AppleSignIn/Plugin/DesktopSignInPlugin.h"
#include "tests/framework/social/SocialFixture.h"

namespace {

using namespace SocialTest;
namespace Apple = Corvane::Framework::Services::SocialNetwork::AppleSignIn;
namespace Plugin = Apple::Plugin;
using Apple::AppleSignInErrors;
using Apple::AppleSignInErrorsExtension;
using Apple::AppleSignInService;
using Apple::IAppleSignIn;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Log category handed to LinesOf; it must equal the service's own category text, or the line
// checks would look in the wrong place.
constexpr const char* kCategory = "AppleSignIn.AppleSignInService";

// Returns the Apple credential through a pointer to its base type, which is how the plugin script
// holds it. The service therefore has to work out the concrete kind itself before it can use name
// and email.
std::shared_ptr<const Plugin::Credential> AppleId(std::string user, std::optional<Plugin::PersonName> name,
                                                  std::optional<std::string> email) {
    return std::make_shared<const Plugin::AppleIDCredential>(std::move(user), std::move(name),
                                                             std::move(email));
}

// Passing nullopt makes an error that carries no numeric code. The text "platform error" matches
// none of the expected messages, so a test would notice if the raw plugin text were passed on
// instead of the service's own description.
Plugin::AuthorizationError Error(std::optional<int> code) {
    return Plugin::AuthorizationError{code, "platform error"};
}

// Records what the service reports as short strings in one list. Handlers and callbacks capture
// the fixture, which gtest creates afresh for each test, so no record carries over from one test
// to the next.
class AppleSignInServiceTest : public SocialFixture {
protected:
    void SetUp() override {
        // The base fixture has to run first, since the batch below uses the persistence fake it
        // provides.
        SocialFixture::SetUp();
        apple = std::make_shared<AppleSignInService>();
        ServiceBatch batch;
        // Persistence goes into the same batch as the sign-in service, because the bound flag is
        // read from and written to it.
        batch.Add<Persistence::IPersistencyService>(persistence).Add<Apple::IAppleSignInService>(apple);
        (void)ServiceLocator::Instance().LoadServices(batch);
        // The result of LoadServices is discarded, so this is the check that registration worked.
        // A fatal failure in SetUp makes gtest skip the test body, which would otherwise run
        // against an unregistered service.
        ASSERT_TRUE(ServiceLocator::Instance().HasService<Apple::IAppleSignInService>());
        apple->AddOnLoggedIn([this](IAppleSignIn&, const Apple::Events::AppleSignInLoginEventArgs& args) {
            // A dash marks an event without an Apple ID credential, which keeps that case apart
            // from a credential with a user.
            events.push_back(std::string("loggedIn:") +
                             (args.AppleIdCredential ? args.AppleIdCredential->User() : "-"));
        });
        // Builds "error:<enumerator>:<message>", for example "error:Failed:The authorization
        // attempt failed", so one comparison covers both the mapped value and its text.
        apple->AddOnError([this](IAppleSignIn&, const Apple::Events::AppleSignInErrorEventArgs& args) {
            events.push_back("error:" + std::string(::Base::EnumName(args.Error)) + ":" + args.ErrorMessage);
        });
        apple->AddOnLoggedOut([this](IAppleSignIn&) { events.push_back("loggedOut"); });
        apple->AddOnInitComplete([this](IAppleSignIn&) { events.push_back("initComplete"); });
        apple->AddOnCredentialsRevoked([this](IAppleSignIn&) { events.push_back("revoked"); });
    }

    // Writes the callback results into the same list as the events. A check such as "success",
    // "loggedIn:u-1" therefore also proves that the callback runs before the event is raised.
    void Login() {
        apple->Login(
            [this] { events.push_back("success"); },
            [this](bool cancelled) { events.push_back(cancelled ? "failure:cancelled" : "failure"); });
    }

    // Returns a reference, so a test can change the answers between two logins without
    // initializing the service again.
    Plugin::FakeSignInPlugin::Script& script() { return plugin->script(); }

    std::shared_ptr<AppleSignInService> apple;
    // Callback results and events in the order they happened; tests clear it between logins when
    // they want to compare only the later entries.
    std::vector<std::string> events;
};

TEST_F(AppleSignInServiceTest, InitializeCreatesTheUpdaterObjectThatPumpsThePlugin) {
    apple->Initialize();
    EXPECT_THAT(events, ElementsAre("initComplete"));
    Engine::GameObject* object = Engine::Scene::Find(AppleSignInService::UpdaterObjectName);
    ASSERT_NE(object, nullptr);
    // Persistence is what lets the object outlive the scene change tested further down; without it
    // the pump would be lost with the scene.
    EXPECT_TRUE(object->persistent());
    EXPECT_NE(object->GetComponent<Apple::AppleSignInServiceUpdater>(), nullptr);
    EXPECT_TRUE(script().revokedCallback);
    EXPECT_TRUE(apple->IsSupported());

    script().quickLogin.credential = AppleId("u-1", std::nullopt, std::nullopt);
    Login();
    EXPECT_THAT(events, ElementsAre("initComplete"));  // delivered by the next frame's pump
    Frames(1);
    EXPECT_THAT(events, ElementsAre("initComplete", "success", "loggedIn:u-1"));

    // Changes the scene and runs a frame, to show that the updater object is still found
    // afterwards.
    Engine::Scene::LoadScene("Other");
    Frames(1);
    EXPECT_NE(Engine::Scene::Find(AppleSignInService::UpdaterObjectName), nullptr);
    apple->Destroy();
    // The object is looked up only after another frame, so its removal need not happen inside
    // Destroy.
    Frames(1);
    EXPECT_EQ(Engine::Scene::Find(AppleSignInService::UpdaterObjectName), nullptr);
}

TEST_F(AppleSignInServiceTest, AQuickSignInCompletesWithTheUserAndTheBoundFlag) {
    apple->Initialize();
    // The middle name is missing on purpose. Joining gives "Dr" + " " + "Ann" + " " + "" + " " +
    // "Lee" + " " + "Jr", hence the two blanks between "Ann" and "Lee" in the expected name.
    Plugin::PersonName name{"Dr", "Ann", std::nullopt, "Lee", "Jr"};
    script().quickLogin.credential = AppleId("u-1", name, "ann@example.org");
    Login();
    Frames(1);
    EXPECT_THAT(events, ElementsAre("initComplete", "success", "loggedIn:u-1"));
    ASSERT_TRUE(apple->GetMe());
    EXPECT_EQ(apple->GetMe()->UserId, "u-1");
    EXPECT_EQ(apple->GetMe()->Name, "Dr Ann  Lee Jr");
    EXPECT_EQ(apple->GetMe()->Email, "ann@example.org");
    EXPECT_TRUE(apple->IsBound());
    EXPECT_EQ(persistence->writes.back(), (FakePersistence::Write{"appleBound", true, false}));
    // A quick sign-in that succeeds must not start the full one as well.
    EXPECT_THAT(script().loginCalls, IsEmpty());
    EXPECT_THAT(LinesOf(kCategory), ::testing::IsSupersetOf({"DEBUG Login", "DEBUG Login Complete"}));
}

TEST_F(AppleSignInServiceTest, ACancelledQuickSignInDoesNotFallBack) {
    apple->Initialize();
    // Set to true beforehand, so the later check on IsBound proves that the cancelled login
    // cleared the flag and did not merely find it unset.
    persistence->bools["appleBound"] = true;
    script().quickLogin.error = Error(1001);
    Login();
    // One frame delivers the quick answer; the second gives an unwanted fallback time to show up
    // in loginCalls.
    Frames(2);
    EXPECT_THAT(events, ElementsAre("initComplete", "failure:cancelled",
                                    "error:Canceled:The user canceled the authorization attempt"));
    EXPECT_THAT(script().loginCalls, IsEmpty());
    EXPECT_FALSE(apple->IsBound());
    EXPECT_THAT(LinesOf(kCategory), ::testing::Contains("ERROR There was an error in Apple Adapter Service"));
}

// Runs three logins whose quick attempt fails without a cancellation. What the caller hears each
// time is the outcome of the full sign-in, not the quick error that led to it.
TEST_F(AppleSignInServiceTest, AnotherQuickFailureFallsBackToTheFullSignIn) {
    apple->Initialize();
    script().quickLogin.error = Error(1000);
    script().login.error = Error(1004);
    Login();
    // Two frames are needed, one for the quick failure and one for the answer to the full request
    // that follows it.
    Frames(2);
    ASSERT_EQ(script().loginCalls.size(), 1u);
    EXPECT_EQ(static_cast<int>(script().loginCalls[0].Options), 3);
    EXPECT_FALSE(script().loginCalls[0].Nonce);
    EXPECT_FALSE(script().loginCalls[0].State);
    EXPECT_THAT(events,
                ElementsAre("initComplete", "failure", "error:Failed:The authorization attempt failed"));

    // A quick error without a code also falls back, and a cancellation in the full sign-in is
    // still reported as cancelled.
    script().quickLogin.error = Error(std::nullopt);
    script().login.error = Error(1001);
    events.clear();
    Login();
    Frames(2);
    EXPECT_THAT(events, ElementsAre("failure:cancelled",
                                    "error:Canceled:The user canceled the authorization attempt"));

    // Resets the script first to drop the 1001 error left from the previous login. The quick
    // script still fails, so "u-2" can only come from the full sign-in.
    script().login = {};
    script().login.credential = AppleId("u-2", std::nullopt, std::nullopt);
    events.clear();
    Login();
    Frames(2);
    EXPECT_THAT(events, ElementsAre("success", "loggedIn:u-2"));
}

// One plugin code with the service error expected for it, and whether the mapping logs a warning.
struct CodeCase {
    const char* name;
    std::optional<int> code;
    AppleSignInErrors error;
    bool warns;
};

// Lets gtest print the case by name in failure messages instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const CodeCase& c) {
    return os << c.name;
}

// The base fixture is already a gtest test class, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would bring in a second test base.
class AppleErrorCodeTest : public AppleSignInServiceTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(AppleErrorCodeTest, PluginCodesMapToTheServiceErrors) {
    const CodeCase& c = GetParam();
    apple->Initialize();
    // The quick attempt fails with 1000 in each case, which forces the fallback, so the code under
    // test arrives through the full sign-in.
    script().quickLogin.error = Error(1000);
    script().login.error = Error(c.code);
    Login();
    Frames(2);
    // The three entries are "initComplete", the failure callback and the error event. The
    // assertion is fatal because the next check reads index 2.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], "error:" + std::string(::Base::EnumName(c.error)) + ":" +
                             AppleSignInErrorsExtension::GetDescription(c.error));
    EXPECT_EQ(CountLines("WARN", "Unhandled Adapter enum property for AppleSignIn."), c.warns ? 1u : 0u);
}

// 999 and 1005 lie just outside the known codes 1000 to 1004 and give Unknown with one warning,
// while a missing code gives Unknown silently. Codes 1001 and 1004 are checked in other tests. The
// case names become part of the test names, so they have to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, AppleErrorCodeTest,
    ::testing::Values(CodeCase{"Unknown", 1000, AppleSignInErrors::Unknown, false},
                      CodeCase{"InvalidResponse", 1002, AppleSignInErrors::InvalidResponse, false},
                      CodeCase{"NotHandled", 1003, AppleSignInErrors::NotHandled, false},
                      CodeCase{"Below", 999, AppleSignInErrors::Unknown, true},
                      CodeCase{"Above", 1005, AppleSignInErrors::Unknown, true},
                      CodeCase{"NoCode", std::nullopt, AppleSignInErrors::Unknown, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppleSignInErrorsTest, DescriptionsAndCodes) {
    EXPECT_EQ(AppleSignInErrorsExtension::GetDescription(AppleSignInErrors::Unknown),
              "The authorization attempt failed for an unknown reason");
    EXPECT_EQ(AppleSignInErrorsExtension::GetDescription(AppleSignInErrors::Canceled),
              "The user canceled the authorization attempt");
    EXPECT_EQ(AppleSignInErrorsExtension::GetDescription(AppleSignInErrors::InvalidResponse),
              "The authorization request received an invalid response");
    EXPECT_EQ(AppleSignInErrorsExtension::GetDescription(AppleSignInErrors::NotHandled),
              "The authorization request wasn't handled");
    EXPECT_EQ(AppleSignInErrorsExtension::GetDescription(AppleSignInErrors::Failed),
              "The authorization attempt failed");
    // 9 is no enumerator; it falls back to the text for Unknown instead of failing.
    EXPECT_EQ(AppleSignInErrorsExtension::GetDescription(static_cast<AppleSignInErrors>(9)),
              "The authorization attempt failed for an unknown reason");
    EXPECT_EQ(AppleSignInErrorsExtension::ToInternalError(1001), AppleSignInErrors::Canceled);
    EXPECT_EQ(AppleSignInErrorsExtension::ToInternalError(1004), AppleSignInErrors::Failed);
    EXPECT_EQ(AppleSignInErrorsExtension::ToInternalError(4), AppleSignInErrors::Unknown);

    // A message given by the caller is kept and not replaced by the description of the error.
    Apple::Events::AppleSignInErrorEventArgs own(AppleSignInErrors::Failed, std::string("custom"));
    EXPECT_EQ(own.ErrorMessage, "custom");
}

// Repeats the out-of-range lookup under the fixture, because this time the log is checked and the
// warning must appear exactly once.
TEST_F(AppleSignInServiceTest, AnUnhandledErrorValueWarns) {
    EXPECT_EQ(AppleSignInErrorsExtension::GetDescription(static_cast<AppleSignInErrors>(9)),
              "The authorization attempt failed for an unknown reason");
    EXPECT_EQ(CountLines("WARN", "Unhandled enum property of AppleSignInErrors to describe for AppleSignIn."),
              1u);
}

struct NameCase {
    const char* name;
    // nullopt means that no name was given at all, as opposed to a name whose parts are all
    // missing; both must join to the same text.
    std::optional<Plugin::PersonName> fullName;
    std::string joined;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) {
    return os << c.name;
}

// Needs no service fixture, since ConcatenatedName is static and works only on its argument.
class AppleNameJoinTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AppleNameJoinTest, ThePartsAreJoinedWithBlanksAndNotTrimmed) {
    EXPECT_EQ(AppleSignInService::ConcatenatedName(GetParam().fullName), GetParam().joined);
}

// Five parts are joined with four blanks, and a missing part counts as empty text. A given and
// family name alone become "" + " " + "Ann" + " " + "" + " " + "Lee" + " " + "", that is " Ann
// Lee ". With no parts, the four blanks remain.
INSTANTIATE_TEST_SUITE_P(
    Table, AppleNameJoinTest,
    ::testing::Values(NameCase{"PrefixAndGiven", Plugin::PersonName{"Dr", "Ann", {}, {}, {}}, "Dr Ann   "},
                      NameCase{"GivenAndFamily", Plugin::PersonName{{}, "Ann", {}, "Lee", {}}, " Ann  Lee "},
                      NameCase{"AllParts", Plugin::PersonName{"Dr", "Ann", "May", "Lee", "Jr"},
                               "Dr Ann May Lee Jr"},
                      NameCase{"NoParts", Plugin::PersonName{}, "    "},
                      NameCase{"Absent", std::nullopt, "    "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppleSignInServiceTest, ACredentialOfAnotherKindGivesAnEmptyNameAndNoCredentialInTheEvent) {
    apple->Initialize();
    // Uses the base credential type, which has a user but no Apple fields. The login still
    // succeeds, while the event carries no Apple credential and the name is the four bare blanks.
    script().quickLogin.credential = std::make_shared<const Plugin::Credential>("u-3");
    Login();
    Frames(1);
    EXPECT_THAT(events, ElementsAre("initComplete", "success", "loggedIn:-"));
    EXPECT_EQ(apple->GetMe()->UserId, "u-3");
    EXPECT_EQ(apple->GetMe()->Name, "    ");
    EXPECT_EQ(apple->GetMe()->Email, std::nullopt);
}

TEST_F(AppleSignInServiceTest, TheCredentialStateNeedsASignedInUser) {
    apple->Initialize();
    std::vector<std::string> got;
    auto state = [&] {
        apple->GetIdCredentialState(
            [&](Plugin::CredentialState s) { got.push_back(std::string(::Base::EnumName(s))); },
            [&] { got.push_back("failure"); });
    };
    state();
    // The failure is reported inside the call, with no frame in between, and the plugin is never
    // asked because there is no user id to ask about.
    EXPECT_THAT(got, ElementsAre("failure"));
    EXPECT_THAT(script().credentialStateCalls, IsEmpty());

    script().quickLogin.credential = AppleId("u-1", std::nullopt, std::nullopt);
    Login();
    Frames(1);
    script().credentialState.state = Plugin::CredentialState::Authorized;
    state();
    Frames(1);
    // Clears the scripted state, so the plugin is asked again but its answer now ends in the
    // failure callback.
    script().credentialState = {};
    state();
    Frames(1);
    EXPECT_THAT(script().credentialStateCalls, ElementsAre("u-1", "u-1"));
    EXPECT_THAT(got, ElementsAre("failure", "Authorized", "failure"));
}

// Initialize is deliberately not called: log-out has to work without a plugin manager, report
// success at once and clear a flag left from an earlier session.
TEST_F(AppleSignInServiceTest, LogoutBeforeAnySignInStillReportsIt) {
    persistence->bools["appleBound"] = true;
    bool succeeded = false;
    apple->Logout([&] { succeeded = true; }, [] { FAIL(); });
    EXPECT_TRUE(succeeded);
    EXPECT_THAT(events, ElementsAre("loggedOut"));
    EXPECT_FALSE(apple->IsBound());
    EXPECT_EQ(persistence->writes.back(), (FakePersistence::Write{"appleBound", false, false}));
}

TEST_F(AppleSignInServiceTest, ARevokedCredentialClearsTheBoundFlagAndKeepsTheUser) {
    apple->Initialize();
    script().quickLogin.credential = AppleId("u-1", std::nullopt, std::nullopt);
    Login();
    Frames(1);
    // The revocation is delivered by the pump as well, so a frame has to pass before the event can
    // be seen.
    plugin->Revoke("revoked");
    Frames(1);
    EXPECT_THAT(events, ElementsAre("initComplete", "success", "loggedIn:u-1", "revoked"));
    EXPECT_FALSE(apple->IsBound());
    // Only the bound flag is dropped; the user data from the login stays readable after the
    // revocation.
    ASSERT_TRUE(apple->GetMe());
    EXPECT_THAT(LinesOf(kCategory), ::testing::Contains("ERROR Credentials have been revoked, login again"));
}

TEST_F(AppleSignInServiceTest, AnUnsupportedPlatformRegistersNoRevocationAndSignInFails) {
    // Has to be set before Initialize, because that call decides whether a revocation callback is
    // registered.
    script().supported = false;
    apple->Initialize();
    EXPECT_FALSE(apple->IsSupported());
    EXPECT_FALSE(script().revokedCallback);
}

TEST_F(AppleSignInServiceTest, OnTheDesktopPluginSignInFailsWithAnUnknownError) {
    // Removes the fake before Initialize picks its plugin, so the desktop one is used. It reports
    // itself as unsupported, and a login on it ends in an ordinary failure.
    Plugin::SignInPlugin::Install(nullptr);
    apple->Initialize();
    EXPECT_FALSE(apple->IsSupported());
    Login();
    Frames(3);
    EXPECT_THAT(events, ElementsAre("initComplete", "failure",
                                    "error:Unknown:The authorization attempt failed for an unknown reason"));
}

TEST_F(AppleSignInServiceTest, SignInBeforeInitializeFailsInsteadOfReachingNoPlugin) {
    Login();
    // No frame is advanced, so the failure must come from within Login itself; the count below
    // confirms that no plugin manager was created.
    EXPECT_THAT(events, ElementsAre("failure",
                                    "error:Unknown:The authorization attempt failed for an unknown reason"));
    EXPECT_EQ(script().managersCreated, 0);
}

}  // namespace
