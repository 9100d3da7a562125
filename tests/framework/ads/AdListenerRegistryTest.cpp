/*
 * Drives an ad event registry through sequences of adding, removing, resetting and firing, and
 * checks which listeners ran and in what order. Most rules are rows of one table: a row's setup
 * registers listeners that write into a shared journal, the test fires one event a set number of
 * times, and the journal must equal the row's list. The other tests check the arguments a listener
 * gets, what an exception leaves behind, and the log line of a firing. One-shot listeners are used
 * up by a dispatch and persistent ones stay, so the number of firings matters as much as the
 * registrations.
 */
#include "framework/ads/AdListenerRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/framework/ads/AdsTestSupport.h"

namespace AdsTest {
namespace {

using Ads::AdEvent;
using Ads::AdEventData;
using Ads::AdEventListener;
using Ads::AdListenerRegistry;

// Listeners that note their name in a journal.
struct Listeners {
    // Shared by every listener made here, so it shows the order across listeners and not just how
    // often each one ran.
    std::vector<std::string> journal;
    // Each call makes a new callback, which the registry treats as a different listener even under
    // the same name. To add or remove the same listener again, keep the returned object and pass
    // that. The callback holds a pointer to this struct, which must therefore outlive the last
    // dispatch and stay where it is.
    AdEventListener Named(const std::string& name) {
        return AdEventListener(
            [this, name](AdEvent, const std::shared_ptr<const AdEventData>&) { journal.push_back(name); });
    }
};

// One row: how the registry is built, what is registered, how often the event is fired and the
// journal that must result.
struct RegistryCase {
    std::string name;
    // Passed to the registry's constructor. When true, adding a listener that is already there in
    // the same kind (one-shot or persistent) has no effect.
    bool skipEqual;
    // Registers what the case needs; may keep callbacks for later steps.
    std::function<void(AdListenerRegistry&, Listeners&)> setup;
    // Counts the firings of the table's own event only; the extra firing of an unknown event comes
    // on top for every row.
    int dispatches;
    std::vector<std::string> expected;
};

TEST(AdListenerRegistryTest, Rules) {
    const AdEvent e = AdEvent::RewardedLoaded;
    const std::vector<RegistryCase> cases{
        {"persistent twice, equal ones skipped",
         true,
         [e](auto& r, auto& l) {
             AdEventListener a = l.Named("A");
             r.Add(e, a, false);
             r.Add(e, a, false);
         },
         2,
         {"A", "A"}},
        {"persistent twice, added again",
         false,
         [e](auto& r, auto& l) {
             // Two entries for the same listener run twice in each of two dispatches, which gives
             // four names.
             AdEventListener a = l.Named("A");
             r.Add(e, a, false);
             r.Add(e, a, false);
         },
         2,
         {"A", "A", "A", "A"}},
        {"one-shot twice, equal ones skipped",
         true,
         [e](auto& r, auto& l) {
             AdEventListener a = l.Named("A");
             r.Add(e, a, true);
             r.Add(e, a, true);
         },
         2,
         {"A"}},
        {"one-shot twice, added again",
         false,
         [e](auto& r, auto& l) {
             // Both entries run in the first dispatch and are used up, so the second one adds
             // nothing.
             AdEventListener a = l.Named("A");
             r.Add(e, a, true);
             r.Add(e, a, true);
         },
         2,
         {"A", "A"}},
        {"one-shot and persistent",
         true,
         [e](auto& r, auto& l) {
             // Equal listeners are skipped only within their own kind. The one-shot entry runs
             // once and the persistent one in all three dispatches: 1 + 3 = 4 names.
             AdEventListener a = l.Named("A");
             r.Add(e, a, true);
             r.Add(e, a, false);
         },
         3,
         {"A", "A", "A", "A"}},
        {"one-shot ones first, each kind in order",
         true,
         [e](auto& r, auto& l) {
             // The kinds are added in turn, so the expected order can't come from insertion order
             // alone. The second dispatch has only P1 and P2 left.
             r.Add(e, l.Named("P1"), false);
             r.Add(e, l.Named("O1"), true);
             r.Add(e, l.Named("P2"), false);
             r.Add(e, l.Named("O2"), true);
         },
         2,
         {"O1", "O2", "P1", "P2", "P1", "P2"}},
        {"separate callbacks of one function are separate listeners",
         true,
         [e](auto& r, auto& l) {
             r.Add(e, l.Named("A"), false);
             r.Add(e, l.Named("A"), false);
         },
         1,
         {"A", "A"}},
        {"remove takes the persistent one out",
         true,
         [e](auto& r, auto& l) {
             AdEventListener a = l.Named("A");
             r.Add(e, a, false);
             r.Add(e, l.Named("B"), false);
             r.Remove(e, a);
         },
         1,
         {"B"}},
        {"remove takes only the first of repeated ones",
         false,
         [e](auto& r, auto& l) {
             AdEventListener a = l.Named("A");
             r.Add(e, a, false);
             r.Add(e, a, false);
             r.Remove(e, a);
         },
         1,
         {"A"}},
        {"remove leaves one-shot ones",
         true,
         [e](auto& r, auto& l) {
             // None of the three removals may have an effect: the first names a one-shot listener,
             // the second one that was never added, the third another event.
             AdEventListener a = l.Named("A");
             r.Add(e, a, true);
             r.Remove(e, a);
             r.Remove(e, l.Named("never added"));
             r.Remove(AdEvent::BannerShown, a);
         },
         2,
         {"A"}},
        {"other events are not called",
         true,
         [](auto& r, auto& l) {
             r.Add(AdEvent::RewardedFailed, l.Named("F"), false);
             r.Add(AdEvent::RewardedExpired, l.Named("X"), true);
         },
         1,
         {}},
        {"reset drops every listener",
         true,
         [e](auto& r, auto& l) {
             r.Add(e, l.Named("A"), false);
             r.Add(e, l.Named("B"), true);
             r.Reset();
             r.Add(e, l.Named("C"), false);
         },
         1,
         {"C"}},
        {"a one-shot one added during the dispatch runs in it",
         true,
         [e](auto& r, auto& l) {
             // The callback runs after this setup has returned, so it copies the late listener.
             // The registry and the journal are taken by reference, as they live until the row
             // ends.
             AdEventListener late = l.Named("late");
             r.Add(e, AdEventListener([&r, &l, e, late](AdEvent, const std::shared_ptr<const AdEventData>&) {
                       l.journal.push_back("first");
                       r.Add(e, late, true);
                   }),
                   true);
             r.Add(e, l.Named("P"), false);
         },
         2,
         {"first", "late", "P", "P"}},
        {"persistent changes during the dispatch take effect from the next one",
         true,
         [e](auto& r, auto& l) {
             // A removes B before B's turn, yet B still runs in the first dispatch and C does not.
             // In the second dispatch C is already there, and adding it again is skipped.
             AdEventListener b = l.Named("B");
             AdEventListener c = l.Named("C");
             r.Add(e, AdEventListener([&r, &l, e, b, c](AdEvent, const std::shared_ptr<const AdEventData>&) {
                       l.journal.push_back("A");
                       r.Remove(e, b);
                       r.Add(e, c, false);
                   }),
                   false);
             r.Add(e, b, false);
         },
         2,
         {"A", "B", "A", "C"}},
        {"empty callbacks and unknown events are not added",
         true,
         [e](auto& r, auto& l) {
             r.Add(e, AdEventListener(), false);
             r.Add(e, nullptr, true);
             r.Add(static_cast<AdEvent>(20), l.Named("unknown"), false);
             r.Add(static_cast<AdEvent>(-1), l.Named("unknown"), true);
         },
         1,
         {}},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdListenerRegistry registry(c.skipEqual);
        Listeners listeners;
        c.setup(registry, listeners);
        for (int i = 0; i < c.dispatches; ++i) {
            registry.Fire(e, nullptr);
        }
        // Firing an unknown event must neither throw nor reach a listener; a call would show up in
        // the journal compared next.
        registry.Fire(static_cast<AdEvent>(20), nullptr);
        EXPECT_EQ(listeners.journal, c.expected);
        // Each row fires the event at least once, so no one-shot listener may be left, not even
        // one added during a dispatch.
        EXPECT_EQ(registry.OneShotCount(e), 0u);
    }
}

TEST(AdListenerRegistryTest, ListenersReceiveTheEventAndItsRecord) {
    AdListenerRegistry registry(true);
    // Keeps bare pointers, so the checks compare the identity of the records. The shared pointers
    // below keep the records alive until then.
    std::vector<std::pair<AdEvent, const AdEventData*>> seen;
    AdEventListener keep([&seen](AdEvent event, const std::shared_ptr<const AdEventData>& data) {
        seen.emplace_back(event, data.get());
    });
    registry.Add(AdEvent::BannerShown, keep, false);
    registry.Add(AdEvent::RewardedRewardReceived, keep, true);
    auto banner = std::make_shared<const Ads::AdBannerShownEventData>(
        nullptr, "", Ads::AdEventData::NetworkDataMap(), 0.0f, 50.0f);
    auto reward = std::make_shared<const Ads::RewardReceivedEventData>(
        nullptr, "", Ads::AdEventData::NetworkDataMap(), "coins", 3.5f);
    registry.Fire(AdEvent::BannerShown, banner);
    registry.Fire(AdEvent::RewardedRewardReceived, reward);
    // The one-shot registration is gone after the firing before this one, so only two calls are
    // seen for three firings.
    registry.Fire(AdEvent::RewardedRewardReceived, reward);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(AdEvent::BannerShown, static_cast<const AdEventData*>(banner.get())));
    EXPECT_EQ(seen[1],
              std::make_pair(AdEvent::RewardedRewardReceived, static_cast<const AdEventData*>(reward.get())));
    EXPECT_EQ(dynamic_cast<const Ads::RewardReceivedEventData*>(seen[1].second)->CurrencyType(), "coins");
    EXPECT_EQ(registry.PersistentCount(AdEvent::BannerShown), 1u);
}

TEST(AdListenerRegistryTest, AListenersExceptionEndsTheDispatch) {
    AdListenerRegistry registry(true);
    Listeners l;
    const AdEvent e = AdEvent::InterstitialFailed;
    registry.Add(e, AdEventListener([&l](AdEvent, const std::shared_ptr<const AdEventData>&) {
                     l.journal.push_back("thrower");
                     throw std::runtime_error("listener failed");
                 }),
                 true);
    registry.Add(e, l.Named("O2"), true);
    registry.Add(e, l.Named("P"), false);
    // The one-shot listener that throws is first in line, so neither O2 nor P runs in this
    // dispatch.
    EXPECT_THROW(registry.Fire(e, nullptr), std::runtime_error);
    EXPECT_EQ(l.journal, (std::vector<std::string>{"thrower"}));
    // The one that threw was taken off the queue first; the rest is still there.
    EXPECT_EQ(registry.OneShotCount(e), 1u);
    registry.Fire(e, nullptr);
    EXPECT_EQ(l.journal, (std::vector<std::string>{"thrower", "O2", "P"}));
}

class AdListenerRegistryLogTest : public AdsFixture {};

TEST_F(AdListenerRegistryLogTest, FiringLineEvenWithoutListeners) {
    auto& logger = Corvane::Framework::Logging::Logger::Factory::Create("Corvane.Test.AdService");
    AdListenerRegistry logged(true, &logger);
    logged.Fire(AdEvent::BannerVisibilityChanged, nullptr);
    logged.Fire(AdEvent::Initialized, nullptr);
    AdListenerRegistry silent(false);
    // This registry has no logger. The single Initialized line expected below comes from the other
    // registry.
    silent.Fire(AdEvent::Initialized, nullptr);
    EXPECT_EQ(Texts(LogLevel::Debug), (std::vector<std::string>{"Firing BannerVisibilityChanged event!",
                                                                "Firing Initialized event!"}));
}

}  // namespace
}  // namespace AdsTest
