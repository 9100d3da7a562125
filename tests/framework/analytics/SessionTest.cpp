/*
 * Runs Session over a file-backed DictionaryFile with a clock set by hand, to pin down when a
 * stored session continues and when the index moves on. The tests set the clock before they build
 * a Session, because construction settles the index and start time from the stored values and the
 * current second. EndSession then stores the end time from which the next gap is measured. Fresh
 * stores over the same file show what was really written, apart from what one object holds in
 * memory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/analytics/Libraries/AnalyticsUtils.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "tests/framework/analytics/AnalyticsTestSupport.h"

namespace {

using namespace AnalyticsTest;
using SDK::Session;
using SDK::Libraries::AnalyticsUtils;
using SDK::Libraries::File::DictionaryFile;

constexpr std::int64_t kT0 = 1700000000;

class SessionTest : public AnalyticsFixture {
protected:
    // Each call opens a separate store on the same file, so a value read through a second one must
    // have come from disk.
    std::shared_ptr<DictionaryFile> Store() { return std::make_shared<DictionaryFile>("store", "", ""); }
};

TEST_F(SessionTest, TheFirstSessionIsOneAndIsStoredAtOnce) {
    SetClock(kT0);
    EXPECT_EQ(AnalyticsUtils::GetTime(), kT0);  // whole seconds, the fraction dropped
    auto store = Store();
    Session session(store);
    EXPECT_EQ(session.GetIndex(), 1);
    EXPECT_EQ(session.GetSessionTime(), 0);
    SetClock(kT0 + 42);
    EXPECT_EQ(session.GetSessionTime(), 42);

    // Written through at once: a new store over the same files sees the index and the start.
    auto reloaded = Store();
    EXPECT_EQ(reloaded->GetString(Session::SessionIndexKey, ""), "1");
    EXPECT_EQ(reloaded->GetLong(Session::SessionStartKey, 0), kT0);
    // The end key appears only once EndSession has run; construction must not write it.
    EXPECT_FALSE(reloaded->HasKey(Session::LastSessionEndTime));

    session.EndSession();
    EXPECT_EQ(Store()->GetLong(Session::LastSessionEndTime, 0), kT0 + 42);
}

TEST_F(SessionTest, AGapUnderThreeHundredSecondsContinuesTheSession) {
    struct Case {
        const char* name;
        // Added to an end at kT0 + 10, so 300 puts the resume, and the new start, at kT0 + 310.
        std::int64_t resumeAfter;  // seconds after the last end
        std::int64_t index;
        std::int64_t start;
    };
    const std::vector<Case> cases = {
        {"299 s later: the same session", 299, 1, kT0},
        {"300 s later: the next one", 300, 2, kT0 + 10 + 300},
        {"at the same second", 0, 1, kT0},
        {"clock set back before the end: the gap is negative", -5000, 1, kT0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftover files would carry the previous case's index and end into this one, and the
        // first session would not begin at 1.
        std::filesystem::remove(DataFile("store"));
        std::filesystem::remove(DataFile("store.signature"));
        SetClock(kT0);
        {
            Session first(Store());
            SetClock(kT0 + 10);
            first.EndSession();
        }
        SetClock(kT0 + 10 + c.resumeAfter);
        auto store = Store();
        Session next(store);
        EXPECT_TRUE(next.GetIndex() == c.index) << next.GetIndex();
        EXPECT_EQ(store->GetLong(Session::SessionStartKey, 0), c.start);
        EXPECT_EQ(Store()->GetLong(Session::SessionIndexKey, 0), c.index);
        // Time counts from the kept start, not from the resume: 309 after a 299 s gap, 0 for the
        // new session, and -4990 when the clock went back, with no clamping to zero.
        EXPECT_EQ(next.GetSessionTime(), clockSeconds - c.start);
    }
}

TEST_F(SessionTest, ARecentEndWithoutAStartBeginsANewSession) {
    for (const char* start : {"", "0"}) {
        SCOPED_TRACE(start);
        SetClock(kT0);
        auto store = Store();
        store->SetLong(Session::SessionIndexKey, 7, false);
        store->SetLong(Session::LastSessionEndTime, kT0 - 1, false);
        // A missing start and a stored "0" must both count as no start.
        if (*start) {
            store->SetString(Session::SessionStartKey, start, false);
        } else {
            store->Remove(Session::SessionStartKey);
        }
        Session session(store);
        // The gap is only 1 s, so the step from 7 to 8 comes from the unusable start alone.
        EXPECT_TRUE(session.IsAdjacentSession());
        EXPECT_EQ(session.GetIndex(), 8);
        EXPECT_EQ(store->GetLong(Session::SessionStartKey, 0), kT0);
    }
}

TEST_F(SessionTest, WithoutAStoredEndTheLastSessionIsNotAdjacent) {
    SetClock(kT0);
    auto store = Store();
    Session session(store);
    EXPECT_FALSE(session.IsAdjacentSession());
    session.EndSession();
    EXPECT_TRUE(session.IsAdjacentSession());
    // A gap equal to the limit is already too long, and the same object notices because the check
    // reads the current clock.
    SetClock(kT0 + Session::IsNewSessionAfterSecs);
    EXPECT_FALSE(session.IsAdjacentSession());
}

}  // namespace
