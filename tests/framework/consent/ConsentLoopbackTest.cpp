/*
 * Runs the compliance adapter over real HTTP against a local server that acts as the consent
 * backend. The server recomputes the signature of each request from its body and signs its
 * answers, so no expected header is spelled out. Each test sets up its routes, starts the server,
 * points the adapter's origin at it and then makes the adapter, which reads the secret at that
 * moment. Handlers from an Outcome count the answers while the test steps frames until they have
 * come. The tests cover accepted answers, a wrong secret, altered answers, transport failures and
 * a missing address.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "tests/framework/consent/ConsentTestSupport.h"
#include "tests/framework/instruments/InstrumentsTestSupport.h"

namespace ConsentLoopbackTests {

using namespace Corvane::Framework::Services::Compliance::Adapters;
using ConsentTest::kSecret;
using Corvane::Framework::Core::Network::Http::HttpError;
using Corvane::Framework::Core::Network::Rest::Response::RestBaseResponse;
using Corvane::Framework::Core::Network::Rest::Response::RestErrorResponse;
using Json = nlohmann::json;

// The time placed in the signed answers; one of the altered answers moves it by one second.
constexpr std::int64_t kReplyTime = 1700000500;

// The user is a parameter so that requests sent side by side differ in their signed text.
template <class R>
R Filled(const std::string& userId) {
    R request;
    request.appId = "app";
    request.appVersion = "1.2";
    request.userId = userId;
    request.platform = "android";
    request.sdkVersion = "4.0.0";
    request.language = "en";
    return request;
}

// Collects the answers of one or more operations. Its handlers keep a pointer to the object, so it
// must neither move nor be destroyed while an answer may still come.
struct Outcome {
    int ok = 0;
    std::vector<RestErrorResponse> errors;
    std::vector<std::string> texts;
    int Calls() const { return ok + static_cast<int>(errors.size()); }
    IComplianceAdapter::SuccessHandler Success() {
        return [this](const RestBaseResponse&, const std::string& text) {
            ++ok;
            texts.push_back(text);
        };
    }
    IComplianceAdapter::ErrorHandler Error() {
        return [this](const RestErrorResponse& e, const std::string& text) {
            errors.push_back(e);
            texts.push_back(text);
        };
    }
};

// The consent backend as the tests need it: every request's signature is recomputed with the
// test secret (a wrong one is answered 401), and the answer is signed in its turn.
class ConsentLoopbackTest : public ClientTest::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        // Stored before any adapter exists, because the constructor reads it. A test that wants
        // another secret replaces it before making its adapter.
        ConsentTest::PutSecret(std::string(kSecret));
    }

    // Routes "/v2/..." of the signing backend; `change` may alter each answer after signing.
    void SigningBackend(std::function<void(Json&)> change = nullptr) {
        server.Post(R"(/v2/.*)", [this, change](const httplib::Request& req, httplib::Response& res) {
            // With false as the last argument a body that is not JSON gives a discarded value
            // instead of an exception, and the check below then refuses it.
            const Json body = Json::parse(req.body, nullptr, false);
            // The object check has to come first, since value() throws on anything but an object.
            // A missing header reads as "" and does not match either.
            if (!body.is_object() ||
                body.value("header", "") != ConsentTest::RequestSignature(body, kSecret)) {
                ++refused;
                res.status = 401;
                // This error record is what lets a test tell a refused signature from other
                // failures: its code 10006 and message must arrive at the error handler.
                res.set_content(R"({"status":"error","errorCode":10006,"errorMessage":"bad signature"})",
                                "application/json");
                return;
            }
            Json answer;
            if (req.path == "/v2/get-text") {
                answer = {{"responseTimestamp", kReplyTime},
                          {"status", "ok"},
                          {"language", "en"},
                          {"textKey", "tos"},
                          {"textValue", "Terms"}};
                // The joined text is "en-tos-Terms-1700000500-" followed by the secret.
                answer["header"] =
                    ConsentTest::Signature("en-tos-Terms-" + std::to_string(kReplyTime) + "-" + kSecret);
            } else if (req.path == "/v2/get-language-content") {
                // Carries neither status nor header, as language content is accepted unsigned.
                answer = {{"language", "en"}, {"languageText", {{"title", "Privacy"}}}};
            } else if (req.path == "/v2/legal/amended") {
                answer = {
                    {"status", "ok"}, {"version", "3"}, {"header", ConsentTest::Signature("3-" + kSecret)}};
            } else {
                // The other ten operations are answered with signed user data made from the
                // request's own body.
                answer = ConsentTest::SignedUserData(body, kReplyTime, kSecret);
            }
            if (change) {
                change(answer);
            }
            res.set_content(answer.dump(), "application/json");
        });
    }

    // Counted on the server's threads and read on the test's thread, hence atomic.
    std::atomic<int> refused{0};
};

TEST_F(ConsentLoopbackTest, EveryOperationIsSignedAndItsSignedAnswerAccepted) {
    SigningBackend();
    server.Start();
    CorvaneComplianceAdapter::ApiOrigin(Base());
    CorvaneComplianceAdapter adapter;
    // One Outcome is shared by all thirteen operations, which are in flight together, so the
    // checks below look at totals and not at the order of the answers.
    Outcome outcome;
    using namespace Request;
    adapter.AcceptToS(Filled<AcceptToSRequest>("u1"), outcome.Success(), outcome.Error());
    adapter.AcceptConsent(Filled<AcceptConsentRequest>("u2"), outcome.Success(), outcome.Error());
    adapter.DenyConsent(Filled<DenyConsentRequest>("u3"), outcome.Success(), outcome.Error());
    adapter.AcceptCCPA(Filled<CCPAStatusRequest>("u4"), outcome.Success(), outcome.Error());
    adapter.DenyCCPA(Filled<CCPAStatusRequest>("u5"), outcome.Success(), outcome.Error());
    adapter.DenyCCPAAttributionSdk(Filled<CCPAStatusAttributionSdkRequest>("u6"), outcome.Success(),
                                   outcome.Error());
    adapter.ShowPersonalDataRequest(Filled<ShowPersonalDataRequestRequest>("u7"), outcome.Success(),
                                    outcome.Error());
    adapter.VerifyEmailForShowPersonalData(Filled<VerifyEmailForShowPersonalDataRequest>("u8"),
                                           outcome.Success(), outcome.Error());
    DeletePersonalDataRequestRequest deletion = Filled<DeletePersonalDataRequestRequest>("u9");
    deletion.language.reset();  // signed over an empty language
    adapter.DeletePersonalDataRequest(deletion, outcome.Success(), outcome.Error());
    adapter.GetTextRequest(Filled<GetTextRequest>("u10"), outcome.Success(), outcome.Error());
    adapter.GetLanguageContentRequest(Filled<GetLanguageContentRequest>("u11"), outcome.Success(),
                                      outcome.Error());
    adapter.GetUserData(Filled<GetUserDataRequest>("u12"), outcome.Success(), outcome.Error());
    adapter.GetLastAmendedLegal(Filled<GetLastAmendedLegalRequest>("u13"), outcome.Success(),
                                outcome.Error());
    StepUntil([&] { return outcome.Calls() >= 13; });
    // More frames after the thirteenth answer let a repeated callback show: it would raise the
    // count to 14.
    Frames(5);
    EXPECT_EQ(outcome.ok, 13);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(server.RequestCount(), 13u);
    // Neither the secret nor a signature shows in the log.
    EXPECT_FALSE(Logged(kSecret));
    for (const TestSupport::RecordedRequest& request : server.Requests()) {
        // The signatures are looked for above debug level only, while the check for the secret is
        // made without that limit.
        const std::string header = Json::parse(request.body)["header"];
        EXPECT_FALSE(LoggedAboveDebug(header));
    }
}

TEST_F(ConsentLoopbackTest, ARequestSignedWithAnotherSecretIsRefusedByTheBackend) {
    SigningBackend();
    server.Start();
    CorvaneComplianceAdapter::ApiOrigin(Base());
    // Replaces the secret from SetUp before the adapter is made. The server keeps comparing with
    // kSecret, so the two signatures differ.
    ConsentTest::PutSecret(std::string("WrongSecretWrongSecretWrongSecre"));
    CorvaneComplianceAdapter adapter;
    Outcome outcome;
    adapter.GetUserData(Filled<Request::GetUserDataRequest>("u1"), outcome.Success(), outcome.Error());
    StepUntil([&] { return outcome.Calls() > 0; });
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(outcome.errors[0].errorCode, 10006);
    EXPECT_EQ(outcome.errors[0].errorMessage, "bad signature");
    EXPECT_EQ(outcome.errors[0].errorType, HttpError::Client);
}

TEST_F(ConsentLoopbackTest, AlteredAnswersAreRefused) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    };
    // Each change is made after signing. The first puts in a signature of another text; the others
    // keep the header and alter a value it covers, such as the time from 1700000500 to 1700000501.
    const std::vector<Case> cases = {
        {"header", [](Json& j) { j["header"] = ConsentTest::Signature("something else"); }},
        {"user data", [](Json& j) { j["userdata"]["userId"] = "someone else"; }},
        {"time", [](Json& j) { j["responseTimestamp"] = kReplyTime + 1; }},
    };
    // Each case gets its own path prefix, so all routes can be set before the server starts. The
    // handler holds a copy of the change and does not depend on the loop variable.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        server.Post("/c" + std::to_string(i) + R"(/v2/.*)",
                    [change = cases[i].change](const httplib::Request& req, httplib::Response& res) {
                        Json answer = ConsentTest::SignedUserData(Json::parse(req.body), kReplyTime, kSecret);
                        change(answer);
                        res.set_content(answer.dump(), "application/json");
                    });
    }
    server.Start();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The prefix becomes part of the origin: for the second case the request goes to
        // "/c1/v2/consent/accept". A new adapter is made for each origin.
        CorvaneComplianceAdapter::ApiOrigin(Base() + "/c" + std::to_string(i));
        CorvaneComplianceAdapter adapter;
        Outcome outcome;
        adapter.AcceptConsent(Filled<Request::AcceptConsentRequest>("u1"), outcome.Success(),
                              outcome.Error());
        StepUntil([&] { return outcome.Calls() > 0; });
        // Further frames make sure that a refused answer is reported once and not also as a
        // success.
        Frames(5);
        ASSERT_EQ(outcome.Calls(), 1);
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0].errorCode, 10000);
        EXPECT_EQ(outcome.errors[0].errorMessage, outcome.texts[0]);  // the body
    }
}

TEST_F(ConsentLoopbackTest, EveryFailureEndsInOneErrorCallback) {
    const std::vector<ClientTest::BadAnswer> bad = ClientTest::BadAnswers(server);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        server.Post("/bad" + std::to_string(i) + R"(/v2/.*)", bad[i].handler);
    }
    server.Start();
    struct Case {
        std::string name;
        std::string origin;
        std::int32_t code;
        HttpError type;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        // Of the bad answers, this is the one with a readable error record, so its code 10002 and
        // type Client are expected; the rest give 10000 and Unknown. The row is found by its name,
        // which must match the text in the helper exactly.
        const bool record = std::string(bad[i].name) == "http 500 with a JSON error";
        cases.push_back({bad[i].name, Base() + "/bad" + std::to_string(i), record ? 10002 : 10000,
                         record ? HttpError::Client : HttpError::Unknown});
    }
    // Covers the case where no server answers at all, so the failure comes from the connection
    // itself.
    cases.push_back({"refused connection", RefusedBase(), 10000, HttpError::Unknown});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CorvaneComplianceAdapter::ApiOrigin(c.origin);
        // Time-outs of one second, so that the stall ends soon.
        CorvaneComplianceAdapter adapter(1.0f, 1.0f);
        // The two operations have separate outcomes, so that two errors from one cannot hide a
        // missing answer from the other.
        Outcome user;
        Outcome legal;
        adapter.GetUserData(Filled<Request::GetUserDataRequest>("u1"), user.Success(), user.Error());
        adapter.GetLastAmendedLegal(Filled<Request::GetLastAmendedLegalRequest>("u1"), legal.Success(),
                                    legal.Error());
        // Waits for both answers, as either operation may finish first.
        StepUntil([&] { return user.Calls() > 0 && legal.Calls() > 0; });
        Frames(5);
        for (const Outcome* o : {&user, &legal}) {
            ASSERT_EQ(o->Calls(), 1);
            ASSERT_EQ(o->errors.size(), 1u);
            EXPECT_EQ(o->errors[0].errorCode, c.code);
            EXPECT_EQ(o->errors[0].errorType, c.type);
            // The message is optional, so its presence is tested before its content.
            EXPECT_TRUE(o->errors[0].errorMessage && !o->errors[0].errorMessage->empty());
        }
    }
    // After all the failures, time-outs included, no request may be left open in the backend.
    EXPECT_EQ(backend->InFlight(), 0u);
}

TEST_F(ConsentLoopbackTest, WithoutABaseAddressARequestFailsAtOnce) {
    CorvaneComplianceAdapter adapter;  // no origin set: the URL is the bare path
    Outcome outcome;
    adapter.AcceptToS(Filled<Request::AcceptToSRequest>("u1"), outcome.Success(), outcome.Error());
    // The error is held back even though the request cannot go out: nothing arrives inside the
    // call, and it is delivered in one of the frames stepped next.
    EXPECT_EQ(outcome.Calls(), 0);
    Frames(3);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.errors[0].errorCode, 10000);
}

}  // namespace ConsentLoopbackTests
