#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/UI/Image.h"
#include "framework/consent/UI/ApplicationPauseNotifier.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "framework/consent/UI/IComplianceControllerAware.h"
#include "framework/consent/UI/LoadingIndicator.h"
#include "tests/framework/consent/DialogTestSupport.h"

namespace DialogControllerTests {

using namespace Corvane::Framework::Services::Compliance::UI;
using Corvane::Framework::Services::Compliance::ConsentStatus;
using Corvane::Framework::Services::Compliance::IComplianceService;
using Engine::GameObject;
using Engine::LogType;
using Lines = std::vector<std::string>;

// A dialog that writes what the controller asks of it into the shared list.
class RecordingDialog final : public Engine::Behaviour, public IComplianceControllerAware {
public:
    // Keeps a reference to the list, not a copy, so the list must outlive the dialog. The fixture
    // passes its own member.
    RecordingDialog(DialogType type, Lines& log) : type_(type), log_(log) {}

    void SetComplianceDialogController(ComplianceDialogController* controller) override {
        controller_ = controller;
    }
    ComplianceDialogController* GetComplianceDialogController() const override { return controller_; }
    // The order inside matters: the request is logged first, then onShow may call back into the
    // controller, and only then is the show refused or the object switched on. A refused dialog
    // therefore still leaves its "show" line but stays inactive.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override {
        log_.push_back("show " + Base::EnumName(type_));
        // Copies the options so that a test can look at them after the call; a null pointer is
        // kept as no value, distinct from an empty map.
        shownOptions = options ? std::optional<DialogOptionsMap>(*options) : std::nullopt;
        if (onShow) {
            onShow();
        }
        if (refuse) {
            return false;
        }
        gameObject()->SetActive(true);
        return true;
    }
    // Logs just the hides that the controller asks for. A dialog whose object is switched off
    // directly leaves no "hide" line, which is how the tests tell the two apart.
    [[nodiscard]] bool RequestHide() override {
        log_.push_back("hide " + Base::EnumName(type_));
        gameObject()->SetActive(false);
        return true;
    }
    DialogType GetDialogType() const override { return type_; }

    // Makes RequestShow answer false. It stays set until a test clears it, so it applies to later
    // shows of the same dialog too.
    bool refuse = false;
    // Runs in the middle of RequestShow, letting a test ask for another dialog while this one is
    // still being shown.
    std::function<void()> onShow;
    std::optional<DialogOptionsMap> shownOptions;

private:
    DialogType type_;
    Lines& log_;
    ComplianceDialogController* controller_ = nullptr;
};

// A canvas of recording dialogs, one per type (those in `without` left out), made from a template
// so that the controller wakes with its fields set; it starts hidden.
class DialogControllerTest : public EngineTest::PlayerTest {
protected:
    // Must run before anything else in a test, since it sets the controller and the dialog
    // pointers. Types named in the argument get neither an object nor a controller field.
    void Build(std::vector<DialogType> without = {}) {
        // The builder runs when the template is instantiated below, not here. It copies the list
        // of left-out types and reaches the fixture's members through this.
        Engine::Templates::Register("TestComplianceCanvas", [this, without](GameObject& root) {
            auto* c = root.AddComponent<ComplianceDialogController>();
            // The dialog types run from 1 to 12, and the numeric value doubles as the index into
            // the dialogs array.
            for (int value = 1; value <= 12; ++value) {
                const auto type = static_cast<DialogType>(value);
                if (std::find(without.begin(), without.end(), type) != without.end()) {
                    continue;
                }
                GameObject* o = Engine::Scene::CreateObject(Base::EnumName(type) + "Dialog");
                o->transform()->SetParent(root.transform(), false);
                dialogs[value] = o->AddComponent<RecordingDialog>(type, seen);
                // Each dialog starts switched off, so an active object later means that a show
                // went through.
                o->SetActive(false);
                Field(*c, type) = o;
            }
            GameObject* spinner = Engine::Scene::CreateObject("LoadingIndicator");
            spinner->transform()->SetParent(root.transform(), false);
            // Starts off as well, so that only ShowLoading can account for it being active.
            spinner->SetActive(false);
            c->loadingIndicator = spinner;
            GameObject* noticeLogo = Engine::Scene::CreateObject("NoticeLogo");
            noticeLogo->transform()->SetParent(root.transform(), false);
            c->NoticeDialogLogo = noticeLogo->AddComponent<Engine::Image>();
            GameObject* settingsLogo = Engine::Scene::CreateObject("SettingsLogo");
            settingsLogo->transform()->SetParent(root.transform(), false);
            c->PrivacySettingsLogo = settingsLogo->AddComponent<Engine::Image>();
            // The images above are created without a sprite; the controller is expected to put
            // this one on both of them.
            c->ZVLogo = logo;
        });
        controller = Engine::Templates::Instantiate("TestComplianceCanvas")
                         ->GetComponent<ComplianceDialogController>();
        ASSERT_TRUE(controller);
        // With the canvas off from the start, a canvas found on later was switched on by the
        // controller.
        controller->gameObject()->SetActive(false);
        // Recording starts after creation and writes into the same list as the dialogs, which
        // makes the order of requests and events comparable.
        DialogTest::RecordEvents(*controller, seen);
    }
    // Returns a reference, so Build can assign to the controller's field through it. Error has no
    // case and is served by the default. A new dialog type needs its own case, or it would
    // overwrite the error dialog's field.
    static Engine::Ref<GameObject>& Field(ComplianceDialogController& c, DialogType type) {
        switch (type) {
            case DialogType::Notice:
                return c.noticeDialog;
            case DialogType::CCPAConsent:
                return c.ccpaConsentDialog;
            case DialogType::CCPAConsentConfirmation:
                return c.ccpaConsentConfirmationDialog;
            case DialogType::GDPRConsent:
                return c.gdprConsentDialog;
            case DialogType::PrivacySettings:
                return c.privacySettingsDialog;
            case DialogType::ShowMyData:
                return c.showMyDataDialog;
            case DialogType::Confirmation:
                return c.confirmationDialog;
            case DialogType::Success:
                return c.successDialog;
            case DialogType::DeleteMyData:
                return c.deleteMyDataDialog;
            case DialogType::DeleteMyDataConfirmation:
                return c.deleteMyDataConfirmationDialog;
            case DialogType::DeletedData:
                return c.deletedDataDialog;
            default:
                return c.errorDialog;
        }
    }
    // Not for a type left out in Build: its pointer stays null.
    RecordingDialog& Dialog(DialogType type) { return *dialogs[static_cast<int>(type)]; }
    bool CanvasOn() const { return controller->gameObject()->activeSelf(); }
    // Hands over the lines so far and leaves the list empty, so each expectation covers just what
    // happened since the previous call.
    Lines Take() { return std::exchange(seen, {}); }

    Lines seen;
    // Thirteen slots so that a type's value can be used directly as index; slot 0 stays null.
    RecordingDialog* dialogs[13] = {};
    std::shared_ptr<const Engine::Sprite> logo = Engine::Sprite::Solid("logo", 8, 8);
    ComplianceDialogController* controller = nullptr;
};

TEST_F(DialogControllerTest, EveryDialogKnowsTheControllerAndTheLogosAreSet) {
    Build();
    for (int value = 1; value <= 12; ++value) {
        EXPECT_EQ(dialogs[value]->GetComplianceDialogController(), controller) << value;
        EXPECT_EQ(controller->GetDialogObject(static_cast<DialogType>(value)), dialogs[value]->gameObject());
    }
    EXPECT_EQ(controller->NoticeDialogLogo->sprite(), logo);
    EXPECT_EQ(controller->PrivacySettingsLogo->sprite(), logo);
    // None and a value past the last type both give null instead of an error, so callers have to
    // check the result.
    EXPECT_EQ(controller->GetDialogObject(DialogType::None), nullptr);
    EXPECT_EQ(controller->GetDialogObject(static_cast<DialogType>(13)), nullptr);
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

// A missing dialog is reported once, when the controller is created, and does not stop it from
// working. Since a single error is logged and both texts are found, they belong to the same
// message.
TEST_F(DialogControllerTest, AMissingDialogIsFatalAtCreationAndItsShowOnlyRecordsTheType) {
    Build({DialogType::Success});
    EXPECT_TRUE(Log().Contains(LogType::Error, "[FATAL]"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "Dialog Object is not defined for: Success"));
    EXPECT_EQ(Log().Count(LogType::Error), 1u);
    // The type is recorded as current although nothing appears: no event is raised and the canvas
    // stays off.
    controller->ShowDialog(DialogType::Success);
    EXPECT_EQ(controller->CurrentDialogType(), DialogType::Success);
    EXPECT_FALSE(CanvasOn());
    EXPECT_EQ(Take(), Lines{});
}

// Follows two queued dialogs from the first Dequeue to the completion event. After the first, no
// further Dequeue is needed, because hiding a dialog brings up the next one.
TEST_F(DialogControllerTest, TheStartUpQueueShowsOneDialogAfterTheOtherAndCompletes) {
    Build();
    controller->BuildQueue()
        .Add(DialogType::Notice,
             DialogOptionsMap{{DialogOptions::ExistingPlayerFirstTimeAfterPlinthar, true}})
        .Add(DialogType::GDPRConsent, DialogOptionsMap{{DialogOptions::ShowWithAllowDeny, true}});
    // Later calls return the same queue, so they append to it and do not start over.
    EXPECT_EQ(&controller->BuildQueue(), &controller->BuildQueue());
    EXPECT_EQ(controller->Dequeue(), DialogType::Notice);
    EXPECT_EQ(Take(), (Lines{"show Notice", "OnShow(Notice)"}));
    EXPECT_TRUE(CanvasOn());
    EXPECT_TRUE(Dialog(DialogType::Notice)
                    .shownOptions->GetBool(DialogOptions::ExistingPlayerFirstTimeAfterPlinthar));

    // An answer raises its own event first, then hides the dialog, raises OnHide, and last shows
    // the next entry. A handler of the answer can thus still add to the queue before it advances.
    controller->HideDialogWithTermsOfServiceResult(true);
    EXPECT_EQ(Take(), (Lines{"OnTermOfServiceResult(True)", "hide Notice", "OnHide(Notice, False)",
                             "show GDPRConsent", "OnShow(GDPRConsent)"}));
    EXPECT_EQ(controller->CurrentDialogType(), DialogType::GDPRConsent);
    EXPECT_TRUE(Dialog(DialogType::GDPRConsent).shownOptions->GetBool(DialogOptions::ShowWithAllowDeny));

    // The last entry ends the same way, except that OnQueueCompleted takes the place of the next
    // show; the canvas goes off and no dialog is current.
    controller->HideDialogWithConsentResult(false);
    EXPECT_EQ(Take(), (Lines{"OnConsentResult(False)", "hide GDPRConsent", "OnHide(GDPRConsent, False)",
                             "OnQueueCompleted"}));
    EXPECT_EQ(controller->CurrentDialogType(), DialogType::None);
    EXPECT_FALSE(CanvasOn());
    // From now on every hide that finds the queue empty completes it again.
    controller->ShowDialog(DialogType::Success);
    controller->HideDialog(false);
    EXPECT_EQ(Take(), (Lines{"show Success", "OnShow(Success)", "hide Success", "OnHide(Success, False)",
                             "OnQueueCompleted"}));
}

TEST_F(DialogControllerTest, ShowingTheCurrentTypeAgainChangesNothing) {
    Build();
    controller->ShowDialog(DialogType::Error, DialogOptionsMap{{DialogOptions::ConnectionError, true}});
    // Asks for the type that is already current, with the opposite option. The call is dropped
    // whole: no second "show" line, and the dialog keeps the true it was first given. New options
    // need a hide first.
    controller->ShowDialog(DialogType::Error, DialogOptionsMap{{DialogOptions::ConnectionError, false}});
    EXPECT_EQ(Take(), (Lines{"show Error", "OnShow(Error)"}));
    EXPECT_TRUE(Dialog(DialogType::Error).shownOptions->GetBool(DialogOptions::ConnectionError));
}

TEST_F(DialogControllerTest, AnotherDialogReplacesTheCurrentSilently) {
    Build();
    controller->BuildQueue().Add(DialogType::Success);
    controller->ShowDialog(DialogType::Notice);
    controller->ShowDialog(DialogType::Error);
    // Replacing a dialog leaves no "hide Notice" and no OnHide. Code that relies on OnHide is not
    // told about a dialog that was replaced.
    EXPECT_EQ(Take(), (Lines{"show Notice", "OnShow(Notice)", "show Error", "OnShow(Error)"}));
    EXPECT_FALSE(Dialog(DialogType::Notice).gameObject()->activeSelf()) << "switched off directly";
    EXPECT_EQ(controller->BuildQueue().size(), 1u) << "the queue does not advance";
    EXPECT_EQ(controller->CurrentDialogType(), DialogType::Error);
}

TEST_F(DialogControllerTest, HidingWithoutADialogDoesNothing) {
    Build();
    controller->HideDialog(false);
    // Without a queue Dequeue returns None quietly. An empty queue that has been built behaves
    // differently and raises OnQueueCompleted, as the callback test below shows.
    EXPECT_EQ(controller->Dequeue(), DialogType::None) << "no queue yet: nothing, no event";
    controller->BuildQueue();
    // The queue now exists and is empty, but since there is no dialog to hide, even the completion
    // event stays away.
    controller->HideDialog(true);
    EXPECT_EQ(Take(), Lines{});
}

// Shows the two ways of putting the current dialog back: promoting places it at the head of the
// queue, putting places it at the tail. In both cases it returns later as an ordinary queued
// dialog.
TEST_F(DialogControllerTest, APromotedDialogComesBackBeforeEveryQueuedOne) {
    Build();
    int loaded = 0;
    controller->BuildQueue().Add(DialogType::Success).Add(DialogType::DeletedData);
    controller->ShowDialog(DialogType::Notice,
                           DialogOptionsMap{{DialogOptions::IsLegalAmendedSinceClientAccepts, true}},
                           [&] { ++loaded; });
    // A connection error while the notice shows: it goes back into the queue, the error shows.
    controller->PromoteCurrentIntoQueue();
    // Must follow the promotion, which works on the current dialog; once the error shows, the
    // notice is no longer current.
    controller->ShowDialog(DialogType::Error, DialogOptionsMap{{DialogOptions::ConnectionError, true}});
    Take();
    controller->HideDialog(true);
    EXPECT_EQ(Take(), (Lines{"hide Error", "OnHide(Error, True)", "show Notice", "OnShow(Notice)"}));
    EXPECT_TRUE(
        Dialog(DialogType::Notice).shownOptions->GetBool(DialogOptions::IsLegalAmendedSinceClientAccepts));
    // Counted once for the first show and once for the return, so type, options and callback are
    // queued together.
    EXPECT_EQ(loaded, 2) << "the on-load callback comes back with it";
    // Put at the tail instead, it waits behind the rest.
    controller->PutCurrentIntoQueue();
    // The queue now holds Success, DeletedData and Notice. Three hides remove Notice, Success and
    // DeletedData and bring the notice back at the end. It was still waiting at the third hide, so
    // the queue does not complete.
    controller->HideDialog(false);
    controller->HideDialog(false);
    controller->HideDialog(false);
    EXPECT_EQ(Take(),
              (Lines{"hide Notice", "OnHide(Notice, False)", "show Success", "OnShow(Success)",
                     "hide Success", "OnHide(Success, False)", "show DeletedData", "OnShow(DeletedData)",
                     "hide DeletedData", "OnHide(DeletedData, False)", "show Notice", "OnShow(Notice)"}));
}

TEST_F(DialogControllerTest, CallbackEntriesShowTheirDialogThemselves) {
    Build();
    std::vector<ComplianceDialogController*> called;
    // An entry with a callback gets the callback called in place of a show. The Success callback
    // just records its argument, so Success never appears, while the Error callback asks for its
    // dialog itself. Promote puts Error ahead of Success although it was added later.
    controller->BuildQueue()
        .Add(DialogType::Success, [&](ComplianceDialogController& c) { called.push_back(&c); })
        .Promote(DialogType::Error, [&](ComplianceDialogController& c) { c.ShowDialog(DialogType::Error); });
    EXPECT_EQ(controller->Dequeue(), DialogType::Error);
    // Dequeue returns the type of the entry it took, even when nothing was shown for it. The error
    // dialog on screen is not hidden by this.
    EXPECT_EQ(controller->Dequeue(), DialogType::Success);
    EXPECT_EQ(called, std::vector<ComplianceDialogController*>{controller});
    EXPECT_EQ(Take(), (Lines{"show Error", "OnShow(Error)"}));
    // An empty queue gives None and raises the completion event, without a hide request for the
    // dialog still showing.
    EXPECT_EQ(controller->Dequeue(), DialogType::None);
    EXPECT_EQ(Take(), Lines{"OnQueueCompleted"});
}

// The canvas stays on as long as a dialog or the indicator needs it. The three parts try the
// indicator alone, a dialog hidden while loading, and loading that ends under a dialog.
TEST_F(DialogControllerTest, TheLoadingIndicatorKeepsTheCanvasOn) {
    Build();
    GameObject* spinner = controller->loadingIndicator.Get();
    controller->ShowLoading();
    EXPECT_TRUE(CanvasOn());
    EXPECT_TRUE(spinner->activeSelf());
    controller->HideLoading();
    EXPECT_FALSE(CanvasOn()) << "no dialog: the canvas goes with the indicator";

    controller->ShowDialog(DialogType::ShowMyData);
    controller->ShowLoading();
    // The dialog goes but the indicator is still on, so switching off the canvas falls to the
    // HideLoading that follows.
    controller->HideDialog(false);
    EXPECT_TRUE(CanvasOn()) << "hidden while loading: the canvas stays";
    controller->HideLoading();
    EXPECT_FALSE(CanvasOn());
    EXPECT_FALSE(spinner->activeSelf());

    controller->ShowDialog(DialogType::Success);
    controller->ShowLoading();
    controller->HideLoading();
    EXPECT_TRUE(CanvasOn()) << "a dialog is current: the canvas stays";
}

TEST_F(DialogControllerTest, ARefusedShowRecordsTheTypeAndShowsNothing) {
    Build();
    bool loaded = false;
    Dialog(DialogType::Confirmation).refuse = true;
    // After a refusal the type counts as current, but the canvas stays off, the on-load callback
    // does not run and OnShow is not raised. The current type alone does not prove that a dialog
    // is visible.
    controller->ShowDialog(DialogType::Confirmation, std::nullopt, [&] { loaded = true; });
    EXPECT_EQ(controller->CurrentDialogType(), DialogType::Confirmation);
    EXPECT_FALSE(CanvasOn());
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Take(), Lines{"show Confirmation"});

    // A dialog that asks for another one instead: that one is current and shown.
    controller->ShowDialog(DialogType::Success);
    // Success is current now, so the next request for Confirmation is not a repeat of the current
    // type.
    Take();
    // Set on the dialog whose refuse flag is still true: it first asks for ShowMyData and then
    // refuses its own show.
    Dialog(DialogType::Confirmation).onShow = [&] {
        controller->ShowDialog(DialogType::ShowMyData,
                               DialogOptionsMap{{DialogOptions::ShowEnterEmailError, true}});
    };
    // The inner request completes while the outer one is still running, so ShowMyData is shown and
    // current before Confirmation answers false. That late refusal must not undo the inner dialog,
    // and the outer callback must not run.
    controller->ShowDialog(DialogType::Confirmation, std::nullopt, [&] { loaded = true; });
    EXPECT_EQ(Take(), (Lines{"show Confirmation", "show ShowMyData", "OnShow(ShowMyData)"}));
    EXPECT_EQ(controller->CurrentDialogType(), DialogType::ShowMyData);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(CanvasOn());
}

TEST_F(DialogControllerTest, TheOnLoadCallbackRunsOnceTheDialogShowsBeforeOnShow) {
    Build();
    // The callback writes into the shared list itself, which fixes its place: after the show
    // request, with the canvas already on, and before OnShow.
    controller->ShowDialog(DialogType::Success, std::nullopt, [&] {
        seen.push_back(std::string("loaded, canvas ") + (CanvasOn() ? "on" : "off"));
    });
    EXPECT_EQ(Take(), (Lines{"show Success", "loaded, canvas on", "OnShow(Success)"}));
}

// Each row names the dialog on screen, the answer given and the event it raises. All answers end
// in an ordinary hide, with False as the second value of OnHide.
TEST_F(DialogControllerTest, EachAnswerRaisesItsEventWhileTheDialogIsCurrentThenHidesIt) {
    Build();
    struct Row {
        DialogType dialog;
        std::function<void(ComplianceDialogController&)> answer;
        std::string event;
    };
    const Row rows[] = {
        {DialogType::Notice, [](auto& c) { c.HideDialogWithTermsOfServiceResult(true); },
         "OnTermOfServiceResult(True)"},
        {DialogType::GDPRConsent, [](auto& c) { c.HideDialogWithConsentResult(true); },
         "OnConsentResult(True)"},
        {DialogType::GDPRConsent,
         [](auto& c) { c.HideDialogWithConsentResultWithImmediateSync(true, ConsentStatus::Deny); },
         "OnConsentResultWithImmediateSync(True, Deny)"},
        {DialogType::CCPAConsent,
         [](auto& c) { c.HideDialogWithCCPAResultWithImmediateSync(false, ConsentStatus::Accept); },
         "OnCCPAResultWithImmediateSync(False, Accept)"},
        {DialogType::ShowMyData, [](auto& c) { c.HideDialogWithShowMyDataResult("a@b.co"); },
         "OnShowMyData(a@b.co)"},
        {DialogType::ShowMyData, [](auto& c) { c.HideDialogWithEnterCodeRequest(std::nullopt); },
         "OnRequestCode(<none>)"},
        {DialogType::Confirmation, [](auto& c) { c.HideDialogWithConfirmationResult("a@b.co", "1234"); },
         "OnConfirmation(a@b.co, 1234)"},
        {DialogType::Confirmation, [](auto& c) { c.HideDialogWithNewCodeRequest("a@b.co"); },
         "OnRequestNewCode(a@b.co)"},
        {DialogType::PrivacySettings, [](auto& c) { c.HideDialogWithShowMyDataRequest(); },
         "OnShowMyDataRequest"},
        {DialogType::DeleteMyData, [](auto& c) { c.HideDialogWithDeleteMyDataRequestResult(false); },
         "OnDeleteDataRequest(False)"},
        {DialogType::DeleteMyDataConfirmation, [](auto& c) { c.HideDialogWithDeleteMyDataResult(true); },
         "OnDeleteDataConfirmedRequest(True)"},
        {DialogType::DeletedData, [](auto& c) { c.HideDialogWithDeletedDataResult(); },
         "OnDeletedDataResult"},
    };
    // Filled by extra handlers on two of the events. They read the current type while the event is
    // being raised, which the recorded lines cannot show.
    std::vector<DialogType> currentAtEvent;
    controller->OnTermOfServiceResult.Add(
        [&](bool) { currentAtEvent.push_back(controller->CurrentDialogType()); });
    controller->OnDeletedDataResult.Add([&] { currentAtEvent.push_back(controller->CurrentDialogType()); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        controller->ShowDialog(row.dialog);
        Take();
        row.answer(*controller);
        const std::string name = Base::EnumName(row.dialog);
        // No queue was built in this test, so the lines end with OnHide and no OnQueueCompleted
        // follows.
        EXPECT_EQ(Take(), (Lines{row.event, "hide " + name, "OnHide(" + name + ", False)"}));
        // Also needed by the next round: if the type stayed current, a second row for the same
        // dialog would not show it again.
        EXPECT_EQ(controller->CurrentDialogType(), DialogType::None);
    }
    // Both events came while their dialog was still current, so a handler may ask the controller
    // which dialog was answered. After the hide it would get None.
    EXPECT_EQ(currentAtEvent, (std::vector<DialogType>{DialogType::Notice, DialogType::DeletedData}));
}

TEST_F(DialogControllerTest, LegalPageRequestsNameTheirDialogAndHideNothing) {
    Build();
    controller->ShowDialog(DialogType::GDPRConsent);
    Take();
    // The dialog on screen is GDPRConsent, but three of the four calls name another one. The
    // events carry the type passed in, not the current one.
    controller->HandleTermsOfServiceOpenRequest(DialogType::Notice);
    controller->HandlePrivacyPolicyOpenRequest(DialogType::PrivacySettings);
    controller->HandleCorvanePrivacyPolicyOpenRequest(DialogType::CCPAConsent);
    controller->HandleLegalAdsOpenRequest(DialogType::GDPRConsent);
    EXPECT_EQ(
        Take(),
        (Lines{"OnTermsOfServiceOpenRequest(Notice)", "OnPrivacyPolicyOpenRequest(PrivacySettings)",
               "OnCorvanePrivacyPolicyOpenRequest(CCPAConsent)", "OnLegalAdsOpenRequest(GDPRConsent)"}));
    EXPECT_EQ(controller->CurrentDialogType(), DialogType::GDPRConsent);
}

TEST_F(DialogControllerTest, TheClientServiceMustBeGiven) {
    Build();
    try {
        // A null service is refused with an exception that names the argument; FAIL is reached
        // only if the call returns.
        controller->SetClientService(nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("clientService"), std::string::npos);
    }
    // The refused call leaves the controller without a service, as it was before.
    EXPECT_EQ(controller->ClientService(), nullptr);
}

// The angle adds up over the frames: 200 times 0.1 is 20 degrees a frame, so three frames give 60.
// At a speed of 100, two frames of 0.5 add 50 each and reach 160. The total stays below a full
// turn, so the Euler angle can be compared directly.
TEST_F(DialogControllerTest, TheSpinnerTurnsAtItsSpeedTimesTheFrameTime) {
    auto* spinner = Engine::Scene::Create<LoadingIndicator>("Spinner");
    EXPECT_EQ(spinner->speed, 200.0f);
    Frames(3, 0.1f);
    EXPECT_NEAR(spinner->transform()->localRotation().eulerAngles().z, 60.0f, 0.01f);
    // Changed between frames to show that the speed is read anew as the spinner turns.
    spinner->speed = 100.0f;
    Frames(2, 0.5f);
    EXPECT_NEAR(spinner->transform()->localRotation().eulerAngles().z, 160.0f, 0.01f);
}

TEST_F(DialogControllerTest, ThePauseNotifierPassesPauseAndResumeOn) {
    // Created under the class's own ObjectName, which the last line finds again by its literal
    // text; changing the constant breaks that lookup.
    auto* notifier =
        Engine::Scene::Create<ApplicationPauseNotifier>(std::string(ApplicationPauseNotifier::ObjectName));
    std::vector<bool> states;
    notifier->OnApplicationPauseStatus.Add([&](bool paused) { states.push_back(paused); });
    player.Pause(true);
    player.Pause(false);
    // One call for each change, in order, with true for pause and false for resume.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(Engine::Scene::Find("ApplicationPauseNotifier"), notifier->gameObject());
}

TEST(DialogOptionsTest, GettersGiveTheDefaultForAbsentOrMistypedKeys) {
    // The last two entries are mistyped on purpose: a bool under a consent status key and a text
    // under a bool key.
    DialogOptionsMap options{{DialogOptions::ShowWithAllowDeny, true},
                             {DialogOptions::ConfirmationEmail, "a@b.co"},
                             {DialogOptions::GdprConsentStatus, ConsentStatus::Accept},
                             {DialogOptions::CcpaConsentStatus, true},
                             {DialogOptions::ConnectionError, "yes"}};
    EXPECT_TRUE(options.GetBool(DialogOptions::ShowWithAllowDeny));
    EXPECT_EQ(options.GetString(DialogOptions::ConfirmationEmail), "a@b.co");
    EXPECT_EQ(options.GetConsentStatus(DialogOptions::GdprConsentStatus), ConsentStatus::Accept);
    EXPECT_EQ(options.GetConsentStatus(DialogOptions::CcpaConsentStatus), ConsentStatus::NoResponse)
        << "a bool";
    // A C++ string literal converts to bool as true, so false here also shows that the literal was
    // stored as text.
    EXPECT_FALSE(options.GetBool(DialogOptions::ConnectionError)) << "a text";
    EXPECT_FALSE(options.GetBool(DialogOptions::SkipCcpaConsent)) << "absent";
    EXPECT_EQ(options.GetString(DialogOptions::ShowWithAllowDeny), std::nullopt);
    // The static forms take a pointer and accept null, giving the same defaults as an absent key,
    // so a dialog shown without options can use them directly.
    EXPECT_EQ(DialogOptionsMap::GetConsentStatus(nullptr, DialogOptions::GdprConsentStatus),
              ConsentStatus::NoResponse);
    EXPECT_FALSE(DialogOptionsMap::GetBool(nullptr, DialogOptions::ShowWithAllowDeny));
    // Setting an existing key replaces its value in place: still five entries, with this key
    // first.
    options.Set(DialogOptions::ShowWithAllowDeny, false);
    EXPECT_FALSE(options.GetBool(DialogOptions::ShowWithAllowDeny));
    EXPECT_EQ(options.size(), 5u) << "a key set again keeps its place";
    EXPECT_EQ(options.entries().front().first, DialogOptions::ShowWithAllowDeny);
}

}  // namespace DialogControllerTests
