// The two threaded buffers against the scripted loopback server, each with its real worker.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Scene.h"
#include "framework/analytics/EventFactory.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "framework/core/Crypto/RijndaelConverter.h"
#include "tests/framework/analytics/ThreadedBufferSupport.h"
#include "tests/framework/analytics/UploadFixture.h"

namespace {

using namespace AnalyticsTest;
namespace fs = std::filesystem;
using SDK::Event;
using SDK::ThreadedBuffer;
using SDK::Enums::BufferType;

class ThreadedBufferTest : public UploadFixture, public ::testing::WithParamInterface<BufferType> {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        Logger::Factory::Create<SDK::BufferAsync>().Level(LogLevel::Info);
        Logger::Factory::Create<SDK::BufferAsyncThreadOptimized>().Level(LogLevel::Info);
    }

    std::unique_ptr<ThreadedBuffer> NewBuffer(const std::string& file = "buffer") {
        return NewThreadedBuffer(GetParam(), file, config, adapter);
    }

    // Waits, without stepping frames, until the condition holds or 30 s of real time passed.
    static bool WaitUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(200us);
        }
        return true;
    }
    bool FileHolds(const std::vector<std::string>& ids, const std::string& file = "buffer") const {
        return fs::exists(DataFile(file)) && FileIds(file) == ids;
    }
    bool NoTemporary() const { return !fs::exists(DataFile("buffer.tmp")); }
    std::vector<std::string> RequestBodies() const {
        std::vector<std::string> bodies;
        for (const auto& request : server.Requests()) {
            bodies.push_back(request.body);
        }
        return bodies;
    }
};

TEST_P(ThreadedBufferTest, OneSendOnAnIdleBufferIsSavedAtOnceAndPostedAsBuiltByTheSendLoop) {
    StartServer();
    auto buffer = NewBuffer();
    EXPECT_TRUE(Logged(Engine::LogType::Log, "Buffer created..."));
    const Event record = Record("r0");
    buffer->Send(record);
    EXPECT_TRUE(buffer->HasPendingEvents());

    // The worker adds and saves the record with no frame stepped; only a frame posts it.
    ASSERT_TRUE(WaitUntil([&] { return FileHolds({"r0"}); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(buffer->HasPendingEvents());

    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    Settle();
    // The payload as the record builder made it: "t" and "o" untouched.
    EXPECT_EQ(RequestBodies(), (std::vector<std::string>{record.ToJson()}));
    EXPECT_TRUE(WaitUntil([&] { return FileHolds({}); }));
    EXPECT_TRUE(NoTemporary());
}

TEST_P(ThreadedBufferTest, ASendDuringAnUploadWaitsForItsAnswerAndRunsAfterIt) {
    struct Case {
        const char* name;
        Answer answer;
        std::vector<std::string> uploads;
    };
    const std::vector<Case> cases = {
        // RemoveHead and Persist first, then the waiting record: the next upload is r1.
        {"accepted", Answer::Held, {"r0", "r1"}},
        // No retry of its own: the waiting Send tries the head again.
        {"refused", Answer::HeldFailing, {"r0", "r0", "r1"}},
    };
    std::mutex linesMutex;
    std::string file;
    std::vector<std::vector<std::string>> fileAtRequest;
    onRequest = [&] {
        std::lock_guard lock(linesMutex);
        fileAtRequest.push_back(FileIds(file));
    };
    StartServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(linesMutex);
            file = std::string("buffer-") + c.name;
            fileAtRequest.clear();
        }
        Rearm();
        Script({c.answer});
        const std::size_t before = server.RequestCount();
        auto buffer = NewBuffer(file);
        buffer->Send(Record("r0"));
        ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == before + 1; }));

        buffer->Send(Record("r1"));
        buffer->KickQueue();
        Settle();
        EXPECT_EQ(server.RequestCount(), before + 1);
        EXPECT_EQ(FileIds(file), (std::vector<std::string>{"r0"}));  // its Add waits with the others
        EXPECT_TRUE(buffer->HasPendingEvents());

        Release();
        ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
        Settle();
        const std::vector<std::string> ids = ServerIds();
        EXPECT_EQ(std::vector<std::string>(ids.begin() + static_cast<std::ptrdiff_t>(before), ids.end()),
                  c.uploads);
        EXPECT_TRUE(WaitUntil([&] { return FileHolds({}, file); }));
        std::lock_guard lock(linesMutex);
        ASSERT_EQ(fileAtRequest.size(), c.uploads.size());
        EXPECT_EQ(fileAtRequest.back(), (std::vector<std::string>{"r1"}));  // r0 gone before r1 went
    }
}

TEST_P(ThreadedBufferTest, DestroyBufferAppliesTheQueuedTasksAndStartsNoUpload) {
    Script({Answer::Held});
    StartServer();
    auto buffer = NewBuffer();
    buffer->Send(Record("r0"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    buffer->Send(Record("r1"));  // Add, Persist and Send wait for the upload
    buffer->DestroyBuffer();
    EXPECT_TRUE(Logged(Engine::LogType::Log, "BufferTaskQueue destroyed after ticks: 0"));
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_TRUE(NoTemporary());

    // The answer to the upload in flight comes too late: nothing changes and nothing else goes.
    Release();
    Settle(50);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_TRUE(buffer->HasPendingEvents());

    // The next start sends both; r0 a second time, since it was in flight at the end.
    buffer.reset();
    auto restarted = NewBuffer();
    restarted->KickQueue();
    ASSERT_TRUE(StepUntil([&] { return !restarted->HasPendingEvents(); }));
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0", "r0", "r1"}));
}

TEST_P(ThreadedBufferTest, DestroyBufferDuringAFileWriteWaitsForItAndDropsTheRecordJustAccepted) {
    // A long list: the first rewrite enciphers every line, which keeps the worker writing while
    // the head is uploaded and accepted.
    constexpr int kRecords = 10000;
    {
        Corvane::Framework::Core::Crypto::RijndaelConverter converter(key, iv);
        std::string content;
        for (int i = 0; i < kRecords; ++i) {
            content += converter.Encrypt(Record("r" + std::to_string(i)).ToJson()) + "\n";
        }
        Spit(DataFile("buffer"), content);
    }
    StartServer();
    config->SetSDKOffline();
    auto buffer = NewBuffer();
    buffer->KickQueue();
    buffer->Persist();  // behind the Send: it starts once the head is posted
    ASSERT_TRUE(StepUntil([&] { return config->IsSDKOnline() == "1"; }));  // r0 accepted
    buffer->DestroyBuffer();
    EXPECT_TRUE(Logged(Engine::LogType::Log, "BufferTaskQueue destroyed after ticks: 0"));

    EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);
    EXPECT_TRUE(NoTemporary());
    const std::vector<std::string> ids = FileIds();
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kRecords - 1));
    EXPECT_EQ(ids.front(), "r1");
    EXPECT_EQ(ids.back(), "r" + std::to_string(kRecords - 1));
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0"}));
}

TEST_P(ThreadedBufferTest, AFailureMarksTheConfigurationOfflineForTheRecordsBuiltAfterIt) {
    auto store = std::make_shared<SDK::Libraries::File::DictionaryFile>("store", "", "");
    SDK::Session session(store);
    auto build = [&](const std::string& id) {
        return SDK::EventFactory::CreateEvent(session, SDK::Enums::EventType::Event, SDK::TextMap{{"id", id}},
                                              "test_event", 0, *config);
    };
    auto online = [](const Event& ev) { return ev.p->get("o")->value_or(""); };
    Script({Answer::Status500});
    StartServer();
    auto buffer = NewBuffer();
    const Event first = build("r0");
    EXPECT_EQ(online(first), "1");
    buffer->Send(first);
    ASSERT_TRUE(StepUntil([&] { return Warnings() == 1; }));
    EXPECT_EQ(config->IsSDKOnline(), "0");

    const Event second = build("r1");
    EXPECT_EQ(online(second), "0");
    buffer->Send(second);  // tries the head again, its "o" now "0", then the new one
    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    const std::vector<std::string> bodies = RequestBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0], first.ToJson());
    EXPECT_EQ(online(Event::FromJson(bodies[1])), "0");
    EXPECT_EQ(bodies[2], second.ToJson());
    EXPECT_EQ(config->IsSDKOnline(), "1");
    EXPECT_EQ(online(build("r2")), "1");
}

TEST_P(ThreadedBufferTest, LoadedRecordsWaitForKickQueueThenGoOutInOrder) {
    WriteLines(DataFile("buffer"), {Record("r0").ToJson(), "{\"t\":1,", Record("r1").ToJson()});
    StartServer();
    auto buffer = NewBuffer();
    EXPECT_TRUE(Logged(Engine::LogType::Error, "Skipped line 2 of the buffer: it is not a readable record"));
    EXPECT_TRUE(buffer->HasPendingEvents());
    Settle();
    EXPECT_EQ(server.RequestCount(), 0u);

    buffer->KickQueue();
    ASSERT_TRUE(StepUntil([&] { return !buffer->HasPendingEvents(); }));
    Settle();
    EXPECT_EQ(ServerIds(), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_TRUE(WaitUntil([&] { return FileHolds({}); }));
}

TEST_P(ThreadedBufferTest, WithTheAdapterGoneLaterRecordsStillReachTheFile) {
    StartServer();
    auto buffer = NewBuffer();
    Engine::Scene::Destroy(adapter->gameObject());
    Settle();
    // Nobody runs the send loop any more, so no Send may hold the worker.
    buffer->Send(Record("r0"));
    buffer->Send(Record("r1"));
    EXPECT_TRUE(WaitUntil([&] { return FileHolds({"r0", "r1"}); }));
    Settle();
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(buffer->HasPendingEvents());
}

INSTANTIATE_TEST_SUITE_P(Threaded, ThreadedBufferTest, kThreadedBufferTypes, BufferTypeName);

}  // namespace
