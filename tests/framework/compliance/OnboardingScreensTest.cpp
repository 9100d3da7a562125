/*
 * Tests the abstract onboarding screen through a small subclass, and the mock screen through its
 * timing and log lines. The subclass writes its drawing into the same list as the analytics
 * events, which makes their order visible. The mock finishes by itself after a delay, so its tests
 * step frames of one second and compare real time with game time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "framework/compliance/Core/Compliance/QNDLAbstractAppleTrackingOnboardingViewController.h"
#include "framework/compliance/Core/Compliance/QNDLMockAppleTrackingOnboardingViewController.h"
#include "tests/framework/compliance/ComplianceFixture.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"

namespace {

using namespace ComplianceTest;
using Corvane::Framework::Core::Compliance::IQNDLAppleTrackingOnboardingLaunchReason;
using Corvane::Framework::Core::Compliance::QNDLAbstractAppleTrackingOnboardingViewController;
using Corvane::Framework::Core::Compliance::QNDLMockAppleTrackingOnboardingViewController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kMockCategory =
    "Corvane.Framework.Core.Compliance.QNDLMockAppleTrackingOnboardingViewController";

// The text comes back as the "type" of each event the screen sends, which ties an event to what
// opened the screen.
class SettingsReason : public IQNDLAppleTrackingOnboardingLaunchReason {
public:
    std::string ToAnalyticsEventType() const override { return "settings_button"; }
};

// A screen of the application's own: notes its drawing among the events, and may add keys.
class AppScreen : public QNDLAbstractAppleTrackingOnboardingViewController {
public:
    // Keeps a reference to the caller's list, which has to outlive the screen; the tests pass the
    // fixture's events.
    AppScreen(std::shared_ptr<IQNDLAppleTrackingOnboardingLaunchReason> reason,
              std::vector<PayloadTexts>& events)
        : QNDLAbstractAppleTrackingOnboardingViewController(std::move(reason)), events_(events) {}

    // Null unless a test sets it, in which case the screen has no keys to add.
    std::shared_ptr<EventPayload> extra;
    std::vector<std::string> disposed;

    // Ends the screen as its own buttons would, through the base class, which sends the event and
    // tells the subscribers.
    void Finish(QNDLAppleTrackingOnboardingStatus status) { RaiseOnComplete(status); }
    void Dispose(bool popupRequested, Status status) override {
        disposed.push_back(std::string(popupRequested ? "requested " : "not requested ") +
                           Base::EnumName(status));
    }

protected:
    // Adds a mark that is not an analytics payload; its place in the list shows whether the "show"
    // event went out before the drawing.
    void ShowView(IQNDLCoreComplianceService&) override { events_.push_back({{"drawn", "yes"}}); }
    std::shared_ptr<EventPayload> GetCustomEventDataMap() override { return extra; }

private:
    std::vector<PayloadTexts>& events_;
};

class OnboardingScreensTest : public ComplianceFixture {
protected:
    FakeTrackingCompliance core;
};

TEST_F(OnboardingScreensTest, AbstractScreenSendsShowBeforeItsDrawingThenAllowOrClose) {
    struct Case {
        QNDLAppleTrackingOnboardingStatus status;
        const char* action;  // nullptr: no second event
    };
    // The value 7 is neither Ok nor Cancel. Completion still reaches the subscriber, but no second
    // analytics event is sent.
    for (Case c : {Case{QNDLAppleTrackingOnboardingStatus::Ok, "allow"},
                   Case{QNDLAppleTrackingOnboardingStatus::Cancel, "close"},
                   Case{static_cast<QNDLAppleTrackingOnboardingStatus>(7), nullptr}}) {
        SCOPED_TRACE(c.action ? c.action : "other");
        // The list belongs to the fixture, so events of the former pass would otherwise be counted
        // again.
        events.clear();
        AppScreen screen(std::make_shared<SettingsReason>(), events);
        std::vector<std::string> order;
        screen.AddOnComplete([&](IQNDLAppleTrackingOnboardingViewController& sender,
                                 const QDNLAppleTrackingOnboardingCompleteEventArgs& args) {
            EXPECT_EQ(&sender, &screen);
            order.push_back(std::string("subscriber ") + Base::EnumName(args.Status()));
            // Notes how many entries exist at the moment the subscriber runs, for the check of
            // order at the end of the pass.
            order.push_back(std::to_string(events.size()) + " events");
        });
        screen.Show(core);
        screen.Finish(c.status);

        std::vector<PayloadTexts> expected{
            {{"event_name", "pre_att_popup"}, {"type", "settings_button"}, {"action", "show"}},
            {{"drawn", "yes"}}};
        if (c.action) {
            expected.push_back(
                {{"event_name", "pre_att_popup"}, {"type", "settings_button"}, {"action", c.action}});
        }
        EXPECT_EQ(events, expected);
        // The screen's own step comes first: subscribers see its event sent already.
        ASSERT_EQ(order.size(), 2u);
        // For Ok and Cancel this is "3 events": show, drawn, and allow or close. For the value 7
        // it is "2 events".
        EXPECT_EQ(order[1], std::to_string(expected.size()) + " events");
    }
}

TEST_F(OnboardingScreensTest, CustomKeysGoIntoTheScreensOwnMap) {
    AppScreen screen(std::make_shared<SettingsReason>(), events);
    screen.extra = std::make_shared<EventPayload>();
    screen.extra->insert_or_assign("variant", std::string("b"));
    // Put in to be overwritten: the screen's own "action" must win over a custom one.
    screen.extra->insert_or_assign("action", std::string("stale"));
    screen.Show(core);
    // The payload keeps its order of insertion. "action" stays in second place with its new value,
    // while "event_name" and "type" are new and follow at the end.
    EXPECT_EQ(events[0], (PayloadTexts{{"variant", "b"},
                                       {"action", "show"},
                                       {"event_name", "pre_att_popup"},
                                       {"type", "settings_button"}}));
    // The screen writes into the very map it was given, not into a copy, so the change can be seen
    // from here.
    EXPECT_EQ(screen.extra->get("action")->ToString(), "show");
}

TEST_F(OnboardingScreensTest, AScreenWithoutALaunchReasonFailsToShow) {
    AppScreen screen(nullptr, events);
    EXPECT_THROW(screen.Show(core), std::invalid_argument);
    // The empty list shows that the failure comes before both the "show" event and the drawing.
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(OnboardingScreensTest, MockCompletesAfterFiveSecondsOfRealTimeAtTimeScaleZero) {
    for (auto status : {QNDLAppleTrackingOnboardingStatus::Cancel, QNDLAppleTrackingOnboardingStatus::Ok}) {
        SCOPED_TRACE(Base::EnumName(status));
        // Leaves only this pass's lines for the comparison of the log below.
        capture->Sink().Clear();
        // With the scale at zero game time stands still, so a completion can come only from a wait
        // in real time.
        Engine::Time::timeScale(0.0f);
        auto mock = std::make_shared<QNDLMockAppleTrackingOnboardingViewController>(status);
        std::vector<std::string> completions;
        mock->AddOnComplete([&](IQNDLAppleTrackingOnboardingViewController& sender,
                                const QDNLAppleTrackingOnboardingCompleteEventArgs& args) {
            EXPECT_EQ(&sender, mock.get());
            completions.push_back(Base::EnumName(args.Status()));
        });
        const float gameTime = Engine::Time::time();
        mock->Show(core);
        // Four frames of one second stay below the five-second delay; the single frame after them
        // reaches it.
        Frames(4, 1.0f);
        EXPECT_THAT(completions, IsEmpty());
        Frames(1, 1.0f);
        EXPECT_THAT(completions, ElementsAre(Base::EnumName(status)));
        // Ten more seconds, to show that the completion is not repeated.
        Frames(10, 1.0f);
        EXPECT_EQ(completions.size(), 1u);
        EXPECT_EQ(Engine::Time::time(), gameTime) << "the game clock stood still";

        mock->Dispose(true, Status::Denied);
        EXPECT_THAT(Lines(kMockCategory),
                    ElementsAre(std::string("DEBUG Show() called Completing in 5 seconds with status: ") +
                                    Base::EnumName(status),
                                "DEBUG OnComplete event invoked.",
                                "DEBUG Popup Requested: True, Final Status: Denied"));
        EXPECT_THAT(events, IsEmpty()) << "the mock sends no analytics";
        // The time scale is a global engine setting and would outlast this pass if it were not put
        // back.
        Engine::Time::timeScale(1.0f);
        Frames(1);
    }
}

TEST_F(OnboardingScreensTest, MockGoneBeforeItsTimeNeverCompletes) {
    int completions = 0;
    {
        QNDLMockAppleTrackingOnboardingViewController mock(QNDLAppleTrackingOnboardingStatus::Ok);
        mock.AddOnComplete([&](auto&, const auto&) { ++completions; });
        mock.Show(core);
    }
    // Six seconds go past the five-second delay, so a wait that had outlived the mock would have
    // fired by now.
    Frames(6, 1.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
}

TEST_F(OnboardingScreensTest, DelayedCallsWaitInRealOrGameTime) {
    QNDLMockAppleTrackingOnboardingViewController mock(QNDLAppleTrackingOnboardingStatus::Ok);
    // At half speed a frame of one second adds 1 second of real time and 0.5 of game time.
    Engine::Time::timeScale(0.5f);
    std::vector<std::string> ran;
    mock.DelayedCall(
        2.0f, [&] { ran.push_back("real@" + std::to_string(Engine::Time::frameCount())); }, true);
    mock.DelayedCall(
        2.0f, [&] { ran.push_back("game@" + std::to_string(Engine::Time::frameCount())); }, false);
    // An empty call must be harmless when it falls due, which the first frame already brings
    // about.
    mock.DelayedCall(0.5f, nullptr, true);
    Frames(6, 1.0f);
    // Both wait 2 seconds: in real time that is 2 frames of 1 second, in game time 4 frames of
    // 0.5.
    EXPECT_THAT(ran, ElementsAre("real@2", "game@4"));
}

}  // namespace
