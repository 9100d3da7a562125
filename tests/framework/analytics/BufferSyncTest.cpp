/*
 * Runs a BufferSync against a loopback server while the test steps the frames itself, and compares
 * three things: the uploads the server saw, the records left in the file and the lines in the log.
 * A test usually scripts the answers, starts the server, builds the buffer and then waits with
 * StepUntil for a warning, a request or an empty list. A failed upload leaves its record at the
 * head, and the next Send or KickQueue tries that one again. Restarts are played by building a
 * second buffer over the same file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/analytics/BufferSync.h"
#include "tests/framework/analytics/UploadFixture.h"

namespace {

using namespace AnalyticsTest;
namespace fs = std::filesystem;
using SDK::BufferSync;
using SDK::Event;

class BufferSyncTest : public UploadFixture {
protected:
    // The name is fixed, so a second buffer made in one test opens the file the first one left.
    // The adapter is read at the call, so a test that replaces it must do so before calling this.
    std::unique_ptr<BufferSync> NewBuffer() {
        return std::make_unique<BufferSync>("buffer", config, adapter);
    }
    bool NoTemporary() const { return !fs::exists(DataFile("buffer.tmp")); }
};

TEST_F(BufferSyncTest, OfflineRecordsWaitAndGoOutOldestFirstOnceTheServerAccepts) {
    // Only the first three uploads are refused. Those after the end of the script have to be
    // accepted for the second half of the test to hold.
    Script({Answer::Status500, Answer::Status500, Answer::Status500});
    std::mutex linesMutex;
    std::vector<std::size_t> linesAtRequest;
    // Counts the lines in the file while a request is at the server, which shows that a record is
    // on disk before its upload is answered. The hook is set before the server starts so that the
    // first request is counted too.
    onRequest = [&] {
        std::lock_guard lock(linesMutex);
        linesAtRequest.push_back(ReadLines(DataFile("buffer")).size());
    };
    StartServer();
    auto buffer = NewBuffer();
    EXPECT_TRUE(Logged(Engine::LogType::Error, "Failed to load from buffer"));  // no file yet

    // Each upload fails before the next record comes: three requests, each for the oldest.
    for (int i = 0; i < 3; ++i) {
        buffer->Send(Record("r" + std::to_string(i)));
        // Waiting for the failure matters: a record sent during an upload starts none of its own,
        // and there would be fewer than three requests.
        ASSERT_TRUE(StepUntil([&] { return Warnings() == static_cast<std::size_t>(i + 1); }));
    }
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0", "r0", "r0"}));
    const std::vector<Event> offline = FileRecords();
    ASSERT_EQ(offline.size(), 3u);
    for (const Event& ev : offline) {
        EXPECT_EQ(*ev.p->get("o"), "0") << IdOf(ev);  // the first one's was changed in memory, then written
    }
    EXPECT_TRUE(Logged(Engine::LogType::Warning,
                       "There was an error sending event, event will be buffered in local storage. Details: "
                       "HTTP/1.1 500 Internal Server Error Code: 500"));

    // Online again: the next record brings the oldest out first, then one per answer, in order.
    buffer->Send(Record("r3"));
    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    // Gives a surplus upload the time to show up before the exact list is compared.
    Settle();
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0", "r0", "r0", "r0", "r1", "r2", "r3"}));
    {
        std::lock_guard lock(linesMutex);
        // The refused uploads see 1, 2 and 3 lines as r0, r1 and r2 are added. Sending r3 makes it
        // 4, and each accepted record is taken out of the file before the next request leaves,
        // which gives 3, 2 and 1.
        EXPECT_EQ(linesAtRequest, (std::vector<std::size_t>{1, 2, 3, 4, 3, 2, 1}));  // shrinking line by line
    }
    EXPECT_TRUE(FileRecords().empty());
    EXPECT_EQ(Slurp(DataFile("buffer")), "");
    EXPECT_TRUE(NoTemporary());
}

TEST_F(BufferSyncTest, SendStampsThePayloadAndRecordsWithoutOneGoOutUnchanged) {
    Script({Answer::Status500});
    StartServer();
    auto buffer = NewBuffer();
    Event login = Record("login");
    login.e = "l";
    // Without a payload there is nowhere to put the "o" and "t" stamps, so the body has to stay
    // equal to the JSON built here.
    login.p.reset();
    buffer->Send(login);
    ASSERT_TRUE(StepUntil([&] { return Warnings() == 1; }));  // offline from now on

    Event custom = Record("custom", 1700000123);
    buffer->Send(custom);
    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    const auto requests = server.Requests();
    // The refused login, the same login again once the custom record is sent, and then the custom
    // record.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, login.ToJson());  // as built, byte for byte
    EXPECT_EQ(requests[1].body, login.ToJson());
    const Event sent = Event::FromJson(requests[2].body);
    EXPECT_EQ(*sent.p->get("t"), "1700000123");
    EXPECT_EQ(*sent.p->get("o"), "0");
    // The order counts: the record's own key comes first and the stamps are appended behind it.
    EXPECT_EQ(sent.p->keys(), (std::vector<std::string>{"id", "o", "t"}));
    // The body is the record's JSON as it is, with no headers of the client's own.
    EXPECT_FALSE(requests[2].HasHeader("Content-Type"));
    EXPECT_FALSE(requests[2].HasHeader("Expect"));
    EXPECT_FALSE(requests[2].HasHeader("User-Agent"));
}

TEST_F(BufferSyncTest, EveryServerFaultKeepsTheHeadAndOkThenBringsEachRecordOnceInOrder) {
    StartServer();
    const std::string serverUrl = server.Url("/");
    const std::string refusedUrl =
        "http://127.0.0.1:" + std::to_string(TestSupport::LoopbackServer::UnusedPort()) + "/";
    auto buffer = NewBuffer();
    Script({Answer::Status500});
    for (int i = 0; i < 3; ++i) {
        buffer->Send(Record("r" + std::to_string(i)));
    }
    // One warning for three records: r1 and r2 are sent while r0 is under way and only join the
    // list. The upload has to be over before the cases start, or their kicks would do nothing.
    ASSERT_TRUE(StepUntil([&] { return Warnings() == 1; }));

    struct Case {
        const char* name;
        Answer answer;
        const char* code;
    };
    // A status of 200 is not enough, since a body that differs from "ok" by case or a line break
    // is a failure as well. A reset in the middle of the body still reports the 200 that had
    // arrived, while a refused connection and a time-out have no status and report 0.
    const std::vector<Case> cases = {
        {"server error", Answer::Status503, "Code: 503"},
        {"OK in upper case", Answer::UpperCase, "Code: 200"},
        {"ok with a line break", Answer::LineBreak, "Code: 200"},
        {"garbage", Answer::Garbage, "Code: 200"},
        {"reset mid-body", Answer::ResetMidBody, "Code: 200"},
        {"refused connection", Answer::Ok, "Code: 0"},
        {"stall past the time-out", Answer::Stall, "Code: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = std::string(c.name) == "refused connection";
        const bool stall = c.answer == Answer::Stall;
        SDK::AnalyticsSettings::AnalyticsUrlProd(refused ? refusedUrl : serverUrl);
        // With half-second frames the 2 seconds of the stall case pass in about four steps. The
        // other cases get 30 so that a slow machine does not turn their answer into a time-out.
        SDK::AnalyticsSettings::UploadTimeoutSeconds(stall ? 2.0 : 30.0);
        // The refused connection never reaches the server, so an answer scripted for it would stay
        // unused; the Ok in its row is only a filler.
        if (!refused) {
            Script({c.answer});
        }
        const std::size_t before = server.RequestCount();
        // Clearing the log lets each case wait for exactly one warning and read its own at index
        // 0.
        Log().Clear();
        buffer->KickQueue();
        // A stall ends by the time-out, in frame time: half-second frames make it quick, once the
        // server holds the upload (a loaded machine may take longer than those few frames).
        if (stall) {
            ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == before + 1; }));
        }
        ASSERT_TRUE(StepUntil([&] { return Warnings() == 1; }, stall ? 0.5f : 0.001f));
        EXPECT_TRUE(Logged(Engine::LogType::Warning, c.code)) << Log().Lines(Engine::LogType::Warning)[0];
        EXPECT_EQ(server.RequestCount(), before + (refused ? 0 : 1));
        if (!refused) {
            EXPECT_EQ(ServerIds().back(), "r0");
        }
        EXPECT_TRUE(buffer->HasPendingEvents());
        // No fault may drop, double or reorder a record, in the file as little as in memory.
        EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0", "r1", "r2"}));
    }

    SDK::AnalyticsSettings::AnalyticsUrlProd(serverUrl);
    SDK::AnalyticsSettings::UploadTimeoutSeconds(30.0);
    // Seven requests came before this point, the first 500 and six of the seven cases, so the
    // final round is read from index 7 on.
    const std::size_t before = server.RequestCount();
    buffer->KickQueue();
    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    Settle();
    const std::vector<std::string> ids = ServerIds();
    EXPECT_EQ(std::vector<std::string>(ids.begin() + static_cast<std::ptrdiff_t>(before), ids.end()),
              (std::vector<std::string>{"r0", "r1", "r2"}));
    EXPECT_TRUE(FileIds().empty());
}

TEST_F(BufferSyncTest, KickQueueAndSendDuringAnUploadStartNoSecondOne) {
    Script({Answer::Held});
    StartServer();
    auto buffer = NewBuffer();
    buffer->Send(Record("r0"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    buffer->KickQueue();
    buffer->Send(Record("r1"));
    buffer->KickQueue();
    Settle();
    // Two kicks and a Send have gone by, and still only the held request exists. The new record is
    // nevertheless in the file already.
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0", "r1"}));

    Release();
    // No further kick is needed: the accepted answer for r0 brings r1 out.
    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0", "r1"}));
}

TEST_F(BufferSyncTest, DestroyingTheAdapterEndsTheUploadWithoutACallbackAndARestartSendsItAgain) {
    Script({Answer::Held});
    StartServer();
    auto buffer = NewBuffer();
    buffer->Send(Record("r0"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));

    Engine::Scene::Destroy(adapter->gameObject());
    Settle();
    Release();  // the server now accepts it, but nobody is listening any more
    Settle();
    // An upload ended with its adapter is not reported as a failure, so there is no warning and
    // the record stays pending.
    EXPECT_EQ(Warnings(), 0u);
    EXPECT_TRUE(buffer->HasPendingEvents());
    buffer->KickQueue();  // still in progress: the upload never reported back
    Settle();
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0"}));

    // The next start: a new adapter and buffer over the same file send the record again.
    buffer.reset();
    adapter = NewAdapter();
    auto restarted = NewBuffer();
    // Neither Send nor KickQueue is called here: a new buffer starts uploading what it loaded by
    // itself. The server gets r0 twice, because the first acceptance never reached the client.
    ASSERT_TRUE(StepUntil([&] { return !restarted->HasPendingEvents(); }));
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0", "r0"}));
}

TEST_F(BufferSyncTest, ABufferGoneBeforeItsAnswerIgnoresIt) {
    Script({Answer::Held});
    StartServer();
    auto buffer = NewBuffer();
    buffer->Send(Record("r0"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    // The upload runs on the adapter, which lives on, so the answer arrives after the buffer is
    // gone and must not touch it.
    buffer.reset();
    Release();
    Settle(50);
    // Nobody took the accepted record out of the file, so a later start would send it again.
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0"}));
}

TEST_F(BufferSyncTest, LoadingSkipsLinesThatAreNoRecordsAndKeepsTheOthers) {
    const std::vector<std::string> lines = {
        Encipher(Record("r0").ToJson()),
        "%%% not Base64 %%%",
        "QUJDREVGR0g=",  // Base64, but no ciphertext
        Encipher("{\"t\":1,"),
        Encipher(Record("r1").ToJson()),
        "",
        Encipher("{\"p\":5}"),
        Encipher(Record("r2").ToJson()),
    };
    std::string content;
    for (const std::string& line : lines) {
        content += line + "\n";
    }
    Spit(DataFile("buffer"), content);
    Spit(DataFile("buffer.tmp"), "left by a killed rewrite");

    // Nothing listens on this port, so no loaded record can be accepted and leave the list before
    // the file is compared.
    SDK::AnalyticsSettings::AnalyticsUrlProd(
        "http://127.0.0.1:" + std::to_string(TestSupport::LoopbackServer::UnusedPort()) + "/");
    auto buffer = NewBuffer();
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 4u);
    EXPECT_TRUE(Logged(Engine::LogType::Error, "Skipped line 2 of the buffer: it is not a readable record"));
    EXPECT_TRUE(Logged(Engine::LogType::Error, "Skipped line 7 of the buffer"));
    EXPECT_FALSE(Logged(Engine::LogType::Error, "Failed to load from buffer"));
    EXPECT_TRUE(NoTemporary());
    // Writes the list back, so the file afterwards shows exactly what loading kept.
    buffer->Persist();
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0", "r1", "r2"}));
}

TEST_F(BufferSyncTest, ARewriteThatFailsIsLoggedAndTheNextOneWritesEverything) {
    Script({Answer::Status500, Answer::Status500});
    StartServer();
    auto buffer = NewBuffer();
    // A folder with content can neither be opened as a file nor replaced by one, so every rewrite
    // fails until it is removed.
    fs::create_directories(DataFile("buffer.tmp/blocker"));  // a temporary that cannot be replaced
    ASSERT_NO_THROW(buffer->Send(Record("r0")));
    EXPECT_TRUE(Logged(Engine::LogType::Error, "Failed to write buffer to file"));
    ASSERT_TRUE(StepUntil([&] { return Warnings() == 1; }));  // uploaded from memory all the same
    EXPECT_TRUE(buffer->HasPendingEvents());

    fs::remove_all(DataFile("buffer.tmp"));
    buffer->Send(Record("r1"));
    // A rewrite writes the whole list, so r0 reaches the file together with r1 although its own
    // write had failed.
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_TRUE(NoTemporary());
    ASSERT_TRUE(StepUntil([&] { return Warnings() == 2; }));
}

TEST_F(BufferSyncTest, WithoutItsKeyTheBufferStillUploadsFromMemory) {
    // Has to be set before the buffer is built and writes its first record.
    SDK::AnalyticsSettings::EncryptionKey("not a key");
    StartServer();
    auto buffer = NewBuffer();
    buffer->Send(Record("r0"));
    EXPECT_TRUE(Logged(Engine::LogType::Error, "Failed to write buffer to file"));
    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0"}));
    // Without a usable key no file appears at all; the records are not written in readable form
    // instead.
    EXPECT_FALSE(fs::exists(DataFile("buffer")));
}

}  // namespace
