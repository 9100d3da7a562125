/*
 * Drives the app-tracking controller, the Apple service and the pause notifier frame by frame,
 * with no app-tracking support present. The controller tests follow one life: Init creates a scene
 * object with a script, the engine starts that script on a later frame, questions are then
 * forwarded to it, and Destroy makes the controller refuse them again. The service tests run the
 * same course with the service enabled and disabled, and expect its own NotDetermined in place of
 * the script's answer. Frames from the fixture moves the engine on, so what is asserted before and
 * after each call to it matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/compliance/AppTrackingTransparency/AppTrackingTransparencyController.h"
#include "framework/compliance/AppTrackingTransparency/Editor/AppTrackingTransparencyConsts.h"
#include "framework/compliance/AppTrackingTransparency/Script/EmptyAppTrackingTransparencyScript.h"
#include "framework/compliance/Core/Compliance/ComplianceServiceNames.h"
#include "framework/compliance/Core/Compliance/Services/AppleAppTracking/ComplianceServiceNotSupportedException.h"
#include "framework/compliance/Core/Compliance/Services/AppleAppTracking/QNDLAppleAppTrackingComplianceService.h"
#include "framework/compliance/Core/Compliance/Services/ComplianceServiceNotEnabledException.h"
#include "framework/compliance/Core/Compliance/UI/ApplicationPauseNotifier.h"
#include "tests/framework/compliance/ComplianceFixture.h"

namespace {

using namespace ComplianceTest;
using Corvane::Framework::AppTrackingTransparency::AppTrackingTransparencyController;
using Corvane::Framework::AppTrackingTransparency::Editor::AppTrackingTransparencyConsts;
using Corvane::Framework::AppTrackingTransparency::Script::EmptyAppTrackingTransparencyScript;
using Corvane::Framework::Core::Compliance::ComplianceServiceNames;
using Corvane::Framework::Core::Compliance::Services::ComplianceServiceException;
using Corvane::Framework::Core::Compliance::Services::ComplianceServiceNotEnabledException;
using Corvane::Framework::Core::Compliance::Services::AppleAppTracking::
    ComplianceServiceNotSupportedException;
using Corvane::Framework::Core::Compliance::Services::AppleAppTracking::QNDLAppleAppTrackingComplianceService;
using Corvane::Framework::Core::Compliance::UI::ApplicationPauseNotifier;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared as a whole with what(), so a change of wording in the controller has to be made here
// too. The service lets the same text through, which is why its test uses it as well.
constexpr const char* kNotReady =
    "Must initialize controller first using Init(callback) method. Wait for initialization callback to "
    "ensure "
    "the controller is ready";

class AppTrackingTransparencyTest : public ComplianceFixture {
protected:
    // Passes only if the call throws a std::runtime_error with exactly the kNotReady text. A call
    // that returns is reported by ADD_FAILURE, and an exception of another type is not caught
    // here, so it fails the test by leaving it.
    template <class F>
    void ExpectNotReady(F call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), kNotReady);
        }
    }
    // Looks at root objects only and returns each match, so that a test can tell one object from
    // an accidental second one, or from none.
    std::vector<Engine::GameObject*> ObjectsNamed(const char* name) {
        std::vector<Engine::GameObject*> out;
        for (Engine::GameObject* o : Engine::Scene::GetRootGameObjects()) {
            if (o->name() == name) {
                out.push_back(o);
            }
        }
        return out;
    }
};

// The order is the point here: refusals before Init, the object present at once after Init,
// refusals still until a frame has run, then answers until Destroy.
TEST_F(AppTrackingTransparencyTest, ControllerIsReadyWhenTheEngineStartsItsScript) {
    AppTrackingTransparencyController controller;
    ExpectNotReady([&] { controller.IsSupported(); });

    std::vector<int> readyFrames;
    controller.Init([&] { readyFrames.push_back(Engine::Time::frameCount()); });
    // Would add -1 to readyFrames if the second callback were kept, so the later ElementsAre(1)
    // also proves that it was dropped.
    controller.Init([&] { readyFrames.push_back(-1); });  // a script exists: nothing happens

    std::vector<Engine::GameObject*> objects = ObjectsNamed("AppTrackingTransparency");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(objects[0]->persistent());
    auto* script = objects[0]->GetComponent<EmptyAppTrackingTransparencyScript>();
    ASSERT_NE(script, nullptr);
    // The object and its script exist as soon as Init returns, but the script has not been started
    // yet. Until then the controller refuses questions just as it did before Init.
    EXPECT_FALSE(script->IsInitialized());
    EXPECT_THAT(readyFrames, IsEmpty());
    ExpectNotReady([&] { controller.TrackingAuthorizationStatus(); });
    ExpectNotReady([&] { controller.OpenTrackingPreferences(); });
    ExpectNotReady([&] { controller.RequestTrackingAuthorization([](Status) {}); });

    Frames(3);
    // Three frames were run but one entry is expected: the callback came on frame 1 and was not
    // repeated on frames 2 and 3.
    EXPECT_THAT(readyFrames, ElementsAre(1));
    EXPECT_TRUE(script->IsInitialized());

    // Forwarded to the empty script.
    EXPECT_FALSE(controller.IsSupported());
    EXPECT_EQ(controller.TrackingAuthorizationStatus(), Status::Authorized);
    std::vector<Status> answers;
    controller.RequestTrackingAuthorization([&](Status s) { answers.push_back(s); });
    // A null callback must be accepted. The request made just before is answered inside the call,
    // as no frame runs before answers is checked.
    controller.RequestTrackingAuthorization(nullptr);
    EXPECT_THAT(answers, ElementsAre(Status::Authorized));
    EXPECT_NO_THROW(controller.OpenTrackingPreferences());

    // A scene load keeps it.
    Engine::Scene::LoadScene("next");
    Frames(1);
    // Counting the objects catches both a lost object and a second one made by the load. The next
    // question shows that the controller still reaches its script.
    EXPECT_EQ(ObjectsNamed("AppTrackingTransparency").size(), 1u);
    EXPECT_FALSE(controller.IsSupported());

    // The controller must refuse questions straight after Destroy, while the scene object is
    // looked for only after one more frame.
    controller.Destroy();
    ExpectNotReady([&] { controller.IsSupported(); });
    Frames(1);
    EXPECT_THAT(ObjectsNamed("AppTrackingTransparency"), IsEmpty());
}

TEST_F(AppTrackingTransparencyTest, AControllerGoneBeforeItsScriptStartsIsNotCalledBack) {
    // Declared outside the block, so that a late callback would find a live counter and be seen as
    // a wrong count.
    int calls = 0;
    {
        AppTrackingTransparencyController controller;
        controller.Init([&] { ++calls; });
    }
    // The first test has the script ready on frame 1, so two frames are enough for a wrong
    // callback to show up.
    Frames(2);
    EXPECT_EQ(calls, 0);
    // An exception thrown while the engine steps may end in the log and not reach the test, so the
    // log is checked as well as the counter.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
}

TEST_F(AppTrackingTransparencyTest, ServiceAnswersNotDeterminedWhenDisabledOrUnsupported) {
    QNDLAppleAppTrackingComplianceService unset;
    EXPECT_FALSE(unset.IsEnabled());
    EXPECT_EQ(unset.Name(), "Apple-AppTrackingTransparency");
    EXPECT_EQ(unset.Name(), ComplianceServiceNames::AppleAppTrackingTransparency);
    // Disabled: no question reaches the controller, which does not exist before Awake.
    EXPECT_EQ(unset.TrackingAuthorizationStatus(), Status::NotDetermined);
    EXPECT_FALSE(unset.CheckEnabledAndSupported());
    // Unlike the two checks above, IsSupported has no regard for the enabled flag and throws.
    // CheckEnabledAndSupported therefore has to test the flag first, or it would throw here too.
    ExpectNotReady([&] { unset.IsSupported(); });

    // Both passes expect the same results: being enabled changes nothing while support is absent.
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        QNDLAppleAppTrackingComplianceService service(enabled);
        EXPECT_EQ(service.IsEnabled(), enabled);
        std::vector<int> readyFrames;
        // Subscribed before Awake and Start, so that the initialisation cannot be missed.
        service.AddOnInitialized([&] { readyFrames.push_back(Engine::Time::frameCount()); });
        service.Awake();
        service.Start();
        EXPECT_FALSE(service.IsInitialized());
        ExpectNotReady([&] { service.IsSupported(); });
        // The frame count runs on from one pass to the next, so the expected frame is relative.
        // The first pass starts at 0 and expects 1; it runs three frames in all, so the second
        // starts at 3 and expects 4.
        const int startFrame = Engine::Time::frameCount();
        Frames(2);
        EXPECT_THAT(readyFrames, ElementsAre(startFrame + 1));
        EXPECT_TRUE(service.IsInitialized());

        // The empty script says Authorized, but without support nothing of it is seen.
        EXPECT_FALSE(service.IsSupported());
        EXPECT_FALSE(service.CheckEnabledAndSupported());
        EXPECT_EQ(service.TrackingAuthorizationStatus(), Status::NotDetermined);
        std::vector<Status> answers;
        service.RequestTrackingAuthorization([&](Status s) { answers.push_back(s); });
        // The request is answered within the call with the service's own NotDetermined, not with
        // the script's Authorized.
        EXPECT_THAT(answers, ElementsAre(Status::NotDetermined));
        EXPECT_NO_THROW(service.RequestTrackingAuthorization(nullptr));
        EXPECT_NO_THROW(service.OpenTrackingPreferences());

        service.Destroy();
        ExpectNotReady([&] { service.IsSupported(); });
        // Gives the destroyed controller's object the frame after which the first test finds it
        // gone, before the next pass starts afresh.
        Frames(1);
    }
    EXPECT_STREQ(AppTrackingTransparencyConsts::SdkVersion, "1.1.1");
}

TEST_F(AppTrackingTransparencyTest, PauseNotifierIsOnePersistentObject) {
    ApplicationPauseNotifier* notifier = ApplicationPauseNotifier::GetInstance();
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(ApplicationPauseNotifier::GetInstance(), notifier);
    ASSERT_EQ(ObjectsNamed("ComplianceApplicationPauseNotifier").size(), 1u);
    EXPECT_TRUE(notifier->gameObject()->persistent());

    std::vector<bool> seen;
    // Held in a variable because the same handler has to be given to the add and to the remove.
    ApplicationPauseNotifier::PauseStatusHandler handler([&](bool paused) { seen.push_back(paused); });
    notifier->AddOnApplicationPauseStatus(handler);
    player->Pause(true);
    player->Pause(false);
    notifier->RemoveOnApplicationPauseStatus(handler);
    // Comes after the removal, so seen must keep its two entries, true and false.
    player->Pause(true);
    EXPECT_THAT(seen, ElementsAre(true, false));

    // An object of that name without a notifier.
    player->Pause(false);
    Engine::Scene::Destroy(notifier->gameObject());
    Frames(1);
    Engine::Scene::CreateObject("ComplianceApplicationPauseNotifier");
    // The name is already taken by an object without the component, and the result is null:
    // GetInstance neither adds a notifier to that object nor hands back the destroyed one.
    EXPECT_EQ(ApplicationPauseNotifier::GetInstance(), nullptr);
}

TEST_F(AppTrackingTransparencyTest, ComplianceExceptionsNameTheImplementation) {
    ComplianceServiceNotEnabledException notEnabled("Apple-AppTrackingTransparency");
    EXPECT_STREQ(notEnabled.what(), "Compliance service Apple-AppTrackingTransparency is not enabled.");
    EXPECT_EQ(notEnabled.ComplianceName(), "Apple-AppTrackingTransparency");
    ComplianceServiceNotSupportedException notSupported("Apple-AppTrackingTransparency");
    EXPECT_STREQ(notSupported.what(),
                 "Apple-AppTrackingTransparency not supported (platform, OS version, geo-location, etc.)");
    // Read through the base type, as code that catches any compliance exception would do; the
    // service name must survive that.
    const ComplianceServiceException& base = notSupported;
    EXPECT_EQ(base.ComplianceName(), "Apple-AppTrackingTransparency");
    // The base takes the service name and the message separately, and what() gives the message
    // alone, without the name.
    EXPECT_STREQ(ComplianceServiceException("GDPR", "refused").what(), "refused");
}

}  // namespace
