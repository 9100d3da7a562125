// The analytics client: building a custom record and its JSON; BufferSync.Send with ten records
// waiting behind an upload in flight, with the share of its file rewrite; 10,000 records each
// sent once the previous one was accepted, against a loopback server answering "ok" with frames
// back to back, beside the curl command-line tool posting the same bodies one at a time over one
// kept-alive connection to the same server; and a backlog of 1,000 records left while the server
// was down, drained once it answers "ok". The two threaded buffers beside BufferSync in the same
// run: Send with ten records waiting behind an upload in flight; the 10,000 records one after
// another; a backlog of 1,000 records drained, with the main thread's time per frame; eight
// threads handing over 2,500 records each; and the worker's processor time in a second of idle.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Hex.h"
#include "base/Text.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/LoopbackBench.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "engine/WebFakeBackend.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/BufferAsync.h"
#include "framework/analytics/BufferAsyncThreadOptimized.h"
#include "framework/analytics/BufferSync.h"
#include "framework/analytics/EventFactory.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "framework/analytics/ZVAConfig.h"

namespace {

namespace SDK = Corvane::Framework::Services::Analytics::SDK;
using Clock = std::chrono::steady_clock;
using SDK::Enums::EventType;

// Keeps the fraction of a clock tick count, so callers can scale the result: by 1e3 for
// milliseconds, 1e6 for microseconds and 1e9 for nanoseconds. A span of 250 microseconds comes
// back as 0.00025.
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A keep-alive HTTP/1.1 server on 127.0.0.1 answering every request, whatever its body, with
// 200 "ok": a thread per connection.
class OkServer : public Bench::TinyServer {
public:
    OkServer()
        : TinyServer([](const Bench::HttpRequest&, std::string& answer) {
              // Content-Length must match the two bytes of "ok". On a connection that stays open,
              // the length is what tells the client where this answer ends and the next one may
              // begin.
              answer.assign("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok");
          }) {}
    std::string Url() const { return Origin() + "/"; }
};

// A port on 127.0.0.1 that nothing listens on at the time of the call.
int UnusedPort() {
    // Binding with sin_port left at 0 lets the kernel pick a free port, and getsockname then reads
    // which one it picked. The socket is closed without ever listening, so a connection to that
    // port is refused rather than left hanging.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    // If either call fails, port stays 0 and that is what the caller gets. The && also keeps
    // getsockname from running on a socket that was never bound.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        // The kernel stores the port in network byte order, so the bytes 0x1F 0x90 must become
        // 8080 before the number can go into a URL.
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

// A data folder and the client's settings made up for the run (nothing here is a real key), a
// store, a session and a configuration with two payload providers.
struct Client {
    // Members are built from top to bottom and destroyed in reverse, so the temporary folder
    // outlives the store, the session and the configuration declared below it. Keep that order
    // when adding a member.
    Bench::QuietSingletons quiet;
    Bench::TempFolder folder{"tessara-analytics-bench"};
    std::shared_ptr<SDK::Libraries::File::DictionaryFile> store;
    // An optional because a session needs the store, and the store is made in the constructor's
    // body, after the data path and the settings are in place.
    std::optional<SDK::Session> session;
    std::shared_ptr<SDK::ZVAConfig> config = std::make_shared<SDK::ZVAConfig>(true);

    Client() {
        std::vector<std::uint8_t> key(16);
        std::vector<std::uint8_t> iv(16);
        // RAND_bytes returns 1 on success. Anything else throws here, so no benchmark goes on with
        // the zeros the vectors were filled with.
        if (RAND_bytes(key.data(), 16) != 1 || RAND_bytes(iv.data(), 16) != 1) {
            throw std::runtime_error("bench: no random bytes");
        }
        // The path comes before the store is made. The benchmarks name their buffers without a
        // folder and look for the files under folder.Path(), so this setting is what makes the two
        // meet.
        Engine::Application::SetDataPath(folder.Path().string());
        // The key is handed over as text, the vector below as raw bytes: 16 random bytes become 32
        // lowercase hex digits.
        SDK::AnalyticsSettings::EncryptionKey(
            Base::HexLower(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())));
        SDK::AnalyticsSettings::EncryptionIV(iv);
        SDK::AnalyticsSettings::SaltSeed("bench");
        store = std::make_shared<SDK::Libraries::File::DictionaryFile>("corvane_analytics_store", "", "");
        session.emplace(store);
        config->SetApplicationId("com.corvane.tessara").SetUserId("7d1f3c1e-5b8a-4a52-9d0e-2f6c1b7a9e44");
        config->SetApplicationVersion("1.4.0");
        // Both providers return constants, so they add the same work and the same text to each
        // record and the timings do not drift with the payload.
        config->AddToPayload("game_index", [] { return std::optional<std::string>("12"); });
        config->AddToPayload("skin_id", [] { return std::optional<std::string>("default"); });
    }

    // A custom record with four parameters, as the game's end-of-game event has.
    SDK::Event Record(int i) const {
        // The score is the one parameter that depends on i: i = 7 gives "1007". Record sizes
        // therefore stay nearly equal, with one more digit from i = 9000 on, where the score
        // reaches 10000.
        SDK::TextMap payload;
        payload.reserve(8);
        payload.insert("score", std::to_string(1000 + i));
        payload.insert("moves", "37");
        payload.insert("duration", "184");
        payload.insert("level_id", "default");
        // The payload is moved in, so it must not be read after this call. The session is
        // dereferenced without a check, which holds because the constructor has always filled it.
        return SDK::EventFactory::CreateEvent(*session, EventType::Event, std::move(payload), "endgame", 0,
                                              *config);
    }
};

// Times the whole loop with its own clock and divides by the iterations, so the figure is a mean
// and not a median. The byte count is summed the same way, to show how large a record's JSON is on
// average.
void BM_AnalyticsCreateEventAndJson(benchmark::State& state) {
    Client client;
    std::size_t bytes = 0;
    int i = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        std::string json = client.Record(i++).ToJson();
        bytes += json.size();
        // Without this the compiler could drop work whose result is never used. Reading
        // json.size() alone does not need the text.
        benchmark::DoNotOptimize(json);
    }
    const double ns = Seconds(Clock::now() - start) * 1e9 / static_cast<double>(state.iterations());
    state.counters["ns_per_record"] = ns;
    state.counters["json_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    // The empty label and the NaN fill the places for a comparison, since this case has nothing to
    // compare with. The other reports without a peer do the same.
    Bench::Report({"analytics: CreateEvent + JSON, 4 parameters, 2 providers", ns, "ns",
                   Bench::Target::AtMost(5000), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_AnalyticsCreateEventAndJson)->MinTime(0.5);

// Each round: a buffer over a file of ten records whose head is being uploaded (the fake back end
// never answers), its lines enciphered once by a rewrite as in a running game; then one Send is
// timed, and a Persist, the rewrite alone of the same eleven records, beside it.
void BM_AnalyticsBufferSendTenWaiting(benchmark::State& state) {
    Client client;
    const std::string file = (client.folder.Path() / "corvane_analytics_buffer").string();
    {
        // The inner scope ends the seeding buffer before its file is read back below, so the copy
        // is taken when nothing holds the file through this object any more.
        SDK::BufferSync seed("corvane_analytics_buffer", client.config, nullptr);
        for (int i = 0; i < 10; ++i) {
            seed.Send(client.Record(i));
        }
    }
    // The ten records are kept in memory because each round's Send adds an eleventh to the file.
    // Writing these bytes back gives every round the same start.
    std::string tenRecords;
    {
        std::ifstream in(file, std::ios::binary);
        tenRecords.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // An optional so that the player can be ended by reset() after the loop, ahead of the back
    // end's removal, and not just at the end of the function.
    std::optional<Engine::Player> player;
    player.emplace();
    Engine::WebBackend::Install(std::make_shared<Engine::WebFakeBackend>());
    auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
    std::vector<double> sends;
    std::vector<double> rewrites;
    int i = 0;
    for (auto _ : state) {
        // Restoring the file, building the buffer and making the record stay outside the library's
        // time. The reported figures come from the clock reads t0, t1 and t2 in any case.
        state.PauseTiming();
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << tenRecords;
        }
        SDK::BufferSync buffer("corvane_analytics_buffer", client.config, adapter);
        // Must come before t0: otherwise the timed Send would also pay for the first rewrite of
        // the ten lines just loaded, which a buffer in a running game has behind it.
        buffer.Persist();
        // Numbers start at 100, so the new record's score, 1100 or more, never equals one of the
        // waiting records' scores, 1000 to 1009.
        SDK::Event ev = client.Record(100 + i++);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        buffer.Send(std::move(ev));
        const auto t1 = Clock::now();
        // Runs right after the Send on the same contents, so t2 - t1 estimates how much of t1 - t0
        // went into the file.
        buffer.Persist();
        const auto t2 = Clock::now();
        sends.push_back(Seconds(t1 - t0) * 1e6);
        rewrites.push_back(Seconds(t2 - t1) * 1e6);
    }
    const double send = Bench::MedianOf(sends);
    const double rewrite = Bench::MedianOf(rewrites);
    state.counters["send_us"] = send;
    state.counters["rewrite_us"] = rewrite;
    // A share of the Send's time, both being medians: a rewrite of 40 microseconds beside a Send
    // of 50 gives 0.8. It is an estimate, for the two were measured one after the other.
    state.counters["rewrite_share"] = rewrite / send;
    state.counters["send_us_p99"] = Bench::Percentile(sends, 0.99);
    Bench::Report({"analytics: BufferSync.Send, 10 waiting, upload in flight (median)", send, "us",
                   Bench::Target::AtMost(100), "its file rewrite", rewrite / send, Bench::Target::Any()});
    player.reset();
    Engine::WebBackend::Install(nullptr);
}
// The fixed count gives the percentiles a known base: of 2,000 samples about 20 lie above the 99th
// percentile.
BENCHMARK(BM_AnalyticsBufferSendTenWaiting)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The frames of a player stepped back to back, each with the real time since the last.
class FrameStepper {
public:
    // Keeps a reference, so the player must outlive the stepper. The clock starts here, and the
    // first step's time covers all that happened since construction.
    explicit FrameStepper(Engine::Player& player) : player_(player), last_(Clock::now()) {}
    void Step() {
        const auto now = Clock::now();
        player_.Step(static_cast<float>(Seconds(now - last_)));
        // Stores the time read before the step, so the time spent inside Step counts towards the
        // next frame's delta and the deltas add up to real time without gaps.
        last_ = now;
        ++frames_;
    }
    long long Frames() const { return frames_; }

private:
    Engine::Player& player_;
    Clock::time_point last_;
    long long frames_ = 0;
};

constexpr int kSequential = 10000;

// Each iteration makes the records once and sends them twice: through BufferSync while frames are
// stepped, then as plain bodies through the curl tool. The server is shared by both sides and by
// all iterations, so its counters are always read as differences.
void BM_AnalyticsUpload10000OneAfterAnother(benchmark::State& state) {
    Client client;
    OkServer server;
    SDK::AnalyticsSettings::AnalyticsUrlProd(server.Url());
    const auto curlConfig = client.folder.Path() / "curl.cfg";
    double oursSeconds = 0;
    double curlSeconds = 0;
    long long frames = 0;
    long long curlConnections = 0;
    for (auto _ : state) {
        std::vector<SDK::Event> records;
        std::vector<std::string> bodies;
        records.reserve(kSequential);
        for (int i = 0; i < kSequential; ++i) {
            records.push_back(client.Record(i));
            // The body is taken from the very record pushed above, before the buffer consumes it,
            // so both sides post the same JSON.
            bodies.push_back(records.back().ToJson());
        }
        // A file left by the iteration before would be loaded by the new buffer and its records
        // sent as well, which would spoil the request count below.
        std::filesystem::remove(client.folder.Path() / "corvane_analytics_buffer");

        Engine::Player player;
        Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
        auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
        FrameStepper stepper(player);
        const long long before = server.Requests();
        const auto start = Clock::now();
        {
            SDK::BufferSync buffer("corvane_analytics_buffer", client.config, adapter);
            for (SDK::Event& ev : records) {
                buffer.Send(std::move(ev));
                // Nothing moves unless frames are stepped, since the upload runs as a coroutine on
                // the player. Stepping until the buffer is empty is what makes each record wait
                // for the one before.
                while (buffer.HasPendingEvents()) {
                    stepper.Step();
                    // Records pending with no coroutine running means the upload has ended without
                    // clearing its record. Without a kick this loop would then spin for ever.
                    if (player.RunningCoroutines() == 0) {
                        buffer.KickQueue();  // an upload that failed: try the head again
                    }
                }
            }
        }
        // Read after the inner scope has closed, so the time includes the buffer's construction
        // and destruction but not the building of the records.
        const double ours = Seconds(Clock::now() - start);
        Engine::WebBackend::Install(nullptr);
        // Catches loss and repetition alike: a record posted twice makes 10,001 requests, and one
        // never posted 9,999. Either would make the rate meaningless, so the run is marked as
        // failed.
        if (server.Requests() - before != kSequential) {
            state.SkipWithError("not every record went out once");
            break;
        }
        const long long connectionsBefore = server.Connections();
        // one invocation, so one connection, kept alive
        Bench::WriteCurlPostConfig(curlConfig, server.Url(), bodies, false);
        const double curl = Bench::RunCurlConfig(curlConfig, 0);
        if (curl < 0) {
            state.SkipWithError("the curl tool did not run");
            break;
        }
        // Counted to show that the tool really kept its connection: one per iteration is expected,
        // and more would mean the comparison includes extra connection set-ups.
        curlConnections += server.Connections() - connectionsBefore;
        oursSeconds += ours;
        curlSeconds += curl;
        frames += stepper.Frames();
        // Manual time, so that neither the preparation nor the curl run appears in the benchmark's
        // own figure.
        state.SetIterationTime(ours);
    }
    std::filesystem::remove(curlConfig);
    // Guards the divisions below, for the case that the loop ended before any complete round.
    if (state.iterations() == 0 || oursSeconds <= 0 || curlSeconds <= 0) {
        return;
    }
    // Rates are taken over all iterations together: 2 rounds of 10,000 records in 4 seconds in
    // total give 5,000 records a second.
    const double n = static_cast<double>(state.iterations()) * kSequential;
    const double ours = n / oursSeconds;
    const double curl = n / curlSeconds;
    state.counters["records_per_s"] = ours;
    state.counters["curl_tool_per_s"] = curl;
    state.counters["ratio"] = ours / curl;
    state.counters["frames_per_record"] = static_cast<double>(frames) / n;
    state.counters["curl_connections"] =
        static_cast<double>(curlConnections) / static_cast<double>(state.iterations());
    Bench::Report({"analytics: 10,000 records, each after the last was accepted", ours, "records/s",
                   Bench::Target::Any(), "curl tool, one kept-alive connection", ours / curl,
                   Bench::Target::AtLeast(0.25)});
}
BENCHMARK(BM_AnalyticsUpload10000OneAfterAnother)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

constexpr int kBacklog = 1000;

// Works in two phases on one buffer: first the address leads to a closed port and the records
// collect, then the address is switched to the real server and the drain is timed. This relies on
// the buffer taking the address from the settings anew for each upload.
void BM_AnalyticsBacklog1000Drain(benchmark::State& state) {
    Client client;
    OkServer server;
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove(client.folder.Path() / "corvane_analytics_buffer");
        Engine::Player player;
        Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
        auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
        FrameStepper stepper(player);
        SDK::BufferSync buffer("corvane_analytics_buffer", client.config, adapter);

        // The server is down: the records pile up, the head's upload is refused.
        SDK::AnalyticsSettings::AnalyticsUrlProd("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
        for (int i = 0; i < kBacklog; ++i) {
            buffer.Send(client.Record(i));
        }
        // Two limits keep a refusal that never arrives from hanging the benchmark: ten seconds and
        // a million frames. Normally the loop leaves through the break.
        const auto refusedBy = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < refusedBy && stepper.Frames() < 1000000) {
            stepper.Step();
            if (player.RunningCoroutines() == 0) {
                break;  // the head's upload has failed; nothing is in flight
            }
        }

        // Up again: the next kick drains the backlog, one record per answer.
        SDK::AnalyticsSettings::AnalyticsUrlProd(server.Url());
        // Taken after the refused phase, so the difference covers the drain alone.
        const long long before = server.Requests();
        const auto start = Clock::now();
        // Needed because the failed upload left nothing in flight, so no answer would come to set
        // off the next record. From here on, frames carry the queue forward.
        buffer.KickQueue();
        while (buffer.HasPendingEvents()) {
            stepper.Step();
            if (player.RunningCoroutines() == 0) {
                buffer.KickQueue();  // an upload that failed: try the head again
            }
        }
        const double drained = Seconds(Clock::now() - start);
        Engine::WebBackend::Install(nullptr);
        if (server.Requests() - before != kBacklog) {
            state.SkipWithError("not every record went out once");
            break;
        }
        seconds += drained;
        state.SetIterationTime(drained);
    }
    if (state.iterations() == 0 || seconds <= 0) {
        return;
    }
    const double rate = static_cast<double>(state.iterations()) * kBacklog / seconds;
    state.counters["records_per_s"] = rate;
    Bench::Report({"analytics: backlog of 1,000 records drained", rate, "records/s",
                   Bench::Target::AtLeast(500), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_AnalyticsBacklog1000Drain)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The threaded buffers: state.range(0) 0 is BufferAsync, 1 BufferAsyncThreadOptimized.
std::unique_ptr<SDK::ThreadedBuffer> NewThreaded(std::int64_t kind, const std::string& file,
                                                 std::shared_ptr<SDK::ZVAConfig> config,
                                                 SDK::Adapters::SceneAdapter* adapter) {
    // The caller owns the buffer returned. The configuration is shared, while the adapter is
    // passed as a plain pointer that the caller gets from the scene and does not delete. Any kind
    // other than 0 gives the second class.
    if (kind == 0) {
        return std::make_unique<SDK::BufferAsync>(file, std::move(config), adapter);
    }
    return std::make_unique<SDK::BufferAsyncThreadOptimized>(file, std::move(config), adapter);
}

const char* ThreadedName(std::int64_t kind) {
    // Must split the kinds as NewThreaded does, or the reports would carry the wrong class name.
    return kind == 0 ? "BufferAsync" : "BufferAsyncThreadOptimized";
}

std::string FileBytes(const std::filesystem::path& path) {
    // A file that is missing or cannot be opened yields an empty string, not an error. Binary mode
    // keeps the bytes exactly as they are on disk.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFile(const std::filesystem::path& path, const std::string& bytes) {
    // Truncation matters when the new content is shorter than the old, whose tail would otherwise
    // remain. The stream is flushed and closed on return, so a buffer built afterwards sees the
    // whole file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The buffer file's bytes with `count` records, as BufferSync writes them.
std::string SeededBuffer(Client& client, int count) {
    // The file is removed both before and after: before, so that the count is exact, and after, so
    // that the next buffer of this name starts empty unless the bytes are put back. Use the bytes
    // with the client that made them, since each Client draws a fresh random key.
    const auto path = client.folder.Path() / "corvane_analytics_buffer";
    std::filesystem::remove(path);
    {
        SDK::BufferSync seed("corvane_analytics_buffer", client.config, nullptr);
        for (int i = 0; i < count; ++i) {
            seed.Send(client.Record(i));
        }
    }
    std::string bytes = FileBytes(path);
    std::filesystem::remove(path);
    return bytes;
}

// Each round, in turn first: one BufferSync.Send on a fresh buffer over ten records whose head is
// being uploaded (as the BufferSync case above), and a block of Sends on the threaded buffer, which
// holds the same ten records with its head's upload in flight (the fake back end never answers),
// so its Sends wait in the wait queue. The threaded side's figure is its time per call in a block.
void BM_AnalyticsThreadedSendTenWaiting(benchmark::State& state) {
    // One call may be too short to time well, so the cost of the two clock reads is spread over 20
    // calls.
    constexpr int kBlock = 20;
    const std::int64_t kind = state.range(0);
    Client client;
    const std::string tenRecords = SeededBuffer(client, 10);
    // The two buffers get files of their own, because both live at the same time here and would
    // overwrite each other's records in a shared one.
    const auto syncFile = client.folder.Path() / "sync_buffer";
    PutFile(client.folder.Path() / "threaded_buffer", tenRecords);
    std::optional<Engine::Player> player;
    player.emplace();
    Engine::WebBackend::Install(std::make_shared<Engine::WebFakeBackend>());
    auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
    std::vector<double> ours;
    std::vector<double> peers;
    {
        auto threaded = NewThreaded(kind, "threaded_buffer", client.config, adapter);
        threaded->KickQueue();
        // Two running coroutines are the sign waited for, and the frame limit ends the wait if it
        // never comes. Measuring earlier would time Sends with no upload in flight yet.
        for (int frame = 0; frame < 100000 && player->RunningCoroutines() < 2; ++frame) {
            player->Step(0.016f);  // until the send loop has posted the head
        }
        int round = 0;
        // Goes up by 21 a round, one record for BufferSync and 20 for the threaded buffer: round 0
        // uses 100 to 120, round 1 starts at 121.
        int made = 100;
        for (auto _ : state) {
            state.PauseTiming();
            PutFile(syncFile, tenRecords);
            std::optional<SDK::BufferSync> sync;
            sync.emplace("sync_buffer", client.config, adapter);
            sync->Persist();
            SDK::Event forSync = client.Record(made++);
            std::vector<SDK::Event> forThreaded;
            for (int i = 0; i < kBlock; ++i) {
                forThreaded.push_back(client.Record(made++));
            }
            state.ResumeTiming();
            for (int side = 0; side < 2; ++side) {
                // Swaps who goes first so that neither side always gains from warm caches. In
                // round 0, side 0 gives true == true, ours first; in round 1, side 0 gives true ==
                // false, the peer first, and side 1 gives false == false, ours second.
                const bool oursNow = (side == 0) == (round % 2 == 0);
                const auto t0 = Clock::now();
                if (oursNow) {
                    for (SDK::Event& ev : forThreaded) {
                        // The threaded buffer lives through all rounds and nothing is ever
                        // answered, so its queue keeps growing, to 500 x 20 = 10,000 records by
                        // the end. BufferSync starts afresh with ten each round.
                        threaded->Send(std::move(ev));
                    }
                    ours.push_back(Seconds(Clock::now() - t0) * 1e6 / kBlock);
                } else {
                    sync->Send(std::move(forSync));
                    peers.push_back(Seconds(Clock::now() - t0) * 1e6);
                }
            }
            ++round;
            state.PauseTiming();
            sync.reset();
            forThreaded.clear();
            state.ResumeTiming();
        }
        // Comes before the player is reset, as the buffer was given an adapter from that player's
        // scene. The closing scope then frees the object itself.
        threaded->DestroyBuffer();
    }
    player.reset();
    Engine::WebBackend::Install(nullptr);
    const double send = Bench::MedianOf(ours);
    const double peer = Bench::MedianOf(peers);
    state.counters["send_us"] = send;
    state.counters["send_us_p99"] = Bench::Percentile(ours, 0.99);
    state.counters["sync_send_us"] = peer;
    // The ratio is the peer's time over ours, so larger is better: 60 microseconds against 1.5
    // gives 40, which meets the target of 20.
    Bench::Report(
        {std::string("analytics: ") + ThreadedName(kind) + ".Send, 10 waiting, upload in flight (median)",
         send, "us", Bench::Target::AtMost(2), "BufferSync.Send, same records (times ours)", peer / send,
         Bench::Target::AtLeast(20)});
}
BENCHMARK(BM_AnalyticsThreadedSendTenWaiting)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Sends each record once the previous one left the buffer, frames back to back; the seconds.
template <class Buffer>
double UploadOneAfterAnother(Buffer& buffer, Engine::Player& player, std::vector<SDK::Event> records,
                             bool kickWhenIdle) {
    // The records arrive by value because the loop moves them away. The caller can pass the same
    // vector for both sides, and the copying is over before the clock starts.
    FrameStepper stepper(player);
    const auto start = Clock::now();
    for (SDK::Event& ev : records) {
        buffer.Send(std::move(ev));
        while (buffer.HasPendingEvents()) {
            stepper.Step();
            // The flag is set for BufferSync alone. The threaded buffers are expected to go on
            // without a kick from the main thread, so this loop gives them no help.
            if (kickWhenIdle && player.RunningCoroutines() == 0) {
                buffer.KickQueue();  // an upload that failed: try the head again
            }
        }
    }
    return Seconds(Clock::now() - start);
}

// In each iteration BufferSync and the threaded buffer, in turn first, each send the 10,000 records
// one after another to the same server.
void BM_AnalyticsThreadedUpload10000OneAfterAnother(benchmark::State& state) {
    const std::int64_t kind = state.range(0);
    Client client;
    OkServer server;
    SDK::AnalyticsSettings::AnalyticsUrlProd(server.Url());
    double oursSeconds = 0;
    double peerSeconds = 0;
    int iteration = 0;
    for (auto _ : state) {
        std::vector<SDK::Event> records;
        records.reserve(kSequential);
        for (int i = 0; i < kSequential; ++i) {
            records.push_back(client.Record(i));
        }
        double ours = 0;
        double peer = 0;
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (iteration % 2 == 0);
            // Both sides use this file name, so it is cleared before each side and not just once
            // per iteration.
            std::filesystem::remove(client.folder.Path() / "corvane_analytics_buffer");
            Engine::Player player;
            Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
            auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
            const long long before = server.Requests();
            if (oursNow) {
                auto buffer = NewThreaded(kind, "corvane_analytics_buffer", client.config, adapter);
                ours = UploadOneAfterAnother(*buffer, player, records, false);
                buffer->DestroyBuffer();
            } else {
                SDK::BufferSync buffer("corvane_analytics_buffer", client.config, adapter);
                peer = UploadOneAfterAnother(buffer, player, records, true);
            }
            Engine::WebBackend::Install(nullptr);
            if (server.Requests() - before != kSequential) {
                state.SkipWithError("not every record went out once");
                return;
            }
        }
        ++iteration;
        oursSeconds += ours;
        peerSeconds += peer;
        // The benchmark's own time is the threaded buffer's. The peer's time shows up in its
        // counter and in the report's ratio.
        state.SetIterationTime(ours);
    }
    if (state.iterations() == 0 || oursSeconds <= 0 || peerSeconds <= 0) {
        return;
    }
    const double n = static_cast<double>(state.iterations()) * kSequential;
    const double ours = n / oursSeconds;
    const double peer = n / peerSeconds;
    state.counters["records_per_s"] = ours;
    state.counters["sync_records_per_s"] = peer;
    Bench::Report({std::string("analytics: ") + ThreadedName(kind) + ", 10,000 records, each after the last",
                   ours, "records/s", Bench::Target::Any(), "BufferSync, same run", ours / peer,
                   Bench::Target::AtLeast(0.8)});
}
BENCHMARK(BM_AnalyticsThreadedUpload10000OneAfterAnother)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// One drain's result: the whole duration, and one entry for each stepped frame, in milliseconds.
// The sum of the entries is less than the duration, which also holds the construction, the kicks
// and the checks between frames.
struct DrainRun {
    double seconds = 0;
    std::vector<double> frameMs;
};

// From the buffer's construction over the backlog file until it has nothing left, frames back to
// back, each timed.
template <class Make>
DrainRun DrainBacklog(Make&& make, const std::filesystem::path& file, const std::string& backlog) {
    PutFile(file, backlog);
    Engine::Player player;
    Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
    auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
    DrainRun run;
    // Room for 100,000 frames up front, so that growing the vector seldom disturbs the drain being
    // measured.
    run.frameMs.reserve(100000);
    const auto start = Clock::now();
    {
        // The factory runs inside the timed part, so reading the backlog from the file counts. It
        // may return a pointer to any buffer type, which is why this function is a template:
        // BufferSync and the threaded buffers are made through different pointer types.
        auto buffer = make(adapter);
        buffer->KickQueue();
        auto last = Clock::now();
        while (buffer->HasPendingEvents()) {
            const auto t0 = Clock::now();
            player.Step(static_cast<float>(Seconds(t0 - last)));
            last = Clock::now();
            run.frameMs.push_back(Seconds(last - t0) * 1e3);
            if (player.RunningCoroutines() == 0) {
                buffer->KickQueue();  // BufferSync after an upload that failed
            }
        }
        // Read before DestroyBuffer, so shutting the buffer down is not part of the drain's time.
        run.seconds = Seconds(Clock::now() - start);
        buffer->DestroyBuffer();
    }
    Engine::WebBackend::Install(nullptr);
    return run;
}

// A backlog of 1,000 records in the file (left while the server was down), drained from the start
// by BufferSync and by the threaded buffer, in turn first.
void BM_AnalyticsThreadedBacklog1000Drain(benchmark::State& state) {
    const std::int64_t kind = state.range(0);
    Client client;
    OkServer server;
    // Made once and written back by DrainBacklog before each run, so every drain on either side
    // starts from identical bytes.
    const std::string backlog = SeededBuffer(client, kBacklog);
    SDK::AnalyticsSettings::AnalyticsUrlProd(server.Url());
    const auto file = client.folder.Path() / "corvane_analytics_buffer";
    double oursSeconds = 0;
    double peerSeconds = 0;
    std::vector<double> oursFrames;
    std::vector<double> peerFrames;
    int iteration = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (iteration % 2 == 0);
            const long long before = server.Requests();
            DrainRun run = oursNow ? DrainBacklog(
                                         [&](SDK::Adapters::SceneAdapter* adapter) {
                                             return NewThreaded(kind, "corvane_analytics_buffer",
                                                                client.config, adapter);
                                         },
                                         file, backlog)
                                   : DrainBacklog(
                                         [&](SDK::Adapters::SceneAdapter* adapter) {
                                             return std::make_unique<SDK::BufferSync>(
                                                 "corvane_analytics_buffer", client.config, adapter);
                                         },
                                         file, backlog);
            if (server.Requests() - before != kBacklog) {
                state.SkipWithError("not every record went out once");
                return;
            }
            (oursNow ? oursSeconds : peerSeconds) += run.seconds;
            std::vector<double>& frames = oursNow ? oursFrames : peerFrames;
            // Frames of all iterations are pooled, and the percentiles are taken over the pool. A
            // run with more frames therefore weighs more.
            frames.insert(frames.end(), run.frameMs.begin(), run.frameMs.end());
            if (oursNow) {
                state.SetIterationTime(run.seconds);
            }
        }
        ++iteration;
    }
    if (state.iterations() == 0 || oursSeconds <= 0 || peerSeconds <= 0) {
        return;
    }
    const double n = static_cast<double>(state.iterations()) * kBacklog;
    const double ours = n / oursSeconds;
    const double peer = n / peerSeconds;
    const double p99 = Bench::Percentile(oursFrames, 0.99);
    const double peerP99 = Bench::Percentile(peerFrames, 0.99);
    state.counters["records_per_s"] = ours;
    state.counters["sync_records_per_s"] = peer;
    state.counters["frame_ms_p99"] = p99;
    state.counters["sync_frame_ms_p99"] = peerP99;
    state.counters["frame_ms_max"] = Bench::Percentile(oursFrames, 1.0);
    state.counters["sync_frame_ms_max"] = Bench::Percentile(peerFrames, 1.0);
    const std::string name = std::string("analytics: ") + ThreadedName(kind) + ", backlog of 1,000 drained";
    Bench::Report({name, ours, "records/s", Bench::Target::Any(), "BufferSync, same run", ours / peer,
                   Bench::Target::AtLeast(0.8)});
    // Here lower is better, so the ratio is turned round against the rate's: the peer's p99 over
    // ours, where 4 ms against 0.5 ms reads as 8 times.
    Bench::Report({name + ", main thread per frame (p99)", p99, "ms", Bench::Target::AtMost(1.0),
                   "BufferSync's p99 (times ours)", peerP99 / p99, Bench::Target::Any()});
}
BENCHMARK(BM_AnalyticsThreadedBacklog1000Drain)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Together 8 x 2,500 = 20,000 records per iteration, the number the server must have seen at the
// end.
constexpr int kProducers = 8;
constexpr int kPerProducer = 2500;

// Eight threads hand over 2,500 records each (built beforehand) while the main thread steps
// frames back to back; until every record was accepted.
void BM_AnalyticsThreadedEightProducers(benchmark::State& state) {
    const std::int64_t kind = state.range(0);
    Client client;
    OkServer server;
    SDK::AnalyticsSettings::AnalyticsUrlProd(server.Url());
    double sendSeconds = 0;
    double acceptedSeconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<SDK::Event>> records(kProducers);
        for (int p = 0; p < kProducers; ++p) {
            records[static_cast<std::size_t>(p)].reserve(kPerProducer);
            for (int i = 0; i < kPerProducer; ++i) {
                // Gives each producer its own range of numbers: producer 3's record 10 is 3 x
                // 2,500 + 10 = 7,510. Scores are thus unique over all threads.
                records[static_cast<std::size_t>(p)].push_back(client.Record(p * kPerProducer + i));
            }
        }
        std::filesystem::remove(client.folder.Path() / "corvane_analytics_buffer");
        Engine::Player player;
        Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
        auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
        FrameStepper stepper(player);
        const long long before = server.Requests();
        {
            auto buffer = NewThreaded(kind, "corvane_analytics_buffer", client.config, adapter);
            std::atomic<int> running{kProducers};
            std::atomic<long long> lastSendDone{0};
            std::vector<std::thread> producers;
            const auto start = Clock::now();
            for (int p = 0; p < kProducers; ++p) {
                producers.emplace_back([&, p] {
                    // Each thread touches just its own inner vector, and the outer one does not
                    // change while they run, so the records need no lock. The buffer is the one
                    // object all threads call at once.
                    for (SDK::Event& ev : records[static_cast<std::size_t>(p)]) {
                        buffer->Send(std::move(ev));
                    }
                    const long long done = (Clock::now() - start).count();
                    long long seen = lastSendDone.load();
                    // Keeps the latest finishing time of all threads. A failed exchange reloads
                    // seen: a thread with done = 5 that read 3 but finds 7 in place stops, because
                    // 7 is later, while one with done = 9 tries again.
                    while (seen < done && !lastSendDone.compare_exchange_weak(seen, done)) {
                    }
                    // Comes after the time is stored, so once the main thread reads 0 every
                    // producer has already recorded its finish.
                    --running;
                });
            }
            const auto deadline = start + std::chrono::seconds(300);
            // Three conditions, because the buffer can be empty for a moment while producers still
            // have records to hand over, and the server's count is what the check below compares.
            // The deadline of 300 seconds ends the wait if a record never arrives.
            while ((running > 0 || buffer->HasPendingEvents() ||
                    server.Requests() - before < kProducers * kPerProducer) &&
                   Clock::now() < deadline) {
                stepper.Step();
            }
            const auto end = Clock::now();
            // Joined before the buffer is destroyed, as the threads call it through a reference.
            // After the join lastSendDone is final too.
            for (std::thread& t : producers) {
                t.join();
            }
            buffer->DestroyBuffer();
            // This early return skips the removal of the back end at the end of the iteration, so
            // it does that itself first.
            if (server.Requests() - before != kProducers * kPerProducer) {
                Engine::WebBackend::Install(nullptr);
                state.SkipWithError("not every record went out once");
                return;
            }
            // The ticks stored by the threads become a duration again. This is the time from the
            // start until the slowest producer's last Send returned, not the sum over threads.
            sendSeconds += Seconds(Clock::duration(lastSendDone.load()));
            acceptedSeconds += Seconds(end - start);
            state.SetIterationTime(Seconds(end - start));
        }
        Engine::WebBackend::Install(nullptr);
    }
    if (state.iterations() == 0 || sendSeconds <= 0) {
        return;
    }
    const double calls = static_cast<double>(state.iterations()) * kProducers * kPerProducer;
    // Calls of all threads over shared real time: 20,000 calls finished within 0.1 seconds give
    // 200,000 calls a second.
    const double perSecond = calls / sendSeconds;
    const double untilAccepted = acceptedSeconds / static_cast<double>(state.iterations());
    state.counters["send_calls_per_s"] = perSecond;
    state.counters["all_accepted_s"] = untilAccepted;
    const std::string name = std::string("analytics: ") + ThreadedName(kind) + ", 8 threads x 2,500 records";
    Bench::Report({name + ", Send calls", perSecond, "calls/s", Bench::Target::Any(), "",
                   std::numeric_limits<double>::quiet_NaN(), Bench::Target::Any()});
    Bench::Report({name + ", until all accepted", untilAccepted, "s", Bench::Target::Any(), "",
                   std::numeric_limits<double>::quiet_NaN(), Bench::Target::Any()});
}
BENCHMARK(BM_AnalyticsThreadedEightProducers)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Reads a processor-time clock, which advances while code runs and stands still while its thread
// sleeps. The structure starts at zero, so a failed read gives 0.
double CpuSeconds(clockid_t clock) {
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The worker's processor time in one second with nothing pending, frames at 60 a second on the
// main thread: the process's time less the main thread's (no other thread runs meanwhile).
double IdleWorkerMs(std::int64_t kind, Client& client) {
    std::filesystem::remove(client.folder.Path() / "corvane_analytics_buffer");
    Engine::Player player;
    Engine::WebBackend::Install(std::make_shared<Engine::WebFakeBackend>());
    auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
    double ms = 0;
    {
        auto buffer = NewThreaded(kind, "corvane_analytics_buffer", client.config, adapter);
        // Ten frames before the first reading let the start-up work of the buffer and its worker
        // happen outside the measured second.
        for (int i = 0; i < 10; ++i) {
            player.Step(1.0f / 60);
        }
        const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto end = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < end) {
            player.Step(1.0f / 60);
            // Sleeping for a sixtieth of a second keeps the main thread's own use low, so the
            // subtraction below does not take one large number from another.
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        const double process1 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double main1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        // If the process used 12.3 ms and the main thread 9.8 ms, 2.5 ms are left for the worker.
        // Another thread alive in this second would be counted in, so the fake back end is used
        // here.
        ms = ((process1 - process0) - (main1 - main0)) * 1e3;
        buffer->DestroyBuffer();
    }
    Engine::WebBackend::Install(nullptr);
    // The process and thread clocks are read one after the other, so with a nearly idle worker the
    // difference can fall slightly below zero.
    return std::max(ms, 0.0);
}

void BM_AnalyticsThreadedIdleWorker(benchmark::State& state) {
    Client client;
    double optimized = 0;
    double plain = 0;
    for (auto _ : state) {
        // Each pass overwrites the figures, so the last one is reported. With a single iteration
        // registered, that is the only one.
        optimized = IdleWorkerMs(1, client);
        plain = IdleWorkerMs(0, client);
    }
    state.counters["optimized_worker_ms"] = optimized;
    state.counters["async_worker_ms"] = plain;
    // The ratio needs a guard, since IdleWorkerMs may return exactly 0. NaN then stands for no
    // comparison.
    Bench::Report({"analytics: BufferAsyncThreadOptimized worker CPU, 1 s idle", optimized, "ms",
                   Bench::Target::AtMost(1.0), "BufferAsync's worker (share of it)",
                   plain > 0 ? optimized / plain : std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
    Bench::Report({"analytics: BufferAsync worker CPU, 1 s idle", plain, "ms", Bench::Target::Any(), "",
                   std::numeric_limits<double>::quiet_NaN(), Bench::Target::Any()});
}
BENCHMARK(BM_AnalyticsThreadedIdleWorker)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
