/*
 * Boots the whole analytics service against a loopback server and checks which records arrive, in
 * which order and with which contents. Relaunch plays a new start of the application, while
 * SetClock and the player's Pause stand for time passing and for leaving and returning to the
 * game. The client is held statically in ZVA and the stored files outlive a relaunch, so what a
 * launch sends depends on the launches before it in the same test. Tests wait for the records of
 * the launch before they act, so that later uploads can be told by their index.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/analytics/AttributionSdkEvents.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "tests/framework/analytics/ServiceFixture.h"

namespace {

using namespace AnalyticsTest;
using Analytics::AnalyticsService;
using Analytics::AnalyticsTextMap;
using SDK::ZVA;
using ::testing::ElementsAre;

// The clock's start in seconds; the tests set later times as offsets from it.
constexpr std::int64_t kStart = 1760000000;

// Keeps the map's own order, so the ElementsAre checks below cover the order of the keys as well
// as their presence.
std::vector<std::string> Keys(const SDK::TextMap& map) {
    return map.keys();
}

class ClientTest : public ServiceFixture {
protected:
    // The clock and the server have to be ready before Relaunch, since booting already builds and
    // uploads records. The service itself is not booted here, so a test can change settings or
    // answers first.
    void SetUp() override {
        ServiceFixture::SetUp();
        SetClock(kStart);
        StartServer();
    }

    // A new launch of the application: the client and its store are forgotten, the service
    // boots again.
    std::shared_ptr<AnalyticsService> Relaunch() {
        // There is no service before a test's first call, which is therefore the first launch of
        // an installation.
        if (service) {
            service->Destroy();
        }
        ZVA::Forget();
        service = BootDefault();
        return service;
    }
    // The number is the total since the test began, not an increase: 3 after a first launch, 5
    // after a relaunch. The empty buffer is required too, so no record is still waiting when the
    // test reads the results.
    bool WaitForUploads(std::size_t n) {
        return StepUntil([&] { return Uploads() >= n && !ZVA::HasPendingEvents(); });
    }

    std::shared_ptr<AnalyticsService> service;
};

TEST_F(ClientTest, AFirstLaunchSendsInstallLoginAndPostLoginInOrder) {
    // Set before the launch because post_login, which carries the value, is built during it.
    compliance->idfaAuthorized = false;
    Relaunch();
    ASSERT_TRUE(service->IsReady());
    ASSERT_TRUE(WaitForUploads(3));
    EXPECT_THAT(ServerKinds(), ElementsAre("i", "l", "c:post_login"));
    const std::vector<SDK::Event> records = ServerRecords();
    EXPECT_FALSE(records[0].p.has_value());
    EXPECT_EQ(*records[0].d.get("idfa_gaid"), "00000000-0000-0000-0000-000000000000");
    const SDK::TextMap& post = *records[2].p;
    // The key idfa_authorized stands behind the stamps "o" and "t", whereas the key of a payload
    // provider goes in front of them, as the game_index test shows.
    EXPECT_THAT(Keys(post), ElementsAre("idfa", "idfv", "platform", "app_version", "sdk_version", "v", "o",
                                        "t", "idfa_authorized"));
    EXPECT_EQ(*post.get("platform"), "android");
    EXPECT_EQ(*post.get("sdk_version"), "4.0.0");
    EXPECT_EQ(*post.get("idfa_authorized"), "False");
    EXPECT_EQ(*records[2].u, "user-1");
    EXPECT_EQ(*records[2].a, "com.corvane.tessara");
    EXPECT_EQ(*records[2].s.get("i"), "1");
    EXPECT_TRUE(ZVA::Client()->Config()->BufferType == SDK::Enums::BufferType::Sync);
    // The store remembers that the install record was sent; the relaunch in the next test sends no
    // second "i".
    EXPECT_TRUE(SDK::ZVAnalytics::Storage()->HasKey("installSent"));
}

TEST_F(ClientTest, RelaunchesAndResumesOnEitherSideOfTheGap) {
    Relaunch();
    ASSERT_TRUE(WaitForUploads(3));

    // A relaunch 100 s after the session ended: the same session, login and post_login again.
    player->Pause(true);
    SetClock(kStart + 100);
    Relaunch();
    player->Pause(false);  // the new client started running: no change for it
    ASSERT_TRUE(WaitForUploads(5));
    EXPECT_THAT(ServerKinds(), ElementsAre("i", "l", "c:post_login", "l", "c:post_login"));
    // Index 4 is the post_login of the second launch. It still carries session 1, as the gap of
    // 100 s is below the limit of 300.
    EXPECT_EQ(*ServerRecords()[4].s.get("i"), "1");

    // A resume 299 s after the pause sends nothing; one 300 s after it opens session 2 and sends
    // login and post_login before the session's listeners hear of it.
    int created = 0;
    bool sentBeforeCreated = false;
    const Analytics::IAnalyticsService::SessionListener onCreated = [&] {
        ++created;
        // Read inside the callback, because only there can it be seen whether login and post_login
        // were queued before the listener was called.
        sentBeforeCreated = ZVA::HasPendingEvents();
    };
    service->AddOnSessionCreated(onCreated);
    player->Pause(true);
    // The last pause was at 100, so the gap is 399 - 100 = 299 s, one second short of a new
    // session.
    SetClock(kStart + 399);
    player->Pause(false);
    Settle();
    EXPECT_EQ(Uploads(), 5u);
    // The listener has been called once although the session index is still 1, so it also hears of
    // a session that was already running.
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(sentBeforeCreated);
    EXPECT_EQ(ZVA::Client()->SessionIndex(), 1);

    player->Pause(true);
    // Paused at 399 and resumed at 699, a gap of exactly 300 s: the limit itself already opens a
    // new session.
    SetClock(kStart + 399 + 300);
    player->Pause(false);
    // Checked without stepping a frame, so the session is opened and its listeners are called
    // within the resume itself.
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(sentBeforeCreated);
    ASSERT_TRUE(WaitForUploads(7));
    EXPECT_THAT(ServerKinds(),
                ElementsAre("i", "l", "c:post_login", "l", "c:post_login", "l", "c:post_login"));
    EXPECT_EQ(*ServerRecords()[6].s.get("i"), "2");
    EXPECT_EQ(ZVA::Client()->SessionIndex(), 2);
}

TEST_F(ClientTest, ARecordBuiltWhilePausedTellsTheSessionThePauseEnded) {
    Relaunch();
    ASSERT_TRUE(WaitForUploads(3));
    SetClock(kStart + 40);
    player->Pause(true);
    // The session ran from 0 to 40 and the pause has lasted 960 s by now. The record must say 40,
    // not 1000, and must keep session 1, since it is the resume that opens a new one, however long
    // the pause.
    SetClock(kStart + 1000);
    service->TrackEvent("while_paused", nullptr);
    ASSERT_TRUE(WaitForUploads(4));
    const SDK::Event ev = ServerRecords()[3];
    EXPECT_EQ(*ev.s.get("i"), "1");
    EXPECT_EQ(*ev.s.get("st"), "40");
}

TEST_F(ClientTest, ARecordThatCannotBeBuiltIsDroppedWithAnErrorNamingTheKey) {
    Relaunch();
    ASSERT_TRUE(WaitForUploads(3));
    // The key "t" is also stamped by the client. The clash drops the record instead of letting
    // either value replace the other.
    const AnalyticsTextMap clash{{"level", "3"}, {"t", "mine"}};
    EXPECT_NO_THROW(service->TrackEvent("clash", &clash));
    EXPECT_EQ(Said("its payload already holds the key 't'"), 1u);

    service->AddConfigFromContext("skin_id",
                                  []() -> std::optional<std::string> { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(service->TrackEvent("provider", nullptr));
    EXPECT_EQ(Said("the payload provider of the key 'skin_id' failed"), 1u);
    // A provider is asked for every record, so one that throws would make the next record fail as
    // well.
    service->RemoveConfigFromContext("skin_id");

    service->TrackEvent("fine", nullptr);
    // Three from the launch and "fine" make four; the two dropped records never reached the
    // buffer.
    ASSERT_TRUE(WaitForUploads(4));
    EXPECT_THAT(ServerKinds(), ElementsAre("i", "l", "c:post_login", "c:fine"));
}

TEST_F(ClientTest, PayloadProvidersAddedThroughTheServiceReachEveryRecordOnce) {
    Relaunch();
    int calls = 0;
    service->AddConfigFromContext("game_index",
                                  [&] { return std::optional<std::string>(std::to_string(++calls)); });
    // Adding the same key again replaces the first provider. As no record was built in between,
    // the first one is never called and its counter stays 0.
    service->AddConfigFromContext("game_index", [] { return std::optional<std::string>("second"); });
    const AnalyticsTextMap data{{"level", "3"}};
    service->TrackEvent("start", &data);
    ASSERT_TRUE(WaitForUploads(4));
    const SDK::Event ev = ServerRecords()[3];
    EXPECT_THAT(Keys(*ev.p), ElementsAre("level", "game_index", "o", "t"));
    EXPECT_EQ(*ev.p->get("game_index"), "second");
    EXPECT_EQ(calls, 0);
}

TEST_F(ClientTest, TheIdMappingIsAcceptedOncePerInstallationAndAFailedOneIsTriedAgain) {
    sdk->SetEnabled(false);  // the notices come from the test only
    Relaunch();
    ASSERT_TRUE(WaitForUploads(3));
    // Mappings are counted apart from the uploads of the records, so they do not disturb the
    // totals given to WaitForUploads.
    auto mappings = [&] { return Mappings().size(); };
    failMapping = true;
    service->PublishEvent(Analytics::AttributionSdkAttributionEvent("adid-1"));
    ASSERT_TRUE(
        StepUntil([&] { return mappings() == 1 && Said("Attribution sending results in fail.") == 1; }));
    // The mark is stored only on acceptance, which is what lets the next notice try again.
    EXPECT_FALSE(persistence->GetBool("AttributionSent", false));

    failMapping = false;
    service->PublishEvent(Analytics::AttributionSdkAttributionEvent("adid-1"));
    // A second notice while the mapping is on its way sends nothing more.
    service->PublishEvent(Analytics::AttributionSdkAttributionEvent("adid-1"));
    ASSERT_TRUE(StepUntil([&] { return persistence->GetBool("AttributionSent", false); }));
    // One refused and one accepted request. The notice that came while the second was under way
    // added none.
    EXPECT_EQ(mappings(), 2u);
    const SDK::Event mapping = Mappings().back();
    EXPECT_EQ(*mapping.d.get("ev"), "id_mapping");
    EXPECT_EQ(*mapping.p->get("adid"), "adid-1");
    EXPECT_EQ(*mapping.p->get("platform"), "android");

    // Accepted: neither this run nor a later launch maps again.
    service->PublishEvent(Analytics::AttributionSdkAttributionEvent("adid-1"));
    Relaunch();
    service->PublishEvent(Analytics::AttributionSdkAttributionEvent("adid-1"));
    Settle();
    EXPECT_EQ(mappings(), 2u);
    // One skip in this run and one after the relaunch, which finds the stored mark. The notice
    // during the running request is not logged as a skip.
    EXPECT_EQ(Said("Adjust attribution sent previously. Skipping resending."), 2u);
}

TEST_F(ClientTest, TheDesktopSdkReportsItsInstallationsDeviceIdOnAFrameAfterItsStart) {
    Relaunch();
    ASSERT_TRUE(sdk->StartedConfig().has_value());
    EXPECT_EQ(sdk->StartedConfig()->AppToken, "q8m2x7k4p9r3");
    // The SDK has started, but no frame has been stepped since, so its report cannot have led to a
    // mapping yet.
    EXPECT_FALSE(persistence->HasKey("AttributionSent"));
    ASSERT_TRUE(StepUntil([&] { return persistence->GetBool("AttributionSent", false); }));
    const std::string id = sdk->DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Analytics::AttributionSdk::DesktopAttributionSdk().DeviceId(), id);  // kept in the data folder
    ASSERT_EQ(Mappings().size(), 1u);
    EXPECT_EQ(*Mappings()[0].p->get("adid"), id);
}

TEST_F(ClientTest, DestroyingTheDataDeletesTheFourFilesAndStopsRecording) {
    Relaunch();
    ASSERT_TRUE(WaitForUploads(3));
    // Stands for a rewrite that was cut short; the temporary has to go along with the other files.
    Spit(DataFile("corvane_analytics_store.tmp"), "left over");
    // Makes sure there is something to delete, or the missing file below would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(DataFile("corvane_analytics_store")));
    service->DestroyAnalyticsData();
    for (const char* name : {"corvane_analytics_store", "corvane_analytics_store.signature",
                             "corvane_analytics_store.tmp", "corvane_analytics_buffer"}) {
        EXPECT_FALSE(std::filesystem::exists(DataFile(name))) << name;
    }
    EXPECT_TRUE(ZVA::Client()->IsDestroyed());
    service->TrackEvent("after", nullptr);
    // A pause and a resume are tried besides the event, as they too could write to the store or
    // the buffer after the deletion.
    player->Pause(true);
    player->Pause(false);
    Settle();
    EXPECT_EQ(Uploads(), 3u);
    EXPECT_FALSE(std::filesystem::exists(DataFile("corvane_analytics_buffer")));
    EXPECT_FALSE(std::filesystem::exists(DataFile("corvane_analytics_store")));
}

TEST_F(ClientTest, AFileThatCannotBeDeletedIsNamedAndTheClientEndsDestroyedAnyway) {
    Relaunch();
    ASSERT_TRUE(WaitForUploads(3));
    // A folder with content in the temporary's place cannot be removed as a file.
    std::filesystem::create_directory(DataFile("corvane_analytics_store.tmp"));
    Spit(DataFile("corvane_analytics_store.tmp") + "/inside", "x");
    service->DestroyAnalyticsData();
    // The failure is logged by file name and does not end the clean-up: the client still counts as
    // destroyed and records nothing more.
    EXPECT_EQ(Said("corvane_analytics_store.tmp cannot be deleted"), 1u);
    EXPECT_TRUE(ZVA::Client()->IsDestroyed());
    service->TrackEvent("after", nullptr);
    Settle();
    EXPECT_EQ(Uploads(), 3u);
}

TEST_F(ClientTest, TheUploadPathLosesNothingAgainstErrorsGarbageAndAStall) {
    SDK::AnalyticsSettings::UploadTimeoutSeconds(0.3);
    // All four faults hit the install record, since the head stays until it is accepted. That
    // makes five requests for "i" and one each for the other three, hence the 8 below.
    Script({Answer::Status500, Answer::Garbage, Answer::Stall, Answer::Status503});
    Relaunch();
    service->TrackEvent("kept", nullptr);
    // A failed upload waits for the next record or kick.
    ASSERT_TRUE(StepUntil([&] {
        // Kicking at every check does no harm, because a kick during an upload does not start a
        // second one.
        ZVA::Client()->Buffer()->KickQueue();
        return Uploads() >= 8 && !ZVA::HasPendingEvents();
    }));
    EXPECT_THAT(ServerKinds(), ElementsAre("i", "i", "i", "i", "i", "l", "c:post_login", "c:kept"));
}

TEST_F(ClientTest, ADataFolderThatRefusesWritesNeverStopsTheGame) {
    // A file where the data folder should be: nothing can be written or deleted under it.
    Spit(DataFile("not-a-folder"), "x");
    // Changed before the launch, so the client meets the unusable folder from its first write on.
    Engine::Application::SetDataPath(DataFile("not-a-folder"));
    EXPECT_NO_THROW(Relaunch());
    EXPECT_TRUE(service->IsReady());
    EXPECT_NO_THROW(service->TrackEvent("still", nullptr));
    // The records are uploaded from memory, so the server gets all four although none could be
    // written to disk.
    ASSERT_TRUE(WaitForUploads(4));
    EXPECT_THAT(ServerKinds(), ElementsAre("i", "l", "c:post_login", "c:still"));
    // Every rewrite of the buffer fails and logs, so only a lower bound is checked.
    EXPECT_GE(Said("Failed to write buffer to file"), 1u);
    EXPECT_NO_THROW(service->DestroyAnalyticsData());
    EXPECT_TRUE(ZVA::Client()->IsDestroyed());
}

}  // namespace
