/*
 * Exercises FacebookService against an SDK fake, from construction through initialisation, login,
 * profile loading and app requests to log-out. Most tests prepare the fakes first, because the
 * app-tracking answer is read at construction and a session the SDK already holds is picked up
 * when initialisation completes. They then start the service, either with Boot or with separate
 * registration steps when they have to subscribe before Initialize. SDK answers are given by hand
 * through the Answer calls, so a test can look at the state between request and reply. Results are
 * read from callbacks, events, the stored bound flag and the log lines of the service's category.
 */
#include "framework/social/Facebook/FacebookService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "base/Hex.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/social/Facebook/AbstractLogin.h"
#include "framework/social/Facebook/FacebookToken.h"
#include "framework/social/Facebook/Requests/GetMe.h"
#include "framework/social/Facebook/Sdk/DesktopSocialSdk.h"
#include "framework/social/NetworkReachability.h"
#include "tests/framework/social/SocialFixture.h"

namespace {

using namespace SocialTest;
using Facebook::IFacebook;
using Facebook::LoginFailureReason;
using Status = Att::AppTrackingAuthorizationStatus;
using Strings = std::vector<std::string>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kCategory = "Facebook.FacebookService";

class FacebookServiceTest : public SocialFixture {};

// Construction: limited login from the app-tracking answer, and the permission filter.

struct ConstructionCase {
    const char* name;
    Status status;
    // Turns limited login off whatever the app-tracking answer says.
    bool disableLimitedLogin;
    // nullopt stands for a list that was not passed at all; the service then reports an empty
    // list.
    std::optional<Strings> read;
    std::optional<Strings> publish;
    bool limited;
    Strings expectedRead;
    Strings expectedPublish;
    // Warning texts without their level, in the order in which they have to be logged.
    Strings warnings;
};

std::ostream& operator<<(std::ostream& os, const ConstructionCase& c) {
    return os << c.name;
}

class FacebookConstructionTest : public FacebookServiceTest,
                                 public ::testing::WithParamInterface<ConstructionCase> {};

TEST_P(FacebookConstructionTest, ChoosesTheLoginAndFiltersThePermissions) {
    const ConstructionCase& c = GetParam();
    // Has to be set before registration, since the service reads the answer only while it is
    // constructed.
    coreCompliance->status = c.status;
    RegisterDependencies();
    ASSERT_TRUE(Register(c.read, c.publish, c.disableLimitedLogin));

    EXPECT_EQ(service->IsLimitedLoginActive(), c.limited);
    EXPECT_EQ(service->ReadPermissions(), c.expectedRead);
    EXPECT_EQ(service->PublishPermissions(), c.expectedPublish);
    Strings warnings;
    for (const std::string& line : LinesOf(kCategory)) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // Cutting five characters then removes "WARN " and leaves the message.
        if (line.rfind("WARN ", 0) == 0) {
            warnings.push_back(line.substr(5));
        }
    }
    // Compares the whole list, so an unexpected extra warning fails the test as well as a missing
    // one.
    EXPECT_EQ(warnings, c.warnings);
    const std::string chosen =
        c.limited ? "DEBUG Facebook will use Limited Login." : "DEBUG Facebook will use Standard Login.";
    EXPECT_THAT(LinesOf(kCategory), ::testing::Contains(chosen));
}

const Strings kBoth{"public_profile", "user_friends"};
const char* kFriendsRemoved =
    "user_friends permission removed from your requesting list due to limited login";

// Only Restricted and Denied lead to limited login, and the disable flag overrides even those.
// Limited login drops user_friends from the read list and publish_actions from the publish list,
// with one warning for each removal; email and gaming_profile stay. In the last case the warning
// for the read list comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, FacebookConstructionTest,
    ::testing::Values(
        ConstructionCase{
            "NotDetermined", Status::NotDetermined, false, kBoth, std::nullopt, false, kBoth, {}, {}},
        ConstructionCase{"Authorized", Status::Authorized, false, kBoth, std::nullopt, false, kBoth, {}, {}},
        ConstructionCase{"Restricted",
                         Status::Restricted,
                         false,
                         kBoth,
                         std::nullopt,
                         true,
                         {"public_profile"},
                         {},
                         {kFriendsRemoved}},
        ConstructionCase{"Denied",
                         Status::Denied,
                         false,
                         kBoth,
                         std::nullopt,
                         true,
                         {"public_profile"},
                         {},
                         {kFriendsRemoved}},
        ConstructionCase{
            "DeniedButDisabled", Status::Denied, true, kBoth, std::nullopt, false, kBoth, {}, {}},
        ConstructionCase{"NullLists", Status::Denied, false, std::nullopt, std::nullopt, true, {}, {}, {}},
        ConstructionCase{
            "PublishFiltered",
            Status::Denied,
            false,
            Strings{"email", "gaming_profile", "user_friends"},
            Strings{"publish_actions", "email"},
            true,
            {"email", "gaming_profile"},
            {"email"},
            {kFriendsRemoved,
             "publish_actions permission removed from your requesting list due to limited login"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookServiceTest, TheAppTrackingAnswerIsTakenOnceAtConstruction) {
    coreCompliance->status = Status::Denied;
    RegisterDependencies();
    ASSERT_TRUE(Register());
    // Changing the answer after construction must have no effect, so a running service cannot
    // switch its kind of login halfway.
    coreCompliance->status = Status::Authorized;
    EXPECT_TRUE(service->IsLimitedLoginActive());
}

TEST_F(FacebookServiceTest, ConstructionNeedsTheCoreComplianceService) {
    try {
        // Built directly, without registering any dependency, so the constructor's own lookup is
        // what fails. The exception text has to contain the code of the missing service.
        Service s(std::nullopt, std::nullopt, false);
        FAIL() << "constructed without the core compliance service";
    } catch (const Corvane::Framework::Core::Exceptions::ZVException& e) {
        EXPECT_THAT(e.what(), HasSubstr("60400003"));
    }
}

TEST_F(FacebookServiceTest, TheDetailedProfileFlagComesFromTheConfigurationStore) {
    auto& context = Corvane::Framework::Core::Context::Context::GetInstance();
    context.CreateContext("SocialNetworkService", false);
    // The flag must be in the store before Boot constructs the service, or the default query would
    // be used.
    ASSERT_TRUE(
        context.PutData("SocialNetworkService", "FacebookDetailedProfileFlag", ::Base::Value(true), true));
    LoggedIn({"public_profile"});
    Boot();

    EXPECT_TRUE(service->DetailedProfileFlag());
    // The SDK is already logged in, so Boot ends in a completed login, which requests the profile
    // straight away. The query of that one request shows that the flag took effect.
    ASSERT_EQ(sdk->graphCalls.size(), 1u);
    EXPECT_EQ(sdk->graphCalls[0].query, Facebook::Requests::GetMe::DetailedQuery);
}

// Start and the CCPA listener.

TEST_F(FacebookServiceTest, StartRegistersTheListenerOnceAndItSubscribesToCCPAChanges) {
    RegisterDependencies();
    ASSERT_TRUE(Register());
    EXPECT_TRUE(ServiceLocator::Instance().HasService<Listener>());
    // Exactly one handler, so starting the service must not subscribe the listener twice.
    EXPECT_EQ(compliance->ccpaHandlers.size(), 1u);

    // Destroying the listener has to take its handler off the compliance service again, which
    // would otherwise keep calling it.
    ListenerService()->Destroy();
    EXPECT_THAT(compliance->ccpaHandlers, IsEmpty());
}

TEST_F(FacebookServiceTest, StartKeepsAListenerRegisteredBefore) {
    RegisterDependencies();
    // Registers a listener before the social service starts. The start must then leave it in
    // place, and the single handler counted below shows that no second listener subscribed beside
    // it.
    auto own = std::make_shared<Listener>();
    (void)ServiceLocator::Instance().LoadServices(ServiceBatch().Add<Listener>(own));
    ASSERT_TRUE(Register());
    EXPECT_EQ(ListenerService(), own);
    EXPECT_EQ(compliance->ccpaHandlers.size(), 1u);
}

TEST_F(FacebookServiceTest, WithoutTheComplianceServiceTheSocialServiceStaysUnregistered) {
    RegisterDependencies(/*withCompliance=*/false);
    // The missing compliance service makes the start fail, and that failure has to stop the
    // registration instead of leaving a half-started service behind.
    EXPECT_FALSE(Register());
    EXPECT_FALSE(ServiceLocator::Instance().HasService<Listener>());
    EXPECT_THAT(AllLogText(),
                HasSubstr("Unable to initialize service Corvane.Framework.Services.SocialNetwork."
                          "Facebook.FacebookService"));
}

TEST_F(FacebookServiceTest, AListenerThatCannotStartLeavesTheLoginToLogTheMissingService) {
    // Makes the listener's subscription fail, so it never gets registered although the social
    // service itself does.
    compliance->failSubscription = true;
    RegisterDependencies();
    ASSERT_TRUE(Register());
    EXPECT_FALSE(ServiceLocator::Instance().HasService<Listener>());

    LoggedIn({"public_profile"});
    service->Initialize();
    // The bound flag is stored before the listener is looked up, so it survives the exception that
    // cuts off the later steps.
    EXPECT_TRUE(persistence->bools.at(Service::FacebookBoundKey));
    EXPECT_THAT(sdk->graphCalls, IsEmpty());  // the remaining steps are skipped
    bool logged = false;
    for (const std::string& line : LinesOf(kCategory)) {
        // Compares only the beginning of the line, up to the error code, so the wording after it
        // may change without breaking the test.
        logged |=
            line.rfind("ERROR Facebook Login Completed event got unexpected exception: [60400003]", 0) == 0;
    }
    EXPECT_TRUE(logged);
}

// Initialisation and its completion.

struct InitCase {
    const char* name;
    bool sdkLoggedIn;
    // Stored flag from an earlier session, which tells the service that the user had logged in
    // before.
    bool bound;
    bool reachable;
    // Number of login requests the service is expected to start on its own.
    std::size_t logins;
    // Whether the logged-in event is raised during Initialize.
    bool completed;
};

std::ostream& operator<<(std::ostream& os, const InitCase& c) {
    return os << c.name;
}

class FacebookInitTest : public FacebookServiceTest, public ::testing::WithParamInterface<InitCase> {};

// A session restored by the SDK completes as a login without a new request. Otherwise a request is
// started only if the user was bound before and the network is reachable.
TEST_P(FacebookInitTest, TheInitCompleteStepRestoresOrStartsALogin) {
    const InitCase& c = GetParam();
    if (c.sdkLoggedIn) {
        LoggedIn({"public_profile"});
    }
    persistence->bools[Service::FacebookBoundKey] = c.bound;
    Corvane::Framework::Services::SocialNetwork::NetworkReachability::SetQuery([&c] { return c.reachable; });
    int initCompletes = 0;
    int loggedIn = 0;
    RegisterDependencies();
    ASSERT_TRUE(Register());
    // Subscribed before Initialize, because the fake completes the initialisation inside that call
    // and a later handler would miss it.
    service->AddOnInitComplete([&](IFacebook&) { ++initCompletes; });
    service->AddOnLoggedIn([&](IFacebook&, const auto&) { ++loggedIn; });
    service->Initialize();

    EXPECT_EQ(initCompletes, 1);
    EXPECT_EQ(sdk->loginCalls.size(), c.logins);
    EXPECT_EQ(loggedIn, c.completed ? 1 : 0);
    const Strings lines = LinesOf(kCategory);
    EXPECT_THAT(lines, ::testing::Contains("DEBUG Init completed"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DEBUG User is not logged in"), c.sdkLoggedIn ? 0 : 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DEBUG Will login"), static_cast<long>(c.logins));
}

// BoundAndReachable starts one login but does not complete it, since nothing answers the request
// in this test. The remaining rows without a session lack either the bound flag or the network and
// start none.
INSTANTIATE_TEST_SUITE_P(Table, FacebookInitTest,
                         ::testing::Values(InitCase{"FreshInstall", false, false, true, 0, false},
                                           InitCase{"RestoredBySdk", true, false, true, 0, true},
                                           InitCase{"BoundAndReachable", false, true, true, 1, false},
                                           InitCase{"BoundWithoutNetwork", false, true, false, 0, false},
                                           InitCase{"NotBoundButReachable", false, false, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookServiceTest, TheAutomaticLoginCompletesAndRestoresTheBoundState) {
    persistence->bools[Service::FacebookBoundKey] = true;
    // Answers a login request on the spot: it first puts the SDK into the logged-in state and then
    // returns a result with neither error nor cancellation. In the other order the service would
    // see a user who is not logged in.
    sdk->loginResponder = [this](const Sdk::FakeSocialSdk::LoginCall&) -> std::optional<Sdk::LoginResult> {
        LoggedIn({"public_profile"});
        return Sdk::LoginResult{};
    };
    Boot(Strings{"public_profile"});
    ASSERT_EQ(sdk->loginCalls.size(), 1u);
    EXPECT_EQ(sdk->loginCalls[0].kind, Sdk::FakeSocialSdk::LoginKind::Read);
    EXPECT_EQ(sdk->loginCalls[0].permissions, Strings{"public_profile"});
    EXPECT_TRUE(service->IsLoggedIn());
    // Spells the storage key out instead of using the constant, so a changed key is noticed; it
    // would lose the state of existing installations.
    EXPECT_THAT(persistence->writes,
                ::testing::Contains(FakePersistence::Write{"facebookBound", true, false}));
}

TEST_F(FacebookServiceTest, InitCompleteWaitsForTheSdk) {
    // Holds the SDK's answer back until CompleteInit, which separates the request from its
    // completion.
    sdk->deferInit = true;
    int initCompletes = 0;
    RegisterDependencies();
    ASSERT_TRUE(Register());
    service->AddOnInitComplete([&](IFacebook& sender) {
        // Handlers receive the service through its interface, so the address is compared after
        // converting to the same type.
        EXPECT_EQ(&sender, static_cast<IFacebook*>(service.get()));
        ++initCompletes;
    });
    service->Initialize();
    EXPECT_EQ(initCompletes, 0);
    sdk->CompleteInit();
    EXPECT_EQ(initCompletes, 1);
}

TEST_F(FacebookServiceTest, OnTheDesktopSdkInitialisationCompletesWithoutLogin) {
    // Taking the fake away makes the service run on the desktop SDK, which completes the
    // initialisation but never has a user, token or id.
    Sdk::SocialSdk::Install(nullptr);
    int initCompletes = 0;
    RegisterDependencies();
    ASSERT_TRUE(Register());
    service->AddOnInitComplete([&](IFacebook&) { ++initCompletes; });
    service->Initialize();
    EXPECT_EQ(initCompletes, 1);
    EXPECT_FALSE(service->IsLoggedIn());
    EXPECT_FALSE(service->GetCurrentToken());
    EXPECT_FALSE(service->GetUserId());
}

// Login.

TEST_F(FacebookServiceTest, LoginBeforeInitialisationInitialisesAgainAndDropsTheCallbacks) {
    sdk->deferInit = true;
    // With the answer held back, Boot leaves the service requested but not initialised, which is
    // the state in which Login is tested.
    Boot();
    bool called = false;
    service->Login([&] { called = true; }, [&](LoginFailureReason) { called = true; });
    // One call comes from Boot and one from Login, which repeats the initialisation instead of
    // sending a login request.
    EXPECT_EQ(sdk->initCalls, 2);
    EXPECT_THAT(sdk->loginCalls, IsEmpty());
    EXPECT_THAT(LinesOf(kCategory), ::testing::Contains("DEBUG Not yet initialized. Will init again!"));
    sdk->CompleteInit();
    // Finishing the initialisation does not replay the earlier login, and neither of its callbacks
    // is ever run; a caller has to log in again.
    EXPECT_THAT(sdk->loginCalls, IsEmpty());
    EXPECT_FALSE(called);
}

struct ReasonCase {
    const char* name;
    bool cancelled;
    // An empty text still counts as an error; only nullopt means that there was none.
    std::optional<std::string> error;
    bool sdkLoggedIn;
    bool limited;
    std::optional<std::string> tokenNonce;  // "=" stands for the request's own nonce
    LoginFailureReason reason;
};

std::ostream& operator<<(std::ostream& os, const ReasonCase& c) {
    return os << c.name;
}

// Tests the choice of the reason as a plain function of its inputs, without a service or an SDK.
class FailureReasonTest : public ::testing::TestWithParam<ReasonCase> {};

// Several conditions may hold at once, so the order of the checks decides what the caller is told.
TEST_P(FailureReasonTest, TheFirstMatchingReasonWins) {
    const ReasonCase& c = GetParam();
    const std::string nonce = "0123456789abcdef0123456789abcdef";
    Sdk::LoginResult result;
    result.Cancelled = c.cancelled;
    result.Error = c.error;
    // Without a nonce in the case, the result carries no authentication token at all, which
    // differs from a token with a wrong nonce.
    if (c.tokenNonce) {
        result.AuthenticationToken = std::make_shared<const Sdk::AuthenticationToken>(
            Sdk::AuthenticationToken{"auth", *c.tokenNonce == "=" ? nonce : *c.tokenNonce});
    }
    EXPECT_EQ(Facebook::AbstractLogin::FailureReasonOf(result, c.limited, nonce, c.sdkLoggedIn), c.reason);
}

// The order is cancellation, error, not logged in, nonce. A result that is both cancelled and has
// the error "boom" gives UserCancelled, and a logged-out SDK hides a wrong nonce. Standard login
// ignores the nonce, while limited login rejects a missing token just as it does a foreign nonce.
INSTANTIATE_TEST_SUITE_P(
    Order, FailureReasonTest,
    ::testing::Values(ReasonCase{"CancelledBeforeError", true, "boom", false, true, std::nullopt,
                                 LoginFailureReason::UserCancelled},
                      ReasonCase{"ErrorBeforeLoggedOut", false, "boom", false, true, std::nullopt,
                                 LoginFailureReason::RequestError},
                      ReasonCase{"EmptyErrorTextIsAnError", false, "", true, false, std::nullopt,
                                 LoginFailureReason::RequestError},
                      ReasonCase{"LoggedOutBeforeNonce", false, std::nullopt, false, true, "other",
                                 LoginFailureReason::ApiNotLoggedIn},
                      ReasonCase{"StandardNeverChecksTheNonce", false, std::nullopt, true, false, "other",
                                 LoginFailureReason::None},
                      ReasonCase{"LimitedWithoutToken", false, std::nullopt, true, true, std::nullopt,
                                 LoginFailureReason::RequestNonceNotMatched},
                      ReasonCase{"LimitedWithOtherNonce", false, std::nullopt, true, true, "other",
                                 LoginFailureReason::RequestNonceNotMatched},
                      ReasonCase{"LimitedWithOwnNonce", false, std::nullopt, true, true, "=",
                                 LoginFailureReason::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookServiceTest, AFailedLoginReachesTheCallbackTheEventAndTheLog) {
    Boot();
    std::optional<LoginFailureReason> got;
    std::vector<std::pair<LoginFailureReason, std::optional<std::string>>> events;
    service->AddOnLoginFailed([&](IFacebook&, const Facebook::Events::FacebookLoginErrorEventArgs& args) {
        events.emplace_back(args.failureReason, args.errorMessage);
    });
    // Passing null for the success callback is allowed when the caller does not need it.
    service->Login(nullptr, [&](LoginFailureReason reason) { got = reason; });
    Sdk::LoginResult result;
    // Both a cancellation and an error text are set: the reason becomes UserCancelled, yet the
    // text "closed" still reaches the event and the log.
    result.Cancelled = true;
    result.Error = "closed";
    ASSERT_TRUE(sdk->AnswerLogin(result));

    EXPECT_EQ(got, LoginFailureReason::UserCancelled);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, LoginFailureReason::UserCancelled);
    EXPECT_EQ(events[0].second, "closed");
    EXPECT_THAT(LinesOf(kCategory),
                ::testing::Contains("WARN Facebook failed to log in. failure reason: UserCancelled. Has read "
                                    "permissions: NO. Error Message: closed"));
    // The failed login must not create the key at all, so the check is for its absence and not for
    // a false value.
    EXPECT_FALSE(persistence->bools.count(Service::FacebookBoundKey));
}

// Starts two limited logins before answering either. Each request has its own nonce, and an answer
// counts only if its token carries the nonce of the request it belongs to.
TEST_F(FacebookServiceTest, EveryLimitedLoginCarriesAFreshNonceAndOnlyItsOwnIsAccepted) {
    coreCompliance->status = Status::Denied;
    Boot();
    std::vector<std::string> outcomes;
    auto login = [&](const char* name) {
        // The name is captured by value because the callbacks run long after this lambda has
        // returned, when its parameter no longer exists.
        service->Login([&outcomes, name] { outcomes.push_back(std::string(name) + ":ok"); },
                       [&outcomes, name](LoginFailureReason r) {
                           outcomes.push_back(std::string(name) + ":" + std::string(::Base::EnumName(r)));
                       });
    };
    login("first");
    login("second");
    ASSERT_EQ(sdk->loginCalls.size(), 2u);
    const std::string first = sdk->loginCalls[0].nonce;
    const std::string second = sdk->loginCalls[1].nonce;
    for (const std::string& nonce : {first, second}) {
        // 32 lowercase hex digits stand for 16 bytes; decoding proves that no other characters are
        // in it.
        EXPECT_EQ(nonce.size(), 32u);
        EXPECT_TRUE(::Base::HexDecode(nonce).has_value());
        EXPECT_EQ(nonce, ::Base::ToLowerAscii(nonce));
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(sdk->loginCalls[0].kind, Sdk::FakeSocialSdk::LoginKind::Limited);
    EXPECT_EQ(sdk->loginCalls[0].tracking, Sdk::LoginTracking::Limited);

    // Without this both answers would end as ApiNotLoggedIn, which is checked before the nonce.
    sdk->loggedIn = true;
    Sdk::LoginResult replayed;  // the first request answered with the second one's token
    replayed.AuthenticationToken =
        std::make_shared<const Sdk::AuthenticationToken>(Sdk::AuthenticationToken{"auth", second});
    // Goes to the first request, which has been waiting longest, and is refused because the token
    // belongs to the second. The same token is then accepted by the second request.
    ASSERT_TRUE(sdk->AnswerLogin(replayed));
    Sdk::LoginResult own;
    own.AuthenticationToken =
        std::make_shared<const Sdk::AuthenticationToken>(Sdk::AuthenticationToken{"auth", second});
    ASSERT_TRUE(sdk->AnswerLogin(own));
    EXPECT_THAT(outcomes, ElementsAre("first:RequestNonceNotMatched", "second:ok"));
}

TEST_F(FacebookServiceTest, ASubscriberErrorInTheLoginCompletedStepIsLoggedAndSkipsTheRest) {
    Boot(Strings{"public_profile"});
    // The exception comes from a subscriber, not from the service; it must neither escape to the
    // SDK nor undo what was stored before the event.
    service->AddOnLoggedIn([](IFacebook&, const auto&) { throw std::runtime_error("subscriber broke"); });
    bool succeeded = false;
    service->Login([&] { succeeded = true; }, nullptr);
    // Called after Login, so the session exists only when the answer arrives and the earlier Boot
    // does not count as a login.
    LoggedIn({"public_profile"});
    ASSERT_TRUE(sdk->AnswerLogin(Sdk::LoginResult{}));

    EXPECT_TRUE(succeeded);
    // Together these checks fix the order: the success callback and the bound flag come before the
    // event, the CCPA step and the profile request after it. The exception therefore leaves the
    // first two done and the last two undone.
    EXPECT_TRUE(persistence->bools.at(Service::FacebookBoundKey));
    EXPECT_FALSE(persistence->bools.count(Listener::DbKeyCCPAInitialValueSent));
    EXPECT_THAT(sdk->graphCalls, IsEmpty());
    EXPECT_THAT(
        LinesOf(kCategory),
        ::testing::Contains("ERROR Facebook Login Completed event got unexpected exception: subscriber broke "
                            "(std.runtime_error:subscriber broke)"));
}

TEST_F(FacebookServiceTest, ASubscriberErrorInTheLoginFailedStepIsLoggedAndTheCallbackStillRuns) {
    Boot();
    service->AddOnLoginFailed([](IFacebook&, const auto&) { throw std::runtime_error("subscriber broke"); });
    std::optional<LoginFailureReason> got;
    service->Login(nullptr, [&](LoginFailureReason reason) { got = reason; });
    ASSERT_TRUE(sdk->AnswerLogin(Sdk::LoginResult{}));  // no error, but the SDK is not logged in
    // The failure callback gets its reason although a subscriber threw, so one faulty handler
    // cannot leave the caller waiting.
    EXPECT_EQ(got, LoginFailureReason::ApiNotLoggedIn);
    bool logged = false;
    for (const std::string& line : LinesOf(kCategory)) {
        logged |= line.rfind("ERROR Facebook Login Failed event got unexpected exception: subscriber broke",
                             0) == 0;
    }
    EXPECT_TRUE(logged);
}

// Log-out.

TEST_F(FacebookServiceTest, LogoutClearsTheBoundFlagWithoutFlush) {
    persistence->bools[Service::FacebookBoundKey] = true;
    Boot();
    int loggedOut = 0;
    bool succeeded = false;
    service->AddOnLoggedOut([&](IFacebook&) { ++loggedOut; });
    // A null failure callback is accepted here, as the log-out is expected to succeed.
    service->Logout([&] { succeeded = true; }, nullptr);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(loggedOut, 1);
    EXPECT_FALSE(service->IsBound());
    // Reads the last write, because earlier steps may have written the same key; the false value
    // has to be the final one.
    EXPECT_EQ(persistence->writes.back(), (FakePersistence::Write{"facebookBound", false, false}));
}

TEST_F(FacebookServiceTest, AFailedLogoutKeepsTheBoundFlagAndRaisesNothing) {
    persistence->bools[Service::FacebookBoundKey] = true;
    Boot();
    // Makes only the log-out itself throw; everything up to this point runs normally.
    sdk->logOutThrows = true;
    int loggedOut = 0;
    bool failed = false;
    bool succeeded = false;
    service->AddOnLoggedOut([&](IFacebook&) { ++loggedOut; });
    service->Logout([&] { succeeded = true; }, [&] { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(loggedOut, 0);
    // The flag must stay, since the user is still logged in at the SDK and the next start should
    // treat them as bound.
    EXPECT_TRUE(service->IsBound());
    EXPECT_THAT(LinesOf(kCategory),
                ::testing::Contains("ERROR Facebook logout call got unexpected exception: log-out failed "
                                    "(std.runtime_error:log-out failed)"));
}

// Profile and friends after a login.

TEST_F(FacebookServiceTest, ACompletedLoginLoadsTheProfileAndWithPermissionTheFriends) {
    // Both permissions are granted before the start, so Initialize alone leads to the profile
    // request and later to the one for friends.
    LoggedIn({"public_profile", "user_friends"});
    int selfLoads = 0;
    int friendLoads = 0;
    RegisterDependencies();
    ASSERT_TRUE(Register());
    service->AddOnSelfLoad([&](IFacebook&) { ++selfLoads; });
    service->AddOnFriendsLoad([&](IFacebook&) { ++friendLoads; });
    service->Initialize();

    // Only the profile is requested at first. The friends request is sent after the profile has
    // been answered, which is why the second call is checked further down.
    ASSERT_EQ(sdk->graphCalls.size(), 1u);
    EXPECT_EQ(sdk->graphCalls[0].query, "/me");
    // Asking for a friend before any list has arrived gives null and does not fail.
    EXPECT_EQ(service->GetFriend("f-1"), nullptr);
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, R"({"id":"me-1","name":"Me"})"}));
    EXPECT_EQ(selfLoads, 1);
    ASSERT_TRUE(service->GetMe());
    EXPECT_EQ(service->GetMe()->Id(), "me-1");
    // The raw data is the reply text itself, kept character for character beside the parsed
    // fields.
    EXPECT_EQ(service->GetMe()->RawData(), R"({"id":"me-1","name":"Me"})");

    ASSERT_EQ(sdk->graphCalls.size(), 2u);
    EXPECT_EQ(sdk->graphCalls[1].query, "me/friends");
    ASSERT_TRUE(sdk->AnswerGraph(
        {std::nullopt, R"({"data":[{"id":"f-1","name":"Ann"},{"id":"f-2","name":"Bob"}],"paging":{}})"}));
    EXPECT_EQ(friendLoads, 1);
    ASSERT_TRUE(service->GetFriends());
    EXPECT_EQ(service->GetFriends()->size(), 2u);
    ASSERT_TRUE(service->GetFriend("f-2"));
    EXPECT_EQ(service->GetFriend("f-2")->Name(), "Bob");
    // An id that is not in the loaded list gives null as well, the same as before loading.
    EXPECT_EQ(service->GetFriend("f-3"), nullptr);
}

TEST_F(FacebookServiceTest, WithoutTheFriendsPermissionOnlyTheProfileIsLoaded) {
    LoggedIn({"public_profile"});
    Boot();
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, R"({"id":"me-1","name":"Me"})"}));
    EXPECT_EQ(sdk->graphCalls.size(), 1u);
    // The list is absent and not merely empty, so a caller can tell "not loaded" from "no
    // friends".
    EXPECT_FALSE(service->GetFriends());
}

TEST_F(FacebookServiceTest, FailedLoadsAreLoggedAndRaised) {
    LoggedIn({"public_profile", "user_friends"});
    std::vector<std::optional<std::string>> selfFailures;
    std::vector<std::optional<std::string>> friendFailures;
    RegisterDependencies();
    ASSERT_TRUE(Register());
    service->AddOnSelfLoadFailed(
        [&](IFacebook&, const auto& args) { selfFailures.push_back(args.errorMessage); });
    service->AddOnFriendsLoadFailed(
        [&](IFacebook&, const auto& args) { friendFailures.push_back(args.errorMessage); });
    service->Initialize();
    // The first member is the error and the second the reply body, so this is a failed request.
    // The friends are not requested after it.
    ASSERT_TRUE(sdk->AnswerGraph({"graph down", ""}));
    EXPECT_THAT(selfFailures, ElementsAre("graph down"));
    EXPECT_THAT(LinesOf(kCategory),
                ::testing::Contains("WARN An error occurred while loading FB 'me' info: graph down"));

    // Starts over with the profile request, so two answers are needed before the friends can fail.
    service->RefreshFriends();
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, R"({"id":"me-1"})"}));
    // This is valid JSON of the wrong shape, a text where a list belongs. It has to be reported as
    // a failed load and not as an empty list of friends.
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, R"({"data":"none"})"}));
    // Fatal, because the following checks read element 0 and dereference its message.
    ASSERT_EQ(friendFailures.size(), 1u);
    EXPECT_THAT(*friendFailures[0], HasSubstr("Unexpected graph reply"));
    EXPECT_THAT(LinesOf(kCategory),
                ::testing::Contains("WARN An error occurred while fetching user friends info: " +
                                    *friendFailures[0]));
}

TEST_F(FacebookServiceTest, RefreshFriendsNeedsALoginWithThePublicProfile) {
    // Goes through three stages: no login, a login without public_profile, and one with it. The
    // first two only log and send no request, the third sends exactly one.
    Boot();
    service->RefreshFriends();
    EXPECT_THAT(LinesOf(kCategory),
                ::testing::Contains("WARN RefreshFriends() cannot be call before Login()."));
    LoggedIn({"email"});
    service->RefreshFriends();
    EXPECT_THAT(LinesOf(kCategory),
                ::testing::Contains("ERROR To get self information, Login() method must be initialized with "
                                    "'public_profile' permission."));
    // Checked after both refused attempts, so it covers the two of them together.
    EXPECT_THAT(sdk->graphCalls, IsEmpty());
    LoggedIn({"public_profile"});
    service->RefreshFriends();
    EXPECT_EQ(sdk->graphCalls.size(), 1u);
}

// Tokens, user id and permissions.

TEST_F(FacebookServiceTest, TokensAndUserIdFollowTheLoginKind) {
    Boot();
    EXPECT_EQ(service->GetCurrentToken(), nullptr);
    EXPECT_EQ(service->GetCurrentAccessToken(), std::nullopt);
    EXPECT_EQ(service->GetUserId(), std::nullopt);

    LoggedIn({"public_profile"});
    std::shared_ptr<Facebook::IFacebookToken> token = service->GetCurrentToken();
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->IsLimitedLoginAuthenticationToken());
    EXPECT_EQ(token->GetTokenString(), "tok-secret-1");
    // Compares pointers: the wrapper hands out the SDK's own token object, not a copy.
    EXPECT_EQ(token->GetTokenObject<Sdk::AccessToken>(), sdk->accessToken);
    // Asking for the other kind of token gives null instead of a wrong conversion, so callers can
    // test which kind they hold.
    EXPECT_EQ(token->GetTokenObject<Sdk::AuthenticationToken>(), nullptr);
    EXPECT_EQ(service->GetCurrentAccessToken(), "tok-secret-1");
    EXPECT_EQ(service->GetUserId(), "me-1");
}

TEST_F(FacebookServiceTest, UnderLimitedLoginTheTokenAndIdComeFromTheAuthenticationTokenAndProfile) {
    coreCompliance->status = Status::Restricted;
    Boot(Strings{"email"});
    // An access token is present, but limited login must ignore it: token, user id and permissions
    // all stay empty until the authentication token and the profile exist.
    sdk->accessToken = Token({"public_profile"});
    EXPECT_EQ(service->GetCurrentToken(), nullptr);
    EXPECT_EQ(service->GetUserId(), std::nullopt);
    EXPECT_FALSE(service->HasPermissions("public_profile"));

    sdk->authenticationToken =
        std::make_shared<const Sdk::AuthenticationToken>(Sdk::AuthenticationToken{"jwt", "n"});
    // Under limited login the user id comes from this profile, since the authentication token
    // holds only its text and the nonce.
    sdk->profile = std::make_shared<const Sdk::Profile>(Sdk::Profile{"lim-7", "Lim", {}, {}, {}, {}, {}});
    std::shared_ptr<Facebook::IFacebookToken> token = service->GetCurrentToken();
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->IsLimitedLoginAuthenticationToken());
    EXPECT_EQ(token->GetTokenString(), "jwt");
    EXPECT_EQ(token->GetTokenObject<Sdk::AccessToken>(), nullptr);
    EXPECT_EQ(service->GetCurrentAccessToken(), "jwt");
    EXPECT_EQ(service->GetUserId(), "lim-7");
    // Holds although only email was passed to Boot, so public_profile comes with a limited login
    // without being requested. Other permissions are judged by the requested list, as there is no
    // access token to list the granted ones.
    EXPECT_TRUE(service->HasPermissions("public_profile"));
    EXPECT_TRUE(service->HasPermissions("email"));          // asked for
    EXPECT_FALSE(service->HasPermissions("user_friends"));  // not asked for
}

TEST_F(FacebookServiceTest, UnderStandardLoginPermissionsComeFromTheAccessToken) {
    // user_friends is requested here but never granted, which shows that standard login goes by
    // the token and not by the requested list.
    Boot(Strings{"user_friends"});
    EXPECT_FALSE(service->HasPermissions("user_friends"));  // no token
    LoggedIn({"public_profile"});
    EXPECT_TRUE(service->HasPermissions("public_profile"));
    EXPECT_FALSE(service->HasPermissions("user_friends"));  // asked for, not granted
}

TEST_F(FacebookServiceTest, AUserIsSelfWhenItsIdIsTheRegisteredServicesUserId) {
    // No service is registered yet, so there is nobody to compare with; the call throws instead of
    // answering false.
    EXPECT_THROW((void)Facebook::FBUser("me-1", "Me").IsSelf(),
                 Corvane::Framework::Core::Exceptions::ZVException);
    Boot();
    EXPECT_FALSE(Facebook::FBUser("me-1", "Me").IsSelf());  // nobody logged in
    LoggedIn({});
    EXPECT_TRUE(Facebook::FBUser("me-1", "Me").IsSelf());
    // The longer id begins with the user's own id, which would expose a comparison of prefixes
    // only.
    EXPECT_FALSE(Facebook::FBUser("me-10", "Me").IsSelf());
}

// App requests.

TEST_F(FacebookServiceTest, AppRequestsPassTheirListsAndAnswerOneCallback) {
    Boot();
    std::vector<std::string> outcomes;
    // Sends one request that differs only in its payload, and records which callback ran. The
    // complete callback also records the number of recipients, for example "complete:2".
    auto send = [&](std::optional<nlohmann::ordered_json> payload) {
        service->SendAppRequest(
            "join me", Strings{"f-1"}, payload, std::vector<nlohmann::ordered_json>{"app_users"},
            std::nullopt,
            [&](const Strings& to) { outcomes.push_back("complete:" + std::to_string(to.size())); },
            [&] { outcomes.push_back("fail"); });
    };
    nlohmann::ordered_json payload;
    // Added in the order b, a. An ordered_json keeps this order, so the text sent must be
    // {"b":2,"a":1}; a plain json object would sort the keys.
    payload["b"] = 2;
    payload["a"] = 1;
    send(payload);
    ASSERT_EQ(sdk->appRequestCalls.size(), 1u);
    const auto& call = sdk->appRequestCalls[0];
    EXPECT_EQ(call.message, "join me");
    EXPECT_EQ(call.to, Strings{"f-1"});
    EXPECT_EQ(call.data, R"({"b":2,"a":1})");
    // Values that were not given stay unset in the SDK call and are not replaced by empty lists or
    // texts.
    EXPECT_FALSE(call.excludeIds);
    EXPECT_FALSE(call.maxRecipients);
    EXPECT_FALSE(call.title);
    ASSERT_TRUE(call.filters);
    EXPECT_EQ(call.filters->at(0), "app_users");

    Sdk::AppRequestResult ok;
    ok.To = {"f-1", "f-2"};
    ASSERT_TRUE(sdk->AnswerAppRequest(ok));

    send(std::nullopt);
    EXPECT_FALSE(sdk->appRequestCalls[1].data);
    // Copies the good result, recipients included, so the failure can only be caused by the
    // cancelled flag.
    Sdk::AppRequestResult cancelled = ok;
    cancelled.Cancelled = true;
    ASSERT_TRUE(sdk->AnswerAppRequest(cancelled));
    send(std::nullopt);
    Sdk::AppRequestResult failed = ok;
    failed.Error = "denied";
    ASSERT_TRUE(sdk->AnswerAppRequest(failed));
    send(std::nullopt);
    Sdk::AppRequestResult emptyError = ok;
    // Here an empty error text does not count as an error and the request completes, unlike in a
    // login result, where an empty text is still an error.
    emptyError.Error = "";
    ASSERT_TRUE(sdk->AnswerAppRequest(emptyError));
    send(std::nullopt);
    ASSERT_TRUE(sdk->AnswerAppRequest(Sdk::AppRequestResult{}));  // nobody chosen
    send(std::nullopt);
    // The SDK may also answer with no result at all, which has to end in the fail callback.
    ASSERT_TRUE(sdk->AnswerAppRequest(std::nullopt));
    // One entry for each of the six requests: the good result, cancelled, "denied", the empty
    // error text, no recipients and no result. No request may run both callbacks or none.
    EXPECT_THAT(outcomes, ElementsAre("complete:2", "fail", "fail", "complete:2", "fail", "fail"));
}

// Both callbacks throw, so each answer tests one of them: a result with a recipient reaches the
// complete callback, a missing result the fail callback.
TEST_F(FacebookServiceTest, AppRequestCallbackErrorsAreLoggedAtDebug) {
    Boot();
    auto send = [&] {
        service->SendAppRequest(
            "m", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            [](const Strings&) { throw std::runtime_error("complete broke"); },
            [] { throw std::runtime_error("fail broke"); });
    };
    send();
    Sdk::AppRequestResult ok;
    ok.To = {"f-1"};
    // The exception must stay inside the service, because the SDK that delivers the answer is not
    // prepared for errors of the caller.
    EXPECT_NO_THROW((void)sdk->AnswerAppRequest(ok));
    send();
    EXPECT_NO_THROW((void)sdk->AnswerAppRequest(std::nullopt));
    EXPECT_THAT(
        LinesOf(kCategory),
        ::testing::IsSupersetOf({"DEBUG AppRequest completed but callback got exception: complete broke",
                                 "DEBUG AppRequest failed and callback also got exception: fail broke"}));
}

// Events.

TEST_F(FacebookServiceTest, ScoreUpdatesRaiseTheEventForEachSubscriberUntilRemoved) {
    Boot();
    int a = 0;
    int b = 0;
    // Handlers are kept in named variables, because the same handler has to be passed again to
    // remove it.
    IFacebook::PlainHandler first = [&](IFacebook&) { ++a; };
    IFacebook::PlainHandler second = [&](IFacebook&) { ++b; };
    service->AddOnScoreUpdate(first);
    service->AddOnScoreUpdate(second);
    service->UpdateFBScore();
    // The second update reaches only the other handler, so a ends at 1 and b at 2.
    service->RemoveOnScoreUpdate(first);
    service->UpdateFBScore();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// Each thread adds two handlers and removes one of them again, in competition with the others.
// Lost additions and lost removals both change the final sum.
TEST_F(FacebookServiceTest, SubscribingFromManyThreadsLosesNoHandler) {
    Boot();
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::atomic<int> calls{0};
    // Sized before the threads start, so each thread appends only to its own inner vector and the
    // outer one never moves; no lock is needed.
    std::vector<std::vector<IFacebook::PlainHandler>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value, because the loop changes it while the threads are
        // already running.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                IFacebook::PlainHandler keep = [&](IFacebook&) { ++calls; };
                // Adds a million per call, so a single handler that was not removed stands out
                // clearly against the expected 1600.
                IFacebook::PlainHandler drop = [&](IFacebook&) { calls += 1000000; };
                service->AddOnLoggedOut(keep);
                service->AddOnLoggedOut(drop);
                service->RemoveOnLoggedOut(drop);
                kept[t].push_back(keep);
            }
        });
    }
    // All threads have to be finished before the event is raised, or handlers still being added
    // would be missed and the count would vary.
    for (std::thread& thread : threads) {
        thread.join();
    }
    service->Logout();
    // 8 threads with 200 kept handlers each give 1600 calls, one for each handler.
    EXPECT_EQ(calls.load(), kThreads * kPerThread);
}

}  // namespace
