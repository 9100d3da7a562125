// Reports prepared on other threads while the main thread changes the metadata: run under
// ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "framework/crash/CrashReporterSdkAdapter.h"
#include "tests/framework/crash/CrashReporterFixture.h"

namespace {

using namespace CrashReporterTests;
using CR::Sdk::CrashReport;
using CR::Sdk::ReportOrigin;
using Sections = CR::Sdk::MetadataSection;
using GlobalSections = ::Base::OrderedMap<std::string, Sections>;

// What one report carried once its before-notify callbacks had run.
struct Seen {
    ReportOrigin origin;
    Sections metadata;
    GlobalSections globalMetadata;
};

// The index of the first state at or after `from` equal to the seen one, or nullopt.
template <class State>
std::optional<std::size_t> FindState(const std::vector<State>& states, const State& seen, std::size_t from) {
    for (std::size_t i = from; i < states.size(); ++i) {
        if (states[i] == seen) {
            return i;
        }
    }
    return std::nullopt;
}

class CrashReporterThreadTest : public CrashReporterFixture {};

TEST_F(CrashReporterThreadTest, ReportsCarryTheCallbacksRegisteredWhenTheyWerePrepared) {
    constexpr int kChanges = 1500;
    constexpr int kAtLeastReports = 200;

    auto adapter = std::make_shared<CR::CrashReporterSdkAdapter>(SdkOptions(), sdk);
    adapter->Initialize();
    std::mutex seenMutex;
    std::vector<Seen> seen;
    // Registered after the adapter's, so it sees what the adapter's callbacks added.
    sdk->AddOnBeforeNotify([&](CrashReport& report) {
        std::lock_guard lock(seenMutex);
        seen.push_back(Seen{report.origin, report.metadata, report.globalMetadata});
    });
    adapter->AddMetadata("boom", []() -> std::string { throw std::runtime_error("callback failed"); });

    // The states the main thread goes through, each recorded before the change is made.
    std::vector<Sections> callbackStates{Sections{}};
    std::vector<GlobalSections> globalStates{GlobalSections{}};

    std::atomic<bool> done{false};
    std::atomic<int> recorded{0};
    std::thread reporter([&] {
        int i = 0;
        while (!done.load() || recorded.load() < kAtLeastReports) {
            adapter->RecordException(std::runtime_error("from the reporter thread"), std::nullopt,
                                     std::nullopt);
            recorded.fetch_add(1);
            if (++i % 8 == 0) {
                // Prepared by the SDK's delivery thread.
                Engine::Debug::LogException({"std.runtime_error", "logged on the reporter thread", nullptr});
            }
        }
        // Begun after the last change.
        adapter->RecordException(std::runtime_error("the last one"), std::nullopt, std::nullopt);
    });

    Sections callbacks;
    GlobalSections globals;
    for (int change = 0; change < kChanges; ++change) {
        const std::string key = "k" + std::to_string(change % 5);
        const std::string text = key + "@" + std::to_string(change);
        if (change % 3 == 2) {
            // A dictionary section, added or removed.
            if (globals.contains(key)) {
                (void)globals.erase(key);
                globalStates.push_back(globals);
                adapter->RemoveMetadata(key);
                // Removing takes a callback of the same key out too.
                if (callbacks.erase(key)) {
                    callbackStates.push_back(callbacks);
                }
            } else {
                globals.insert_or_assign(key, Sections{{"change", text}});
                globalStates.push_back(globals);
                adapter->AddMetadata(key, CR::MetadataDictionary{{"change", text}});
            }
        } else if (callbacks.contains(key) && change % 2 == 0) {
            (void)callbacks.erase(key);
            callbackStates.push_back(callbacks);
            if (globals.erase(key)) {
                globalStates.push_back(globals);
            }
            adapter->RemoveMetadata(key);
        } else {
            // Added, or put in the place of the key's earlier callback.
            callbacks.insert_or_assign(key, text);
            callbackStates.push_back(callbacks);
            adapter->AddMetadata(key, [text] { return text; });
        }
        std::this_thread::yield();
    }
    done.store(true);
    reporter.join();
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));

    std::lock_guard lock(seenMutex);
    ASSERT_GE(seen.size(), static_cast<std::size_t>(kAtLeastReports));
    // Reports of one origin are prepared one after another, so their states never go back.
    std::size_t callbackFrom[2] = {0, 0};
    std::size_t globalFrom[2] = {0, 0};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("report " + std::to_string(i));
        const Seen& s = seen[i];
        const int origin = s.origin == ReportOrigin::Notified ? 0 : 1;
        EXPECT_FALSE(s.metadata.contains("boom"));
        const auto c = FindState(callbackStates, s.metadata, callbackFrom[origin]);
        ASSERT_TRUE(c.has_value()) << "a callback state that never was, or one that went back";
        callbackFrom[origin] = *c;
        const auto g = FindState(globalStates, s.globalMetadata, globalFrom[origin]);
        ASSERT_TRUE(g.has_value()) << "a section state that never was, or one that went back";
        globalFrom[origin] = *g;
    }
    // The last reports saw the final state.
    EXPECT_EQ(callbackFrom[0], callbackStates.size() - 1);
    EXPECT_EQ(sdk->PreparedReports(), seen.size());
}

}  // namespace
