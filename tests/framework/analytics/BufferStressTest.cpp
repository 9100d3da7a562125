// Eight threads hand records to a threaded buffer while the main thread steps frames and the
// server accepts, refuses, garbles or stalls (then accepts or refuses) at random; then the buffer
// is destroyed with work in hand, and a new one over the same file sends the rest. Nothing is lost, nothing
// is twice in the file, and only the upload in flight at the end may reach the server a second time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/ScopeGuard.h"
#include "engine/Scene.h"
#include "tests/framework/analytics/ThreadedBufferSupport.h"
#include "tests/framework/analytics/UploadFixture.h"

namespace {

using namespace AnalyticsTest;
using SDK::ThreadedBuffer;
using SDK::Enums::BufferType;

constexpr int kProducers = 8;
constexpr int kRecordsEach = 100;
// Frames of 2 ms; a stalled answer comes 100 frames late. Uploads never time out here (that would
// make an accepted answer that came late a failure, and its retry a second acceptance).
constexpr float kFrameSeconds = 0.002f;
constexpr int kStallFrames = 100;

class BufferStressTest : public UploadFixture, public ::testing::WithParamInterface<BufferType> {
protected:
    std::unique_ptr<ThreadedBuffer> NewBuffer() {
        return NewThreadedBuffer(GetParam(), "buffer", config, adapter);
    }
};

TEST_P(BufferStressTest, ProducersFramesAndAFickleServerLoseNothingAndDuplicateOnlyTheUploadInFlight) {
    std::mutex mutex;
    std::mt19937 answers(7);
    std::map<std::string, int> accepted;
    std::atomic<bool> alwaysOk{false};
    // The frames stepped so far: a stall lasts as many frames, however slowly the machine runs them.
    std::atomic<int> frame{0};
    // The handlers use what is above: the server stops (and waits for them) before it goes.
    Base::ScopeGuard stopServer([this] { server.Stop(); });
    server.Post("/stress", [&](const httplib::Request& req, httplib::Response& res) {
        const SDK::Event ev = SDK::Event::FromJson(req.body);
        const std::string id = IdOf(ev);
        unsigned roll = 0;
        {
            std::lock_guard lock(mutex);
            roll = alwaysOk ? 0 : answers() % 100;
        }
        if (roll >= 90) {
            const int until = frame + kStallFrames;
            while (frame < until && !server.Hold(1ms)) {
            }
        }
        if (roll < 55 || (roll >= 90 && roll < 95)) {
            std::lock_guard lock(mutex);
            ++accepted[id];
            res.set_content("ok", "text/plain");
        } else if (roll < 75 || roll >= 95) {
            res.status = 500;
        } else {
            res.set_content("OK\n", "text/plain");
        }
    });
    server.Start();
    SDK::AnalyticsSettings::AnalyticsUrlProd(server.Url("/stress"));

    auto buffer = NewBuffer();
    std::atomic<int> running{kProducers};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            std::mt19937 pause(static_cast<unsigned>(100 + p));
            for (int i = 0; i < kRecordsEach; ++i) {
                buffer->Send(Record("p" + std::to_string(p) + "-" + std::to_string(i)));
                std::this_thread::sleep_for(std::chrono::microseconds(pause() % 2000));
            }
            --running;
        });
    }
    // Frames all the while; now and then a kick, as the client's resume would, to bring a
    // refused head out again. The end comes once half the records were accepted, with the rest
    // still in the list, the queues and an upload.
    auto halfAccepted = [&] {
        std::lock_guard lock(mutex);
        return accepted.size() >= kProducers * kRecordsEach / 2;
    };
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    int framesAfter = 0;
    while (!(running == 0 && (framesAfter > 20000 || halfAccepted())) &&
           std::chrono::steady_clock::now() < deadline) {
        player->Step(kFrameSeconds);
        std::this_thread::sleep_for(100us);
        if (++frame % 25 == 0) {
            buffer->KickQueue();
        }
        if (running == 0) {
            ++framesAfter;
        }
    }
    for (std::thread& t : producers) {
        t.join();
    }
    ASSERT_EQ(running, 0);

    const bool uploadInFlight = player->RunningCoroutines() > 1;  // besides the send loop
    buffer->DestroyBuffer();
    std::map<std::string, int> acceptedBefore;
    {
        std::lock_guard lock(mutex);
        acceptedBefore = accepted;
    }
    const std::vector<std::string> inFile = FileIds();
    std::set<std::string> fileSet;
    for (const std::string& id : inFile) {
        EXPECT_TRUE(fileSet.insert(id).second) << id << " is twice in the file";
    }
    std::size_t lost = 0;
    for (int p = 0; p < kProducers; ++p) {
        for (int i = 0; i < kRecordsEach; ++i) {
            const std::string id = "p" + std::to_string(p) + "-" + std::to_string(i);
            if (fileSet.count(id) == 0 && acceptedBefore.count(id) == 0) {
                ++lost;
                ADD_FAILURE() << id << " is neither at the server nor in the file";
            }
        }
    }
    EXPECT_EQ(lost, 0u);

    // The next start, against a server that accepts everything.
    alwaysOk = true;
    Engine::Scene::Destroy(adapter->gameObject());  // ends the upload in flight, unanswered
    Settle(5);
    buffer.reset();
    adapter = NewAdapter();
    auto restarted = NewBuffer();
    restarted->KickQueue();
    ASSERT_TRUE(StepUntil([&] { return !restarted->HasPendingEvents(); }));
    restarted->DestroyBuffer();
    EXPECT_TRUE(FileIds().empty());

    std::lock_guard lock(mutex);
    EXPECT_EQ(accepted.size(), static_cast<std::size_t>(kProducers * kRecordsEach));
    for (const auto& [id, times] : accepted) {
        if (times == 1) {
            continue;
        }
        EXPECT_EQ(times, 2) << id;
        EXPECT_TRUE(uploadInFlight && !inFile.empty() && inFile.front() == id)
            << id << " was accepted twice but was not the upload in flight at the end";
    }
    RecordProperty("uploads", static_cast<int>(server.RequestCount()));
    RecordProperty("accepted_before_the_end", static_cast<int>(acceptedBefore.size()));
    RecordProperty("left_in_the_file", static_cast<int>(inFile.size()));
}

INSTANTIATE_TEST_SUITE_P(Threaded, BufferStressTest, kThreadedBufferTypes, BufferTypeName);

}  // namespace
