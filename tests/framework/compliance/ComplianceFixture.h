/*
 * Gives each test a controlled engine and a set of fakes whose records can be compared as plain
 * text. SetUp builds the surroundings and hooks the analytics event, a test then moves time only
 * through Frames, and TearDown takes things apart in reverse. The Java bridge writes its calls to
 * its own list, while the service and the screen write to a journal they are handed, so one
 * journal given to both shows the order between them. Service requests and screens stay open until
 * the test calls Answer or Complete.
 */
#pragma once

// What the compliance tests share: fresh singletons, a player of the test's own, the engine log
// captured with the framework's loggers at Debug, the "analytics_event_track" payloads recorded,
// and stand-ins for a Java bridge, an app-tracking service that claims support and an onboarding
// screen, each recording what is asked of it.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Coroutine.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/compliance/Core/Compliance/Services/AppleAppTracking/IQNDLAppleAppTrackingComplianceService.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Infra/AndroidApplicationInfo.h"
#include "framework/core/Infra/IJavaBridge.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Core/Compliance/IQNDLAppleTrackingOnboardingViewController.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "tests/support/TestSupport.h"

namespace ComplianceTest {

using Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus;
using Corvane::Framework::Core::Compliance::HandlerList;
using Corvane::Framework::Core::Compliance::IQNDLAppleTrackingOnboardingViewController;
using Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService;
using Corvane::Framework::Core::Compliance::QDNLAppleTrackingOnboardingCompleteEventArgs;
using Corvane::Framework::Core::Compliance::QNDLAppleTrackingOnboardingStatus;
using Corvane::Framework::Core::EventSystem::EventDispatcher;
using Corvane::Framework::Core::EventSystem::EventPayload;
using Corvane::Framework::Core::Infra::IJavaBridge;
using Status = AppTrackingAuthorizationStatus;
using Journal = std::vector<std::string>;
// A payload as (key, text) pairs in its order; a value that is not text reads "<not text>".
using PayloadTexts = std::vector<std::pair<std::string, std::string>>;

// Copies the texts, so a recorded event stays as it was even if the payload is changed afterwards.
// TryGet gives a null pointer for a value of another type, which is where the placeholder comes
// in.
inline PayloadTexts TextsOf(const EventPayload& payload) {
    PayloadTexts out;
    for (const auto& [key, value] : payload) {
        const std::string* text = value.TryGet<std::string>();
        out.emplace_back(key, text ? *text : std::string("<not text>"));
    }
    return out;
}

class ComplianceFixture : public TestSupport::SingletonTest {
protected:
    // The base class goes first so that the singletons are fresh before anything here uses them.
    // The capture precedes the player, so what the player logs from its creation on is kept.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
        Engine::Application::SetDataPath(data.Path().string());
        Corvane::Framework::Logging::Logger::Factory::Create("Corvane").Level(
            Corvane::Framework::Logging::LogLevel::Debug);
        // The listener holds a pointer to this fixture and adds to events, so it is of use only
        // while the fixture lives. It takes the payload by reference and stores a text copy.
        EventDispatcher::AddEventListener(
            "analytics_event_track",
            [this](const std::string&, EventPayload& payload) { events.push_back(TextsOf(payload)); }, false);
    }
    // Reverse of SetUp: the player goes while the log is still captured, and the base class comes
    // last.
    void TearDown() override {
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }

    // Steps the player n times by dt seconds each; zero or less does nothing. Tests of waiting
    // times pass 1.0f, so that one frame stands for one second.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            player->Step(dt);
        }
    }

    // The lines of one logger category as "LEVEL message", in the order written.
    std::vector<std::string> Lines(const std::string& category) {
        std::vector<std::string> out;
        // The brackets and the blank are part of the search text, so a category whose name merely
        // begins or ends with this one does not match.
        const std::string tag = "[" + category + "] ";
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            std::size_t at = entry.text.find(tag);
            std::size_t zv = entry.text.find("[ZV] [");
            // Entries without both the category tag and the logger's own prefix are not from this
            // logger and are left out.
            if (at == std::string::npos || zv == std::string::npos) {
                continue;
            }
            // The prefix "[ZV] [" is 6 characters long, so zv + 6 is the first letter of the
            // level. With "[ZV] [DEBUG] [Cat] hello" at zv 0, the closing bracket is found at 11,
            // the level is the 5 characters from 6, and the line becomes "DEBUG hello".
            std::size_t levelEnd = entry.text.find(']', zv + 6);
            std::string message = entry.text.substr(at + tag.size());
            // A coloured entry ends in the 8 characters "</color>". They are cut off so that the
            // expected lines need no markup; a message shorter than that is left as it is.
            if (message.size() >= 8 && message.compare(message.size() - 8, 8, "</color>") == 0) {
                message.resize(message.size() - 8);
            }
            out.push_back(entry.text.substr(zv + 6, levelEnd - zv - 6) + " " + message);
        }
        return out;
    }

    TestSupport::TempDir data;
    // Optional, like the player, so that SetUp and TearDown decide when it begins and ends, not
    // the order of the members.
    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    // One element for each analytics payload, in the order sent. A test may clear it or add marks
    // of its own between the events.
    std::vector<PayloadTexts> events;
};

// Stands in for the platform's Java classes: answers the calls of the identifier providers,
// records each call as text, hands out numbered objects and remembers which are still held. A step
// named in failOn throws.
class FakeJavaBridge : public IJavaBridge {
public:
    std::string androidId = "a1b2c3d4e5f60718";
    std::string advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    bool limitAdTracking = false;
    std::string secureAndroidId = "9774d56d682e549c";
    // Compared as a part of the recorded text: "GetAndroidID" stops the static call of that
    // method. Left empty, nothing fails.
    std::string failOn;

    Journal calls;
    // The objects handed out and not yet released, with the kind each was made as. It is empty
    // once the code under test has released all it was given.
    std::map<Object, std::string> live;

    // The call is noted before the object is made, here and in the two methods below. A step that
    // throws in Note therefore leaves nothing in live to be released.
    Object GetStaticObjectField(std::string_view className, std::string_view field) override {
        Note("field " + std::string(className) + "." + std::string(field));
        return Make("activity");
    }
    Object CallStaticObject(std::string_view className, std::string_view method,
                            std::span<const Argument> args) override {
        Note("static " + std::string(className) + "." + std::string(method) + "(" + Args(args) + ")");
        return Make("info");
    }
    Object CallObject(Object target, std::string_view method, std::span<const Argument> args) override {
        Note(Kind(target) + "." + std::string(method) + "(" + Args(args) + ")");
        return Make("resolver");
    }
    // Gives the advertising id whatever the method, as CallBool gives limitAdTracking; the method
    // name shows only in the record.
    std::string CallString(Object target, std::string_view method) override {
        Note(Kind(target) + "." + std::string(method) + "()");
        return advertisingId;
    }
    // Not expected to be used: a call fails loudly instead of returning a number that a test might
    // take for an answer.
    std::int32_t GetIntField(Object, std::string_view) override { throw std::logic_error("unexpected"); }
    std::string CallStaticString(std::string_view className, std::string_view method,
                                 std::span<const Argument> args) override {
        Note("static " + std::string(className) + "." + std::string(method) + "(" + Args(args) + ")");
        // Tells the two ids apart by the method name: "GetAndroidID" gets androidId, any other
        // static method gets secureAndroidId.
        return method == "GetAndroidID" ? androidId : secureAndroidId;
    }
    bool CallBool(Object target, std::string_view method) override {
        Note(Kind(target) + "." + std::string(method) + "()");
        return limitAdTracking;
    }
    // A correct release leaves no trace in calls. Releasing an object twice, or one that was not
    // handed out, adds "bad release", so a comparison of the calls fails without an exception
    // being thrown here.
    void Release(Object object) override {
        if (live.erase(object) == 0) {
            calls.push_back("bad release");
        }
    }

private:
    // Records first and throws second, so the failing step is the last entry in calls before any
    // clean-up.
    void Note(std::string call) {
        calls.push_back(call);
        if (!failOn.empty() && call.find(failOn) != std::string::npos) {
            throw std::runtime_error("java.lang.IllegalStateException: " + failOn);
        }
    }
    // Numbers start at 1 and are not reused, so a released handle cannot be mistaken for a newer
    // object.
    Object Make(std::string kind) {
        live[next_] = std::move(kind);
        return next_++;
    }
    std::string Kind(Object object) const {
        auto it = live.find(object);
        // An object used after its release shows up in the record as "<not held>".
        return it == live.end() ? "<not held>" : it->second;
    }
    // Texts are quoted, objects appear by kind and numbers in decimal. A resolver, the text x and
    // 3 give: resolver, "x", 3.
    std::string Args(std::span<const Argument> args) const {
        std::string out;
        for (const Argument& a : args) {
            // Even an empty text adds its two quotes, so an empty out means that this is the first
            // argument.
            if (!out.empty()) {
                out += ", ";
            }
            if (const auto* s = std::get_if<std::string>(&a)) {
                out += "\"" + *s + "\"";
            } else if (const auto* o = std::get_if<ObjectArgument>(&a)) {
                out += Kind(o->object);
            } else {
                out += std::to_string(std::get<std::int32_t>(a));
            }
        }
        return out;
    }

    Object next_ = 1;
};

// An app-tracking service that claims support; it becomes ready on the frame after its Start, like
// the framework's own, and answers requests when the test says so.
class RecordingAppTrackingService : public Corvane::Framework::Core::Services::Base::AbstractService,
                                    public Corvane::Framework::Core::Compliance::Services::AppleAppTracking::
                                        IQNDLAppleAppTrackingComplianceService {
public:
    RecordingAppTrackingService(bool enabledFlag, std::shared_ptr<Journal> journalOf)
        : enabled(enabledFlag), journal(std::move(journalOf)) {}

    bool enabled;
    bool supported = true;
    AppTrackingAuthorizationStatus status = AppTrackingAuthorizationStatus::NotDetermined;
    bool initialized = false;
    bool throwOnRequest = false;
    std::shared_ptr<Journal> journal;
    // Holds one request. A second one before Answer replaces the first, whose callback is then not
    // called.
    AuthorizationCallback pendingRequest;

    // Answers the pending request with the status, which becomes the current one.
    void Answer(AppTrackingAuthorizationStatus answer) {
        // Set before the callback runs, so code that asks for the status from inside it gets the
        // new one.
        status = answer;
        // Taken out and cleared before the call, so that the callback may make a new request
        // without that being wiped afterwards. The explicit clearing is there because a move need
        // not leave the source empty.
        AuthorizationCallback callback = std::move(pendingRequest);
        pendingRequest = nullptr;
        // Ends only Answer, not the calling test, which goes on with the status already changed.
        ASSERT_TRUE(callback) << "no request is pending";
        callback(answer);
    }

    void AddOnInitialized(const InitializedHandler& h) override { onInitialized.Add(h); }
    void RemoveOnInitialized(const InitializedHandler& h) override { onInitialized.Remove(h); }
    AppTrackingAuthorizationStatus TrackingAuthorizationStatus() override {
        return enabled && supported ? status : AppTrackingAuthorizationStatus::NotDetermined;
    }
    // The journal entry is made even when the request is told to throw; in that case an earlier
    // pending request stays in place.
    void RequestTrackingAuthorization(AuthorizationCallback callback) override {
        journal->push_back("request");
        if (throwOnRequest) {
            throw std::runtime_error(
                "Must initialize controller first using Init(callback) method. Wait for initialization "
                "callback "
                "to ensure the controller is ready");
        }
        pendingRequest = std::move(callback);
    }
    void OpenTrackingPreferences() override { journal->push_back("open settings"); }
    void Awake() override {}
    void Start() override {
        // The service is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, while captures would live in a temporary lambda that is gone by the
        // next frame. The pointer does not own the service, which has to be alive when the
        // coroutine resumes.
        Corvane::Framework::Core::Scene::SceneAttachment::AttachCoroutine(
            [](RecordingAppTrackingService* self) -> Engine::Coroutine {
                co_await Engine::NextFrame{};
                // Set before the handlers run, so that IsInitialized is already true for them.
                self->initialized = true;
                self->onInitialized.Raise();
            }(this));
    }
    void Destroy() override {}
    std::string Name() override { return "Apple-AppTrackingTransparency"; }
    bool IsEnabled() override { return enabled; }
    bool IsInitialized() override { return initialized; }
    bool IsSupported() override { return supported; }

    HandlerList<InitializedHandler> onInitialized;
};

// An onboarding screen that records what the service asks of it, may throw from Show or Dispose,
// and completes when the test says so.
class RecordingScreen : public IQNDLAppleTrackingOnboardingViewController {
public:
    // The name starts each journal entry, which keeps several screens apart in one journal.
    RecordingScreen(std::shared_ptr<Journal> journalOf, std::string nameOf)
        : journal(std::move(journalOf)), name(std::move(nameOf)) {}

    std::shared_ptr<Journal> journal;
    std::string name;
    bool throwOnShow = false;
    bool throwOnDispose = false;
    HandlerList<CompleteHandler> onComplete;

    // Raises on each call and has no guard against a second one, so a test can also send a
    // repeated completion.
    void Complete(QNDLAppleTrackingOnboardingStatus status) {
        onComplete.Raise(*this, QDNLAppleTrackingOnboardingCompleteEventArgs(status));
    }

    void AddOnComplete(const CompleteHandler& h) override { onComplete.Add(h); }
    void RemoveOnComplete(const CompleteHandler& h) override { onComplete.Remove(h); }
    void Show(IQNDLCoreComplianceService&) override {
        // Written before the possible throw, so that a failed attempt is still seen in the
        // journal. Dispose does the same.
        journal->push_back(name + " show");
        if (throwOnShow) {
            throw std::runtime_error("the screen cannot be drawn");
        }
    }
    // With the name "first", a requested popup and the status Denied, the entry reads "first
    // dispose requested Denied".
    void Dispose(bool popupRequested, Status status) override {
        journal->push_back(name + " dispose " + (popupRequested ? "requested " : "not requested ") +
                           Base::EnumName(status));
        if (throwOnDispose) {
            throw std::runtime_error("the screen cannot be closed");
        }
    }
};

}  // namespace ComplianceTest
