/*
 * Pins the order of listeners and what happens when they change the list while it is being walked.
 * A dispatch goes from the newest listener to the oldest by index over the live list, so
 * additions, removals and resets made by a listener affect what the walk meets next. Recording
 * listeners push their names into one vector, and Dispatch clears it first, so each expectation
 * shows a single dispatch. Registration answers with a reference, and removal takes either that
 * reference or the callback itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/EventSystem/EventDispatcher.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Core::EventSystem;

class EventDispatcherTest : public TestSupport::SingletonTest {
protected:
    // A listener that records its name on each call.
    EventDispatchAction Recorder(const std::string& name) {
        // The name is copied, but the fixture is captured by pointer, so a recorder may run only
        // while its test is alive. Each call builds a new action, which removal by callback does
        // not confuse with another of the same name.
        return EventDispatchAction(
            [this, name](const std::string&, EventPayload&) { calls.push_back(name); });
    }
    std::vector<std::string> Dispatch(const std::string& type = "turn_completed") {
        calls.clear();
        EventPayload payload;
        EventDispatcher::DispatchEvent(type, payload);
        return calls;
    }
    std::vector<std::string> calls;
};

using Names = std::vector<std::string>;

TEST_F(EventDispatcherTest, NewestListenerRunsFirst) {
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(EventDispatcher::AddEventListener("turn_completed", Recorder(name), false));
    }
    EXPECT_EQ(Dispatch(), (Names{"C", "B", "A"}));
    // The second round shows that a dispatch neither uses up permanent listeners nor changes their
    // order.
    EXPECT_EQ(Dispatch(), (Names{"C", "B", "A"}));
    // A type without listeners, or an empty one, is no error: nothing runs.
    EXPECT_EQ(Dispatch("other"), Names{});
    EXPECT_EQ(Dispatch(""), Names{});
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("turn_completed"), 3);
}

TEST_F(EventDispatcherTest, ListenerGetsTheTypeAndTheDispatchersOwnPayload) {
    EventPayload payload;
    payload.insert("event_name", Base::Value("level_start"));
    payload.insert("count", Base::Value(3));
    EventPayload* seen = nullptr;
    std::string seenType;
    EventDispatcher::AddEventListener("analytics_event_track",
                                      EventDispatchAction([&](const std::string& type, EventPayload& p) {
                                          seen = &p;
                                          seenType = type;
                                          p.insert_or_assign("touched", Base::Value(true));
                                      }),
                                      false);
    EventDispatcher::DispatchEvent("analytics_event_track", payload);
    // Comparing addresses proves that the listener got the caller's object and not a copy; that is
    // why the "touched" entry is visible after the dispatch.
    EXPECT_EQ(seen, &payload);
    EXPECT_EQ(seenType, "analytics_event_track");
    EXPECT_EQ(payload.get("count")->ToNumber<int>(), 3);
    EXPECT_TRUE(payload.contains("touched"));
    // Keys keep their order of insertion: "event_name" stays before "count", and the listener's
    // key comes last.
    EXPECT_EQ(payload.keys(), (Names{"event_name", "count", "touched"}));
}

// An empty type, an action without a function and a null callback are each answered with nullopt.
// The counts stay at 0, so nothing of a refused listener is stored.
TEST_F(EventDispatcherTest, RejectedRegistrations) {
    EXPECT_EQ(EventDispatcher::AddEventListener("", Recorder("A"), false), std::nullopt);
    EXPECT_EQ(EventDispatcher::EventListenerCountByType(""), 0);
    EXPECT_EQ(EventDispatcher::AddEventListener("t", EventDispatchAction(), false), std::nullopt);
    EXPECT_EQ(EventDispatcher::AddEventListener("t", nullptr, true), std::nullopt);
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("t"), 0);
}

TEST_F(EventDispatcherTest, ReferencesAreFreshVersion4Guids) {
    // 8-4-4-4-12 lower-case hex digits, version 4, variant 8-b.
    auto isGuid = [](const std::string& text) {
        if (text.size() != 36) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f');
            // Dashes are required at the four separator positions, and a hex digit at every other
            // one.
            if (dash ? text[i] != '-' : !hex) {
                return false;
            }
        }
        // The character at 14 opens the third group and holds the version. The one at 19 opens the
        // fourth group and carries the variant in its top bits, 10, which leaves 8, 9, a or b.
        return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
    };
    std::set<std::string> seen;
    // One action registered 200 times: a reference stands for the registration, not for the
    // callback, and repeated registrations are not merged.
    EventDispatchAction same = Recorder("A");
    for (int i = 0; i < 200; ++i) {
        auto ref = EventDispatcher::AddEventListener("t", same, false);
        ASSERT_TRUE(ref);
        EXPECT_TRUE(isGuid(*ref)) << *ref;
        seen.insert(*ref);
    }
    // A set drops duplicates, so a size of 200 means that no reference came twice.
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("t"), 200);
}

TEST_F(EventDispatcherTest, DispatchOnceRunsOnce) {
    EventDispatcher::AddEventListener("turn_completed", Recorder("A"), false);
    EventDispatcher::AddEventListener("turn_completed", Recorder("once"), true);
    // The once-listener is the newest and runs first. Its removal shrinks [A, once] to [A] in the
    // middle of the walk, and A must still get its turn.
    EXPECT_EQ(Dispatch(), (Names{"once", "A"}));
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("turn_completed"), 1);
    EXPECT_EQ(Dispatch(), Names{"A"});
}

TEST_F(EventDispatcherTest, RemoveByReference) {
    auto a = EventDispatcher::AddEventListener("turn_completed", Recorder("A"), false);
    EventDispatcher::AddEventListener("turn_completed", Recorder("B"), false);
    // Neither an empty reference nor a well-formed one that was never handed out matches a
    // listener.
    for (const std::string& ref : {std::string(), std::string("00000000-0000-4000-8000-000000000000")}) {
        EventDispatcher::RemoveEventListener("turn_completed", ref);
    }
    // A valid reference works only together with the type it was registered under, so these two
    // calls remove nothing.
    EventDispatcher::RemoveEventListener("", *a);
    EventDispatcher::RemoveEventListener("unknown", *a);
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("turn_completed"), 2);
    EventDispatcher::RemoveEventListener("turn_completed", *a);
    EXPECT_EQ(Dispatch(), Names{"B"});
    // Removing the same reference twice is harmless: the second call finds nothing, and B stays.
    EventDispatcher::RemoveEventListener("turn_completed", *a);
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("turn_completed"), 1);
}

TEST_F(EventDispatcherTest, RemoveByCallbackTakesTheOldestCopy) {
    EventDispatchAction shared = Recorder("S");
    EventDispatchAction lookalike = Recorder("S");  // same behaviour, different identity
    EventDispatcher::AddEventListener("t", shared, false);
    EventDispatcher::AddEventListener("t", Recorder("X"), false);
    EventDispatcher::AddEventListener("t", shared, false);
    // Matching goes by identity, not by behaviour: this action would record the same name but was
    // never registered, so all three listeners stay.
    EventDispatcher::RemoveEventListener("t", lookalike);
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("t"), 3);
    EventDispatcher::RemoveEventListener("t", shared);
    // [S, X, S] loses index 0 and becomes [X, S], which runs as S, X. Had the newest copy gone,
    // [S, X] would run as X, S.
    EXPECT_EQ(Dispatch("t"), (Names{"S", "X"}));
    EventDispatcher::RemoveEventListener("t", shared);
    EXPECT_EQ(Dispatch("t"), Names{"X"});
}

TEST_F(EventDispatcherTest, ListenerRemovingItselfOrANewerOne) {
    // The reference is known only once AddEventListener has returned, so the lambda captures this
    // variable by reference and reads it during the dispatch.
    std::optional<std::string> selfRef;
    EventDispatcher::AddEventListener("t", Recorder("A"), false);
    selfRef =
        EventDispatcher::AddEventListener("t", EventDispatchAction([&](const std::string&, EventPayload&) {
                                              calls.push_back("self");
                                              EventDispatcher::RemoveEventListener("t", *selfRef);
                                          }),
                                          false);
    EventDispatcher::AddEventListener("t", Recorder("C"), false);
    // In [A, self, C] the listener at index 1 removes itself; A at index 0 does not move, so it is
    // neither skipped nor run twice.
    EXPECT_EQ(Dispatch("t"), (Names{"C", "self", "A"}));
    EXPECT_EQ(Dispatch("t"), (Names{"C", "A"}));

    // Empties the list so that the second scenario starts without the listeners of the first.
    EventDispatcher::Reset();
    std::optional<std::string> newer;
    EventDispatcher::AddEventListener("t", Recorder("A"), false);
    EventDispatcher::AddEventListener("t", EventDispatchAction([&](const std::string&, EventPayload&) {
                                          calls.push_back("remover");
                                          EventDispatcher::RemoveEventListener("t", *newer);
                                      }),
                                      false);
    newer = EventDispatcher::AddEventListener("t", Recorder("N"), false);
    // In [A, remover, N] the walk has already passed N at index 2 when the remover at index 1
    // takes it out, so N is missing only from the next dispatch.
    EXPECT_EQ(Dispatch("t"), (Names{"N", "remover", "A"}));
    EXPECT_EQ(Dispatch("t"), (Names{"remover", "A"}));
}

TEST_F(EventDispatcherTest, ListenerRemovingAnOlderOneRunsTwice) {
    std::optional<std::string> oldest;
    oldest = EventDispatcher::AddEventListener("t", Recorder("A"), false);
    EventDispatcher::AddEventListener("t", Recorder("B"), false);
    EventDispatcher::AddEventListener("t", EventDispatchAction([&](const std::string&, EventPayload&) {
                                          calls.push_back("remover");
                                          EventDispatcher::RemoveEventListener("t", *oldest);
                                      }),
                                      false);
    EventDispatcher::AddEventListener("t", Recorder("D"), false);
    // [A, B, remover, D]: removing A shifts remover to index 1, where the walk meets it again.
    EXPECT_EQ(Dispatch("t"), (Names{"D", "remover", "remover", "B"}));
}

TEST_F(EventDispatcherTest, ShrinkingBelowTheWalkDoesNotReadPastTheEnd) {
    std::optional<std::string> a, b;
    a = EventDispatcher::AddEventListener("t", Recorder("A"), false);
    b = EventDispatcher::AddEventListener("t", Recorder("B"), false);
    std::optional<std::string> self;
    self = EventDispatcher::AddEventListener("t", EventDispatchAction([&](const std::string&, EventPayload&) {
                                                 calls.push_back("sweeper");
                                                 // Two removals in one call shrink the list by two
                                                 // while the walk steps down by one. Index 1 would
                                                 // then lie past the end of [A], so the position has
                                                 // to be checked against the current size.
                                                 EventDispatcher::RemoveEventListener("t", *self);
                                                 EventDispatcher::RemoveEventListener("t", *b);
                                             }),
                                             false);
    // [A, B, sweeper] -> [A] while the walk stands at index 2: it goes on with A.
    EXPECT_EQ(Dispatch("t"), (Names{"sweeper", "A"}));

    EventDispatcher::Reset();
    EventDispatcher::AddEventListener("t", Recorder("A"), false);
    EventDispatcher::AddEventListener("t", EventDispatchAction([&](const std::string&, EventPayload&) {
                                          calls.push_back("resetter");
                                          // Drops the whole list while one of its listeners is
                                          // running. The dispatch must then end quietly, without
                                          // A, which had not had its turn.
                                          EventDispatcher::Reset();
                                      }),
                                      false);
    EXPECT_EQ(Dispatch("t"), Names{"resetter"});
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("t"), 0);
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    EventDispatcher::AddEventListener("t", Recorder("A"), false);
    EventDispatcher::AddEventListener("t", EventDispatchAction([&](const std::string&, EventPayload&) {
                                          calls.push_back("adder");
                                          // The new listener lands at the end, above the walk: [A,
                                          // adder] becomes [A, adder, late] while the walk stands
                                          // at index 1. Removing the adder afterwards must take
                                          // out that entry and not the last one, which leaves [A,
                                          // late] for the next dispatch.
                                          EventDispatcher::AddEventListener("t", Recorder("late"), true);
                                      }),
                                      true);
    EXPECT_EQ(Dispatch("t"), (Names{"adder", "A"}));
    EXPECT_EQ(Dispatch("t"), (Names{"late", "A"}));
}

TEST_F(EventDispatcherTest, ExceptionEndsTheDispatch) {
    EventDispatcher::AddEventListener("t", Recorder("A"), false);
    EventDispatcher::AddEventListener("t", EventDispatchAction([](const std::string&, EventPayload&) {
                                          throw std::runtime_error("listener");
                                      }),
                                      true);
    EventDispatcher::AddEventListener("t", Recorder("C"), false);
    // Cleared by hand, because DispatchEvent is called directly: the Dispatch helper would pass
    // the exception on and return no names.
    calls.clear();
    EventPayload payload;
    EXPECT_THROW(EventDispatcher::DispatchEvent("t", payload), std::runtime_error);
    // C is newer than the throwing listener and has run; A is older and is never reached, as the
    // exception goes straight to the caller.
    EXPECT_EQ(calls, Names{"C"});
    // The throwing once-listener was not removed; the dispatcher still works.
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("t"), 3);
}

// Two types show that the reset is not limited to one of them. A forgotten type can be used again
// at once, and then only the new listener answers.
TEST_F(EventDispatcherTest, ResetForgetsEveryType) {
    EventDispatcher::AddEventListener("a", Recorder("A"), false);
    EventDispatcher::AddEventListener("b", Recorder("B"), false);
    EventDispatcher::Reset();
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("a"), 0);
    EXPECT_EQ(Dispatch("b"), Names{});
    EventDispatcher::AddEventListener("a", Recorder("A2"), false);
    EXPECT_EQ(Dispatch("a"), Names{"A2"});
}

}  // namespace
