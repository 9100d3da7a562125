// The consent checks of the first start, end to end: the game's real services through the
// framework's four tiers, with the consent backend on a loopback server.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/ComplianceService.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Infra/DefaultApplicationInfo.h"
#include "game/rules/Services/GameServices.h"
#include "tests/framework/consent/ConsentTestSupport.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace Compliance = Corvane::Framework::Services::Compliance;
using Compliance::ComplianceService;
using Compliance::UI::DialogType;
using GameTestSupport::GameHarness;
using Json = nlohmann::json;
using Keys = ComplianceService::Keys;

// Replaces only the locale of the default application info. The locale decides which dialogs a
// first start shows: with "en_US" the notice comes alone, with "de_DE" or "fr_FR" the consent
// question follows it.
class LocaleInfo final : public Corvane::Framework::Core::Infra::DefaultApplicationInfo {
public:
    explicit LocaleInfo(std::string locale) : locale_(std::move(locale)) {}
    std::string CurrentLocale() const override { return locale_; }

private:
    std::string locale_;
};

// How the backend answers.
enum class Backend { Signed, Status500, Garbage, Stall };

// The consent backend: signed answers (or the chosen failure) to every "/v2/..." request, each
// request's path recorded by the server.
class ConsentServer {
public:
    // The handler is registered before the server starts, and the origin is set last because the
    // server's URL is taken once it runs. The secret has to be the one the client checks with, so
    // that Signed answers are accepted.
    ConsentServer(Backend mode, std::string secret) : secret_(std::move(secret)) {
        server_.Post(R"(/v2/.*)", [this, mode](const httplib::Request& req, httplib::Response& res) {
            if (mode == Backend::Status500) {
                res.status = 500;
                res.set_content(R"({"status":"error","errorCode":10002,"errorMessage":"down"})",
                                "application/json");
                return;
            }
            if (mode == Backend::Garbage) {
                // The length is given because the text begins with a zero byte; built from the
                // bare literal, the string would be empty instead of five bytes long.
                res.set_content(std::string("\x00\xff<{[", 5), "application/json");
                return;
            }
            if (mode == Backend::Stall) {
                (void)server_.Hold(std::chrono::seconds(60));  // released when the server stops
                res.set_content("{}", "application/json");
                return;
            }
            // Parsing with exceptions off turns a malformed body into a value that is no object,
            // which is then answered as if it were an empty object instead of throwing inside the
            // handler.
            const Json body = Json::parse(req.body, nullptr, false);
            Json answer;
            // The legal request gets an answer of its own form: an empty version, signed over a
            // dash followed by the secret, so a secret "abc" signs "-abc".
            if (req.path == "/v2/legal/amended") {
                answer = {
                    {"status", "ok"}, {"version", ""}, {"header", ConsentTest::Signature("-" + secret_)}};
            } else {
                answer = ConsentTest::SignedUserData(body.is_object() ? body : Json::object(), 1700000500,
                                                     secret_);
            }
            res.set_content(answer.dump(), "application/json");
        });
        server_.Start();
        Compliance::Adapters::CorvaneComplianceAdapter::ApiOrigin(server_.Url(""));
    }
    // The handler uses secret_ and server_ from the server's own threads, so the server stops
    // before either member is destroyed. Stopping also releases a request held by Stall, which
    // would otherwise wait out its 60 seconds.
    ~ConsentServer() {
        server_.Stop();
        Compliance::Adapters::CorvaneComplianceAdapter::ApiOrigin(std::string());
    }
    // The paths asked for, sorted: replies that send the next request may overlap.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const TestSupport::RecordedRequest& r : server_.Requests()) {
            paths.push_back(r.target);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

private:
    std::string secret_;
    TestSupport::LoopbackServer server_;
};

// One start of the game in the data folder, with the compliance canvas, the device's locale and
// the backend chosen.
class Start {
public:
    // The data path, locale, web backend, reachability and canvas templates are set before Boot,
    // so that start-up already runs with them. The server has to come after Boot, since it signs
    // with the secret that start-up stores in the context.
    Start(const std::filesystem::path& folder, const std::string& locale, Backend mode, bool online = true) {
        Engine::Application::SetDataPath(folder.string());
        Corvane::Framework::Core::Infra::ApplicationInfo::SetPlatformCreator(
            [locale] { return std::make_unique<LocaleInfo>(locale); });
        Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
        Engine::Application::internetReachability(
            online ? Engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : Engine::NetworkReachability::NotReachable);
        Compliance::UI::ComplianceCanvas::RegisterTemplates();
        game.Boot();
        // The signing secret as start-up put it where the consent client reads it.
        const Base::Value secret = Corvane::Framework::Core::Context::Context::GetInstance().GetData(
            "GDPRClientService", "HashSecretCode");
        // TryGet gives null when the context holds no string under that key; the server then signs
        // with an empty secret rather than the constructor dereferencing null.
        const std::string* text = secret.TryGet<std::string>();
        server.emplace(mode, text ? *text : std::string());
    }
    // This body runs before the members are destroyed, so the game goes down with the server
    // stopped and the web backend removed. The data path and the reachability stay as they were,
    // and the next Start sets both again.
    ~Start() {
        server.reset();
        Engine::WebBackend::Install(nullptr);
        Corvane::Framework::Core::Infra::ApplicationInfo::SetPlatformCreator(nullptr);
    }

    // Null until start-up has registered the compliance service, and also when the registered
    // service is of another class, so callers that poll from the first frame must allow for it.
    ComplianceService* Service() {
        if (!GameServices::Has<Compliance::IComplianceService>()) {
            return nullptr;
        }
        return dynamic_cast<ComplianceService*>(GameServices::ComplianceService().get());
    }
    // None stands for no service yet, no controller yet or no open dialog. It therefore does not
    // prove that the dialogs are over, and waits have to look at the game's started state as well.
    DialogType Current() {
        ComplianceService* service = Service();
        auto* controller = service ? service->GetDialogController() : nullptr;
        return controller ? controller->CurrentDialogType() : DialogType::None;
    }
    // Steps frames, with real time passing for the loopback replies, until done holds.
    template <class Done>
    [[nodiscard]] bool Until(Done done, int maxFrames = 3000) {
        // The condition is checked before each step and once more after the last. With the pause
        // of 2 ms a frame, the default 3000 frames allow at least 6 seconds for replies, while a
        // limit of 20 allows only about 40 ms plus the frames' own time.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            game.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Answers the boot's dialogs: the notice accepted, the consent given or refused.
    void Answer(bool allow) {
        // Outside the EEA the rounds are notice, then started; inside it they are notice, consent,
        // then started. Four rounds therefore leave one spare, and the limit stops a dialog that
        // keeps coming back from looping forever. A failed ASSERT leaves only this helper, so
        // callers check started() themselves.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Until([this] { return Current() != DialogType::None || game.started(); }));
            if (Current() == DialogType::Notice) {
                Service()->GetDialogController()->HideDialogWithTermsOfServiceResult(true);
            } else if (Current() == DialogType::GDPRConsent) {
                Service()->GetDialogController()->HideDialogWithConsentResult(allow);
            } else {
                // Reached when the game has started with no dialog open, or when a dialog of
                // another type is showing, which is left unanswered.
                return;
            }
            shown.push_back(i);
        }
    }
    // A key that was never written reads as false, the same as one stored as false.
    bool Flag(const std::string& key) { return game.db().GetBool(key, false); }

    GameHarness game;
    std::optional<ConsentServer> server;
    std::vector<int> shown;
};

class ComplianceStartUpTest : public ::testing::Test {
protected:
    TestSupport::TempDir folder;
};

TEST_F(ComplianceStartUpTest, AFirstStartOutsideTheEeaShowsTheNoticeThenBootsAndSendsTheAcceptance) {
    Start start(folder.Path(), "en_US", Backend::Signed);
    ASSERT_TRUE(start.Until([&] { return start.Current() == DialogType::Notice; }, 20));
    // Twenty further frames without an answer show that the boot is really held by the dialog and
    // not just slow to finish.
    start.game.Step(20);
    EXPECT_FALSE(start.game.started()) << "the game waits for the notice";
    EXPECT_EQ(start.Current(), DialogType::Notice);
    start.Service()->GetDialogController()->HideDialogWithTermsOfServiceResult(true);
    ASSERT_TRUE(start.Until([&] { return start.game.started(); }, 20));
    // This flag depends on the server's reply, so the wait uses the long default limit, unlike the
    // 20 frames given to the local steps above.
    ASSERT_TRUE(start.Until([&] { return start.Flag(Keys::LegalVersionSyncedOnce); }));
    EXPECT_TRUE(start.Flag(Keys::TermsOfServicesStatusSynced));
    // The list is sorted, so it proves which requests came and that none was repeated, but not
    // their order.
    EXPECT_EQ(start.server->Paths(), (std::vector<std::string>{"/v2/accept", "/v2/legal/amended"}));
    EXPECT_FALSE(start.game.db().HasKey(Keys::ConsentStatus)) << "no consent is asked outside the EEA";
}

TEST_F(ComplianceStartUpTest, AFirstStartInTheEeaAsksForConsentAfterTheNoticeAndAReturningPlayerSeesNothing) {
    {
        Start start(folder.Path(), "de_DE", Backend::Signed);
        ASSERT_TRUE(start.Until([&] { return start.Current() == DialogType::Notice; }, 20));
        start.Service()->GetDialogController()->HideDialogWithTermsOfServiceResult(true);
        // No frame is stepped in between: accepting the notice opens the consent dialog within the
        // same call.
        EXPECT_EQ(start.Current(), DialogType::GDPRConsent);
        start.Service()->GetDialogController()->HideDialogWithConsentResult(true);
        ASSERT_TRUE(start.Until([&] { return start.game.started(); }, 20));
        ASSERT_TRUE(start.Until([&] { return start.Flag(Keys::ConsentStatusSynced); }));
        EXPECT_EQ(start.server->Paths(),
                  (std::vector<std::string>{"/v2/accept", "/v2/consent/accept", "/v2/legal/amended"}));
        // The next start shares only the folder with this one, so the answers have to be on disk
        // before the block ends. The block also destroys the first Start before the second one
        // sets the same global hooks.
        start.game.db().PersistData();
        EXPECT_TRUE(Engine::PlayerPrefs::Save());
    }
    Start again(folder.Path(), "de_DE", Backend::Signed);
    ASSERT_TRUE(again.Until([&] { return again.game.started(); }, 20));
    EXPECT_EQ(again.Current(), DialogType::None) << "a returning player sees no dialog";
    again.game.Step(10);
    // The default of -1 separates a missing key from a stored answer; 1 is the consent given in
    // the first start.
    EXPECT_EQ(again.game.db().GetInt(Keys::ConsentStatus, -1), 1);
}

TEST_F(ComplianceStartUpTest, OfflineOrWithAFailingBackendTheBootCompletesAndALaterBootSyncs) {
    // Each failure mode gets a folder of its own, so the answers saved under one mode cannot spare
    // the next one its dialogs.
    for (Backend mode : {Backend::Status500, Backend::Garbage, Backend::Stall}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TestSupport::TempDir data;
        {
            Start start(data.Path(), "fr_FR", mode);
            start.Answer(false);
            ASSERT_TRUE(start.Until([&] { return start.game.started(); }, 20));
            // Waits until a request has actually reached the server. Without it, the flags checked
            // below could be false merely because nothing had been sent yet.
            ASSERT_TRUE(start.Until([&] { return !start.server->Paths().empty(); }));
            // Gives the client frames in which to handle the bad reply, or to go on waiting in the
            // Stall case, before the flags are checked.
            start.game.Step(30);
            EXPECT_FALSE(start.Flag(Keys::TermsOfServicesStatusSynced));
            EXPECT_FALSE(start.Flag(Keys::ConsentStatusSynced));
            start.game.db().PersistData();
            EXPECT_TRUE(Engine::PlayerPrefs::Save());
        }
        // No dialog is answered here: reaching started() shows that the answers were kept although
        // the backend failed, and the signed server now receives them.
        Start later(data.Path(), "fr_FR", Backend::Signed);
        ASSERT_TRUE(later.Until([&] { return later.game.started(); }, 20));
        ASSERT_TRUE(later.Until([&] { return later.Flag(Keys::ConsentStatusSynced); }));
        EXPECT_TRUE(later.Flag(Keys::TermsOfServicesStatusSynced));
        // The server is new with each Start, so these are the later boot's requests alone. The
        // refusal given in the first start goes out as "deny".
        EXPECT_EQ(later.server->Paths(),
                  (std::vector<std::string>{"/v2/accept", "/v2/consent/deny", "/v2/legal/amended"}));
    }
    // The server would answer properly, but the device reports no network, so an empty request
    // list shows that the client did not even try.
    Start offline(folder.Path(), "fr_FR", Backend::Signed, false);
    offline.Answer(true);
    ASSERT_TRUE(offline.Until([&] { return offline.game.started(); }, 20));
    offline.game.Step(30);
    EXPECT_TRUE(offline.server->Paths().empty());
    EXPECT_FALSE(offline.Flag(Keys::TermsOfServicesStatusSynced));
}

}  // namespace
