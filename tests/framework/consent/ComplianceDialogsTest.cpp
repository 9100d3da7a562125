/*
 * Exercises the compliance canvas end to end: a test shows a dialog through the controller, reads
 * back the texts, layout and visibility this gave, presses buttons or links and compares the
 * controller's events, as text lines, with an expected list. The event lines pile up in one list
 * shared by the fixture, so a test empties it before the step it wants to judge. Expected wordings
 * come mostly from the English phrase table, and some are spelled out. Some tests also swap the
 * registered templates, the translator's language or its phrases, and those steps have to come
 * before the canvas or dialog that depends on them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Format.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Input/TouchInjector.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"
#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Phrases/PhraseTable.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/consent/UI/CCPAConsentConfirmationDialog.h"
#include "framework/consent/UI/CCPAConsentDialog.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/consent/UI/ConfirmationDialog.h"
#include "framework/consent/UI/ConsentDialog.h"
#include "framework/consent/UI/DeleteMyDataConfirmationDialog.h"
#include "framework/consent/UI/DeleteMyDataDialog.h"
#include "framework/consent/UI/DeletedDataDialog.h"
#include "framework/consent/UI/ErrorDialog.h"
#include "framework/consent/UI/LabelHeightFitter.h"
#include "framework/consent/UI/NoticeDialog.h"
#include "framework/consent/UI/PrivacySettingsDialog.h"
#include "framework/consent/UI/ShowMyDataDialog.h"
#include "framework/consent/UI/SuccessDialog.h"
#include "framework/consent/UI/SwitchButton.h"
#include "framework/consent/UI/TextClickHandler.h"
#include "framework/core/Logging/Logger.h"
#include "tests/framework/consent/DialogTestSupport.h"

namespace ComplianceDialogsTests {

using namespace Corvane::Framework::Services::Compliance::UI;
using namespace Corvane::Framework::Services::Compliance::Localization;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Corvane::Framework::Services::Compliance::ConsentStatus;
using Engine::GameObject;
using Engine::LogType;
using Engine::Vector2;
using Lines = std::vector<std::string>;

// Sets the level to Debug on each call, because one test looks in the engine's log for a "[DEBUG]"
// line about a template that was not found.
Logger& ServiceLog() {
    Logger& logger = Logger::Factory::Create("Tests.ComplianceService");
    logger.Level(LogLevel::Debug);
    return logger;
}

// Reads the phrase from the English table directly and not through Translator, so an expected text
// does not shift when a test switches the language or loads its own phrases. The table is loaded
// on the first call and kept for the later ones.
std::string En(std::string_view key) {
    static const Phrases::PhraseMap en = Phrases::PhraseTable::Load(SupportedLanguage::EN);
    return en.at(std::string(key));
}

// The lookup has to reach labels in hidden objects too: the consent test reads the OK button's
// caption while the footer holding it is switched off. A button without a label would be a null
// dereference here, not a failed expectation.
std::string Caption(const Engine::Ref<Engine::Button>& button) {
    return button->gameObject()->GetComponentInChildren<Engine::Label>(true)->text();
}

bool Active(const Engine::Ref<Engine::Button>& button) {
    return button->gameObject()->activeSelf();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. With "aa", "a" and "ba" the first pass gives "baa", the search resumes at
// index 2, and the result is "baba". The searched text must not be empty: it would match at each
// position and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Invokes the listeners directly, without touch input, hit testing or a frame passing. What a test
// proves with it is the button's wiring; whether a finger can reach the button is a matter for
// Tap.
void Click(const Engine::Ref<Engine::Button>& button) {
    button->onClick().Invoke();
}

// The compliance canvas made the way the compliance service makes it, with its events recorded.
class ComplianceDialogsTest : public DialogTest::ResourcesTest {
protected:
    // The templates must be registered before CreateDialog, which builds the canvas from them. The
    // assertion leaves SetUp before a null controller is dereferenced for recording, and
    // GoogleTest then skips the test's body.
    void SetUp() override {
        DialogTest::ResourcesTest::SetUp();
        ComplianceCanvas::RegisterTemplates();
        controller = ComplianceCanvas::CreateDialog(ServiceLog(), CanvasOrientation::Portrait);
        ASSERT_TRUE(controller);
        DialogTest::RecordEvents(*controller, seen);
    }
    // Dereferences both lookups unchecked, so the type and the component class must belong
    // together, as in DialogType::Notice with NoticeDialog. The tests hold the returned reference
    // across many shows, since a dialog is hidden and shown again and not rebuilt.
    template <class D>
    D& Get(DialogType type) {
        return *controller->GetDialogObject(type)->GetComponent<D>();
    }
    // Hands over the lines gathered so far and leaves the list empty, so two calls in a row split
    // the events into before and after. A call whose result is dropped just clears the list.
    Lines Take() { return std::exchange(seen, {}); }
    // Presses and releases at one point, so it is a tap and not a drag, then runs three frames of
    // 0.02 seconds for the input to travel through the event system to the dialog. The injector
    // stays in scope until those frames are over.
    void Tap(Vector2 point) {
        Engine::TouchInjector touch;
        touch.Down(point).Up();
        Frames(3, 0.02f);
    }

    // Not owned by the fixture: nothing here deletes it, as it is a component on the canvas
    // object. Tests that create a second canvas keep that controller in a variable of their own.
    ComplianceDialogController* controller = nullptr;
    // Filled from this controller's events alone. Canvases that a test creates itself are not
    // recorded, so their shows and hides leave no line here.
    Lines seen;
};

TEST_F(ComplianceDialogsTest, TheCanvasStartsHiddenWithItsTwelveDialogsAndAnEventSystem) {
    GameObject* canvas = controller->gameObject();
    EXPECT_EQ(canvas->name(), "ComplianceCanvas");
    EXPECT_FALSE(canvas->activeSelf()) << "nothing covers the game until a dialog shows";
    EXPECT_EQ(canvas->GetComponent<Engine::CanvasScaler>()->referenceResolution(), Vector2(1080, 1920));
    // Relies on the dialog types being numbered 1 to 12 without a gap. A dialog added with the
    // value 13 is not looked at until this bound is raised as well.
    for (int value = 1; value <= 12; ++value) {
        GameObject* dialog = controller->GetDialogObject(static_cast<DialogType>(value));
        ASSERT_TRUE(dialog) << value;
        EXPECT_FALSE(dialog->activeSelf()) << dialog->name();
        EXPECT_TRUE(dialog->name().ends_with("Dialog")) << dialog->name();
        // The link handler on a body text climbs to this interface to find its controller, so a
        // dialog without it could not answer taps on its links.
        EXPECT_TRUE(dialog->GetComponent<IComplianceControllerAware>()) << dialog->name();
    }
    ASSERT_TRUE(Engine::Scene::Find("Overlay"));
    EXPECT_TRUE(Engine::Scene::Find("Overlay")->activeSelf());
    EXPECT_FALSE(controller->loadingIndicator->activeSelf());
    ASSERT_TRUE(Engine::Scene::Find<Engine::EventSystem>("EventSystem"));
    EXPECT_EQ(controller->ZVLogo->name(), "logo");

    // Landscape: the other reference resolution, and the event system is not made twice.
    ComplianceDialogController* wide =
        ComplianceCanvas::CreateDialog(ServiceLog(), CanvasOrientation::Landscape);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->GetComponent<Engine::CanvasScaler>()->referenceResolution(), Vector2(1920, 1080));
    int eventSystems = 0;
    // Find returns a single object and could not tell one event system from two, so the scene's
    // roots are counted by name. Each comparison adds 0 or 1.
    for (Engine::Transform* root : player.roots()) {
        eventSystems += root->gameObject()->name() == "EventSystem";
    }
    EXPECT_EQ(eventSystems, 1);
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

// The steps build on each other: first a specific template beside the general one, then a useless
// specific one, then neither, and at last the general one without an event system. Moving a step
// changes which templates the later ones find.
TEST_F(ComplianceDialogsTest, CreatingTheCanvasPrefersTheGamesOwnTemplateAndReportsWhatIsMissing) {
    // Both templates use the same builder, so the two canvases differ in their name, and it is the
    // name that tells which template was taken.
    Engine::Templates::Register(std::string(ComplianceCanvas::SpecificTemplatePath),
                                &ComplianceCanvas::BuildCanvas);
    ComplianceDialogController* specific =
        ComplianceCanvas::CreateDialog(ServiceLog(), CanvasOrientation::Portrait);
    ASSERT_TRUE(specific);
    EXPECT_EQ(specific->gameObject()->name(), "ComplianceCanvas_Spec");

    // A template without a controller cannot serve.
    Engine::Templates::Register(std::string(ComplianceCanvas::SpecificTemplatePath), [](GameObject&) {});
    // The general template is still registered at this point. The null result therefore shows that
    // a specific template without a controller ends the attempt, and that the general one is not
    // tried in its place.
    EXPECT_EQ(ComplianceCanvas::CreateDialog(ServiceLog(), CanvasOrientation::Portrait), nullptr);
    EXPECT_TRUE(Log().Contains(LogType::Log, "Cannot instantiate ComplianceCanvas object."));

    // Both removals are asserted, since the null result below would prove nothing about missing
    // templates if one of them were still registered.
    ASSERT_TRUE(Engine::Templates::Unregister(ComplianceCanvas::SpecificTemplatePath));
    ASSERT_TRUE(Engine::Templates::Unregister(ComplianceCanvas::TemplateName));
    EXPECT_EQ(ComplianceCanvas::CreateDialog(ServiceLog(), CanvasOrientation::Portrait), nullptr);
    // The service's debug messages arrive in the engine's log as ordinary Log entries with the
    // level in their text, which is why they are searched for under LogType::Log.
    EXPECT_TRUE(Log().Contains(LogType::Log, "[DEBUG]"));
    EXPECT_TRUE(Log().Contains(LogType::Log, "No Resources found as ComplianceCanvas"));
    EXPECT_EQ(Log().Count(LogType::Error), 0u) << "a missing template is no error of the engine's";

    // No event system in the scene and no template for one: the canvas comes, without input.
    ComplianceCanvas::RegisterTemplates();
    // SetUp's canvas brought this event system into the scene. It is destroyed, and given a frame
    // to go, before the next CreateDialog looks for one; otherwise the existing one would be found
    // and the missing template would not matter.
    Engine::Scene::Destroy(Engine::Scene::Find("EventSystem"));
    Frames(1);
    ASSERT_TRUE(Engine::Templates::Unregister(ComplianceCanvas::EventSystemPath));
    EXPECT_TRUE(ComplianceCanvas::CreateDialog(ServiceLog(), CanvasOrientation::Portrait));
    EXPECT_TRUE(Log().Contains(LogType::Error,
                               "EventSystem doesn't exist in scene & we can't load our prefabbed "
                               "EventSystem. UI won't be interactive."));
}

TEST_F(ComplianceDialogsTest, TheNoticeBodyFollowsThePlayersSituation) {
    const std::string company = "Plinthar";
    const std::string product = Engine::Application::productName();
    const std::string newPlayers = Base::Format(En(Phrase::Notice_BodyForNewPlayers), company);
    struct Row {
        const char* what;
        bool existing;
        bool amended;
        std::string body;
    };
    // Being an existing player decides first: the last two rows expect the same body whether or
    // not the legal texts were amended. For a new player an amendment puts the update phrase and
    // one space in front of the usual text.
    const Row rows[] = {
        {"a new player", false, false, newPlayers},
        {"amended legal texts", false, true, En(Phrase::Notice_BodyForLegalUpdate) + " " + newPlayers},
        {"an existing player", true, false,
         Base::Format(En(Phrase::Notice_BodyForExistingPlayers), product, company)},
        {"an existing player, amended texts", true, true,
         Base::Format(En(Phrase::Notice_BodyForExistingPlayers), product, company)},
    };
    auto& notice = Get<NoticeDialog>(DialogType::Notice);
    // Holds one height per row in the order of the rows, which the comparison of index 2 with
    // index 0 after the loop depends on.
    std::vector<float> panelHeights;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both options are passed in each round, also when they are false, so a row's result does
        // not hang on a default.
        controller->ShowDialog(
            DialogType::Notice,
            DialogOptionsMap{{DialogOptions::ExistingPlayerFirstTimeAfterPlinthar, row.existing},
                             {DialogOptions::IsLegalAmendedSinceClientAccepts, row.amended}});
        EXPECT_EQ(notice.noticeBody->text(), row.body);
        // A brace left in the text would mean a placeholder such as {0} was shown to the player
        // unfilled.
        EXPECT_EQ(notice.noticeBody->text().find("{"), std::string::npos);
        EXPECT_EQ(notice.noticeTitle->text(), "Notice");
        EXPECT_EQ(Caption(notice.acceptButton), "ACCEPT");
        // The panel fits its content: the body as tall as its text, Accept 60 below it.
        const auto* panel = notice.gameObject()->GetComponent<Engine::RectTransform>();
        const auto* body = notice.noticeBody->rectTransform();
        const auto* accept = notice.acceptButton->gameObject()->GetComponent<Engine::RectTransform>();
        EXPECT_GT(body->rect().height, 0.0f);
        EXPECT_FLOAT_EQ(body->rect().height, notice.noticeBody->preferredHeight());
        // The body hangs from the panel's top with a negative y, so its bottom edge, measured
        // downward from that top, is the negated y plus the height. For example, a y of -200 and a
        // height of 300 put it at 500.
        const float bodyBottom = -body->anchoredPosition().y + body->rect().height;
        // The button is placed from the panel's bottom by its centre, so half its height is added
        // to reach its top edge, and the sum is turned into a distance from the panel's top. In a
        // panel 700 high, a button at y 100 with height 80 has its top at 700 - 140 = 560, which
        // is 60 below a body ending at 500.
        const float acceptTop =
            panel->rect().height - (accept->anchoredPosition().y + accept->rect().height * 0.5f);
        EXPECT_NEAR(acceptTop - bodyBottom, 60.0f, 0.01f);
        panelHeights.push_back(panel->rect().height);
        // Puts another dialog in front, so that the next round opens the notice afresh and does
        // not show it over itself.
        controller->ShowDialog(DialogType::Success);
    }
    EXPECT_GT(panelHeights[2], panelHeights[0]) << "the longer text takes a taller panel";
    EXPECT_NE(rows[2].body.find(product + " is now part of the " + company + " family"), std::string::npos);
    ASSERT_TRUE(notice.logo->sprite());
    EXPECT_EQ(notice.logo->sprite()->name(), "logo");

    // Drops the shows recorded in the loop, so the list compared below starts with the notice's
    // last show.
    Take();
    controller->ShowDialog(DialogType::Notice);
    Click(notice.acceptButton);
    // The answer is reported before the hide. The second value of OnHide is False for an answered
    // dialog; the close buttons of other dialogs give True there.
    EXPECT_EQ(Take(), (Lines{"OnShow(Notice)", "OnTermOfServiceResult(True)", "OnHide(Notice, False)"}));
    // With no other dialog to follow, hiding the notice also switches off the whole canvas, which
    // gives the screen back to the game.
    EXPECT_FALSE(controller->gameObject()->activeSelf());
}

TEST_F(ComplianceDialogsTest, TheConsentFooterDependsOnWhereTheDialogIsOpened) {
    auto& consent = Get<ConsentDialog>(DialogType::GDPRConsent);
    // This option picks the footer with the two answers. Without it the OK footer appears, as the
    // last show of this test expects even right after shows that had the option set.
    controller->ShowDialog(DialogType::GDPRConsent,
                           DialogOptionsMap{{DialogOptions::ShowWithAllowDeny, true}});
    EXPECT_TRUE(consent.footerAllowDeny->activeSelf());
    EXPECT_FALSE(consent.footerOk->activeSelf());
    EXPECT_EQ(consent.consentTitle->text(), "Consent Notice");
    EXPECT_EQ(consent.consentBody->text(), Base::Format(En(Phrase::Consent_Body), "Plinthar"));
    EXPECT_EQ(Caption(consent.acceptButton), "Agree");
    EXPECT_EQ(Caption(consent.denyButton), "Decline");
    // The footer with this button is hidden at the moment, so the caption shows that the dialog
    // fills the texts of both footers and not just of the visible one.
    EXPECT_EQ(Caption(consent.okButton), "Ok");
    Click(consent.denyButton);
    EXPECT_EQ(Take(), (Lines{"OnShow(GDPRConsent)", "OnConsentResult(False)", "OnHide(GDPRConsent, False)"}));
    controller->ShowDialog(DialogType::GDPRConsent,
                           DialogOptionsMap{{DialogOptions::ShowWithAllowDeny, true}});
    Click(consent.acceptButton);
    EXPECT_EQ(Take(), (Lines{"OnShow(GDPRConsent)", "OnConsentResult(True)", "OnHide(GDPRConsent, False)"}));

    // From the privacy settings: the OK footer with the switch.
    controller->ShowDialog(DialogType::GDPRConsent);
    EXPECT_FALSE(consent.footerAllowDeny->activeSelf());
    EXPECT_TRUE(consent.footerOk->activeSelf());
}

TEST_F(ComplianceDialogsTest, TheConsentSwitchReportsOnlyARealChange) {
    auto& consent = Get<ConsentDialog>(DialogType::GDPRConsent);
    auto* toggle = consent.consentChangeStatusButton->GetComponent<SwitchButton>();
    ASSERT_TRUE(toggle);
    struct Row {
        ConsentStatus shown;
        int toggles;
        const char* caption;  // after the toggles
        std::string reported;
    };
    // The first reported value says whether the resulting status differs from the one shown.
    // Accept toggled twice is Accept again and no change. NoResponse left alone stays NoResponse,
    // but toggled twice it goes on and off again and now means Deny, which is a change although
    // the caption reads OFF before and after.
    const Row rows[] = {
        {ConsentStatus::Accept, 0, "ON", "OnConsentResultWithImmediateSync(False, Accept)"},
        {ConsentStatus::Accept, 1, "OFF", "OnConsentResultWithImmediateSync(True, Deny)"},
        {ConsentStatus::Accept, 2, "ON", "OnConsentResultWithImmediateSync(False, Accept)"},
        {ConsentStatus::NoResponse, 0, "OFF", "OnConsentResultWithImmediateSync(False, NoResponse)"},
        {ConsentStatus::NoResponse, 2, "OFF", "OnConsentResultWithImmediateSync(True, Deny)"},
        {ConsentStatus::Deny, 1, "ON", "OnConsentResultWithImmediateSync(True, Accept)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Base::EnumName(row.shown) + " toggled " + std::to_string(row.toggles));
        // Puts the switch in a known position first, so that an ON after the show in the Accept
        // rows must come from the status option and not from the row before.
        toggle->IsChecked(false);
        controller->ShowDialog(DialogType::GDPRConsent,
                               DialogOptionsMap{{DialogOptions::GdprConsentStatus, row.shown}});
        EXPECT_EQ(toggle->IsChecked(), row.shown == ConsentStatus::Accept);
        EXPECT_EQ(consent.consentStatusTitle->text(), row.shown == ConsentStatus::Accept ? "ON" : "OFF");
        for (int i = 0; i < row.toggles; ++i) {
            Click(consent.consentChangeStatusButton);
        }
        EXPECT_EQ(consent.consentStatusTitle->text(), row.caption);
        // Discards the OnShow line, so the list below holds what the OK button alone caused: one
        // result and one hide, however often the switch was toggled.
        Take();
        Click(consent.okButton);
        EXPECT_EQ(Take(), (Lines{row.reported, "OnHide(GDPRConsent, False)"}));
    }
}

TEST_F(ComplianceDialogsTest, ConsentAndCcpaBodiesGrowDownwardFromTheirTop) {
    controller->ShowDialog(DialogType::GDPRConsent);
    controller->ShowDialog(DialogType::CCPAConsent);
    controller->ShowDialog(DialogType::CCPAConsentConfirmation);
    // By now the third dialog has replaced the first two, and the heights are checked on all
    // three, so a body must keep the height of its text after its dialog has been replaced.
    Frames(2);
    for (Engine::RichLabel* body :
         {Get<ConsentDialog>(DialogType::GDPRConsent).consentBody.Get(),
          Get<CCPAConsentDialog>(DialogType::CCPAConsent).ccpaConsentBody.Get(),
          Get<CCPAConsentConfirmationDialog>(DialogType::CCPAConsentConfirmation).ccpaConsentBody.Get()}) {
        SCOPED_TRACE(body->gameObject()->transform()->parent()->gameObject()->name());
        EXPECT_TRUE(body->GetComponent<LabelHeightFitter>());
        auto* rect = body->rectTransform();
        // Anchors and pivot at y 1 tie the body to the top edge. When its height goes from 300 to
        // 400, the extra 100 then all lie below, and the text does not run up into the title.
        EXPECT_EQ(rect->anchorMin().y, 1.0f);
        EXPECT_EQ(rect->anchorMax().y, 1.0f);
        EXPECT_EQ(rect->pivot().y, 1.0f);
        EXPECT_GT(body->preferredHeight(), 0.0f);
        EXPECT_FLOAT_EQ(rect->rect().height, body->preferredHeight());
    }
}

TEST_F(ComplianceDialogsTest, ABodyGrowsDownwardWhateverItsAnchorsWere) {
    // A template whose body sits in the middle of its dialog.
    Engine::Templates::Register(std::string(ComplianceCanvas::SpecificTemplatePath), [](GameObject& root) {
        // The regular canvas is built first and then altered, so the body's placement is what
        // differs from the standard template. The changes must be made inside the builder to be in
        // place before the new canvas shows its first dialog.
        ComplianceCanvas::BuildCanvas(root);
        auto* rect = root.GetComponent<ComplianceDialogController>()
                         ->ccpaConsentDialog->GetComponent<CCPAConsentDialog>()
                         ->ccpaConsentBody->rectTransform();
        // Centred in y, a taller body would spread upward and downward alike. The uneven x values
        // of 0.2, 0.8 and 0.3 are there to be found again afterwards.
        rect->anchorMin({0.2f, 0.5f});
        rect->anchorMax({0.8f, 0.5f});
        rect->pivot({0.3f, 0.5f});
    });
    auto* other = ComplianceCanvas::CreateDialog(ServiceLog(), CanvasOrientation::Portrait);
    other->ShowDialog(DialogType::CCPAConsent);
    Frames(1);
    auto* body = other->ccpaConsentDialog->GetComponent<CCPAConsentDialog>()->ccpaConsentBody.Get();
    // Just the y values have moved to the top. The x values are still those of the template, so
    // fitting the height leaves the horizontal layout as it was.
    EXPECT_EQ(body->rectTransform()->anchorMin(), Vector2(0.2f, 1.0f));
    EXPECT_EQ(body->rectTransform()->anchorMax(), Vector2(0.8f, 1.0f));
    EXPECT_EQ(body->rectTransform()->pivot(), Vector2(0.3f, 1.0f));
    EXPECT_FLOAT_EQ(body->rectTransform()->rect().height, body->preferredHeight());
}

TEST_F(ComplianceDialogsTest, TheConsentBodysPrivacyLinksOpenTheAdvertisingPage) {
    // The phrase holds one link of each kind, so a single text shows which ids are rewritten. Both
    // privacy ids become "legalAds", the terms link keeps its id, and {0} takes the company's
    // name.
    Translator::Instance().SetTranslationsFromJson(
        R"({"languageText": {"language": "English", "Consent_Body": "{0}: <link=\"privacyPolicyLink\">a</link>, <link=\"corvanePrivacyPolicyLink\">b</link>, <link=\"tosLink\">c</link>"}})");
    controller->ShowDialog(DialogType::GDPRConsent);
    auto& consent = Get<ConsentDialog>(DialogType::GDPRConsent);
    // Fills the texts again from the translator's current phrases. The link ids have to come out
    // rewritten on this path too, not just when the dialog is shown.
    consent.Retranslate();
    EXPECT_EQ(
        consent.consentBody->text(),
        "Plinthar: <link=\"legalAds\">a</link>, <link=\"legalAds\">b</link>, <link=\"tosLink\">c</link>");
}

TEST_F(ComplianceDialogsTest, TheCcpaDialogsOfferTheOppositeOfTheCurrentChoice) {
    struct Row {
        ConsentStatus status;
        std::string_view body;
        std::string_view confirmationBody;
        const char* ok;
        const char* confirmed;
    };
    // A player who denied is offered to turn relevant ads on, and confirming reports Accept.
    // NoResponse is handled like Accept here, so the offer is to turn them off and confirming
    // reports Deny. The switch in the consent dialog treats it the other way and shows NoResponse
    // as OFF.
    const Row rows[] = {
        {ConsentStatus::Deny, Phrase::CCPA_EnableLimitedDataSharing_Body,
         Phrase::CCPA_EnableLimitedDataSharingConfirmation_Body, "Turn ON relevant ads", "Accept"},
        {ConsentStatus::Accept, Phrase::CCPA_DontSellMyPersonalInformation_Body,
         Phrase::CCPA_DontSellMyPersonalInformationConfirmation_Body, "Turn OFF relevant ads", "Deny"},
        {ConsentStatus::NoResponse, Phrase::CCPA_DontSellMyPersonalInformation_Body,
         Phrase::CCPA_DontSellMyPersonalInformationConfirmation_Body, "Turn OFF relevant ads", "Deny"},
    };
    auto& ccpa = Get<CCPAConsentDialog>(DialogType::CCPAConsent);
    auto& confirmation = Get<CCPAConsentConfirmationDialog>(DialogType::CCPAConsentConfirmation);
    for (const Row& row : rows) {
        const std::string status = Base::EnumName(row.status);
        SCOPED_TRACE(status);
        controller->ShowDialog(DialogType::CCPAConsent,
                               DialogOptionsMap{{DialogOptions::CcpaConsentStatus, row.status}});
        EXPECT_EQ(ccpa.ccpaConsentTitle->text(), "");
        // The body's privacy-policy link opens the maker's own policy.
        EXPECT_EQ(ccpa.ccpaConsentBody->text(),
                  Replaced(En(row.body), "\"privacyPolicyLink\"", "\"corvanePrivacyPolicyLink\""));
        // Asserted and not just expected, because the next line indexes the first link.
        ASSERT_EQ(ccpa.ccpaConsentBody->links().size(), 1u);
        EXPECT_EQ(ccpa.ccpaConsentBody->links()[0].id, "corvanePrivacyPolicyLink");
        EXPECT_EQ(Caption(ccpa.okButton), row.ok);
        EXPECT_EQ(Caption(ccpa.closeButton), "X") << "the template's caption";
        Take();

        // OK goes on to the confirmation, which replaces the dialog without a hide.
        Click(ccpa.okButton);
        EXPECT_EQ(Take(), Lines{"OnShow(CCPAConsentConfirmation)"});
        EXPECT_EQ(confirmation.ccpaConsentBody->text(), En(row.confirmationBody));
        EXPECT_EQ(Caption(confirmation.cancelButton), "Back");
        EXPECT_EQ(Caption(confirmation.confirmButton), "Confirm");
        // Going back reports no result, and the first dialog opens again with the offer for the
        // same status although this step passes no options.
        Click(confirmation.cancelButton);
        EXPECT_EQ(Take(), Lines{"OnShow(CCPAConsent)"});
        EXPECT_EQ(Caption(ccpa.okButton), row.ok) << "back with the same status";
        Click(ccpa.okButton);
        Click(confirmation.confirmButton);
        // The list was emptied after the way back, so it covers the second pass through the
        // confirmation: its show, the changed status, then the hide.
        EXPECT_EQ(Take(), (Lines{"OnShow(CCPAConsentConfirmation)",
                                 "OnCCPAResultWithImmediateSync(True, " + std::string(row.confirmed) + ")",
                                 "OnHide(CCPAConsentConfirmation, False)"}));

        // Confirming has hidden the dialog, so it is opened once more with the row's status to try
        // the other way out.
        controller->ShowDialog(DialogType::CCPAConsent,
                               DialogOptionsMap{{DialogOptions::CcpaConsentStatus, row.status}});
        // Closing this dialog counts as an answer: it reports the unchanged status with False. Its
        // hide also carries False, unlike the close buttons of the settings, data and code
        // dialogs, which report no result and hide with True.
        Click(ccpa.closeButton);
        EXPECT_EQ(Take(),
                  (Lines{"OnShow(CCPAConsent)", "OnCCPAResultWithImmediateSync(False, " + status + ")",
                         "OnHide(CCPAConsent, False)"}));
    }
}

TEST_F(ComplianceDialogsTest, ThePrivacySettingsShowTheSectionsNotSkipped) {
    auto& settings = Get<PrivacySettingsDialog>(DialogType::PrivacySettings);
    const Vector2 upper = PrivacySettingsDialog::CcpaButtonPosition;
    const Vector2 lower = PrivacySettingsDialog::ChangeConsentButtonPosition;
    // Pins the two constants to their numbers. The rows below compare against the constants
    // themselves and would still pass if both the dialog and the expectation moved together.
    EXPECT_EQ(upper, Vector2(-69.5f, 328));
    EXPECT_EQ(lower, Vector2(-69.5f, 220));
    struct Row {
        const char* what;
        // A missing map and an empty one are separate cases, and both must show all sections.
        std::optional<DialogOptionsMap> options;
        bool ccpa;
        bool gdpr;
        Vector2 ccpaAt;
        float height;
    };
    // Each skipped section takes 100 off the panel: 760 with both, 660 with one, 560 with none.
    // The CCPA button leaves y 328 in one case only, when it is shown without the GDPR button, and
    // then takes that button's place at y 220. With both skipped it is expected at its normal
    // place, though hidden.
    const Row rows[] = {
        {"both", DialogOptionsMap{}, true, true, upper, 760},
        {"CCPA skipped", DialogOptionsMap{{DialogOptions::SkipCcpaConsent, true}}, false, true, upper, 660},
        {"GDPR skipped: the CCPA button moves up", DialogOptionsMap{{DialogOptions::SkipGdprConsent, true}},
         true, false, lower, 660},
        {"both skipped",
         DialogOptionsMap{{DialogOptions::SkipCcpaConsent, true}, {DialogOptions::SkipGdprConsent, true}},
         false, false, upper, 560},
        {"no options at all", std::nullopt, true, true, upper, 760},
    };
    // Each show starts from the layout the one before left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        controller->ShowDialog(DialogType::PrivacySettings, row.options);
        EXPECT_EQ(Active(settings.changeCCPAConsentButton), row.ccpa);
        EXPECT_EQ(Active(settings.changeGDPRConsentStatusButton), row.gdpr);
        auto* panel = settings.GetComponent<Engine::RectTransform>();
        EXPECT_EQ(panel->rect().height, row.height);
        EXPECT_EQ(panel->rect().width, 860.0f) << "only the height changes";
        EXPECT_EQ(settings.changeCCPAConsentButton->GetComponent<Engine::RectTransform>()->anchoredPosition(),
                  row.ccpaAt);
        // The GDPR button keeps its place in all rows, hidden or not, so it is the CCPA button
        // alone that moves.
        EXPECT_EQ(
            settings.changeGDPRConsentStatusButton->GetComponent<Engine::RectTransform>()->anchoredPosition(),
            lower);
        // These five belong to neither section, so skipping one must not take them away.
        for (const auto& button :
             {settings.termsOfServiceButton, settings.privacySettingsButton, settings.deleteMyDataButton,
              settings.showMyDataButton, settings.closeButton}) {
            EXPECT_TRUE(Active(button));
        }
        controller->ShowDialog(DialogType::Success);
    }
    // The caption follows the current status: after Deny the button offers to enable sharing,
    // after Accept it offers to stop the sale.
    controller->ShowDialog(DialogType::PrivacySettings,
                           DialogOptionsMap{{DialogOptions::CcpaConsentStatus, ConsentStatus::Deny}});
    EXPECT_EQ(Caption(settings.changeCCPAConsentButton), "ENABLE LIMITED DATA SHARING");
    EXPECT_EQ(Caption(settings.termsOfServiceButton), "TERMS OF SERVICE");
    EXPECT_EQ(Caption(settings.privacySettingsButton), "PRIVACY POLICY");
    EXPECT_EQ(Caption(settings.changeGDPRConsentStatusButton), "CHANGE CONSENT STATUS");
    EXPECT_EQ(Caption(settings.deleteMyDataButton), "DELETE MY DATA");
    EXPECT_EQ(Caption(settings.showMyDataButton), "SHOW MY DATA");
    controller->ShowDialog(DialogType::Success);
    controller->ShowDialog(DialogType::PrivacySettings,
                           DialogOptionsMap{{DialogOptions::CcpaConsentStatus, ConsentStatus::Accept}});
    EXPECT_EQ(Caption(settings.changeCCPAConsentButton), "DON'T SELL MY PERSONAL INFORMATION");
    ASSERT_TRUE(settings.logo->sprite());
    EXPECT_EQ(settings.logo->sprite()->name(), "logo");
}

TEST_F(ComplianceDialogsTest, EachPrivacySettingsButtonMakesItsOneCall) {
    auto& settings = Get<PrivacySettingsDialog>(DialogType::PrivacySettings);
    const DialogOptionsMap options{{DialogOptions::CcpaConsentStatus, ConsentStatus::Deny},
                                   {DialogOptions::GdprConsentStatus, ConsentStatus::Accept}};
    struct Row {
        Engine::Ref<Engine::Button> button;
        Lines events;
    };
    // Three kinds of outcome: a button that leads to another dialog logs just that dialog's show,
    // one that asks the service for something logs the request and then a hide with False, and the
    // close button logs a hide with True and nothing else.
    const Row rows[] = {
        {settings.termsOfServiceButton,
         {"OnTermsOfServiceOpenRequest(PrivacySettings)", "OnHide(PrivacySettings, False)"}},
        {settings.privacySettingsButton,
         {"OnPrivacyPolicyOpenRequest(PrivacySettings)", "OnHide(PrivacySettings, False)"}},
        {settings.changeCCPAConsentButton, {"OnShow(CCPAConsent)"}},
        {settings.changeGDPRConsentStatusButton, {"OnShow(GDPRConsent)"}},
        {settings.deleteMyDataButton, {"OnShow(DeleteMyData)"}},
        {settings.showMyDataButton, {"OnShowMyDataRequest", "OnHide(PrivacySettings, False)"}},
        {settings.closeButton, {"OnHide(PrivacySettings, True)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.events.front());
        // Some buttons hide the settings and some replace them, so each round starts again from
        // the same dialog before the settings are opened. Take then removes both shows.
        controller->ShowDialog(DialogType::Success);
        controller->ShowDialog(DialogType::PrivacySettings, options);
        Take();
        Click(row.button);
        EXPECT_EQ(Take(), row.events);
    }
    // The CCPA and GDPR dialogs opened from here carry the statuses; the consent dialog its switch.
    Click(settings.termsOfServiceButton);
    controller->ShowDialog(DialogType::PrivacySettings, options);
    Click(settings.changeCCPAConsentButton);
    // Deny was given to the settings and not to this dialog. The offer to turn ads on proves that
    // the status was handed over with the button press.
    EXPECT_EQ(Caption(Get<CCPAConsentDialog>(DialogType::CCPAConsent).okButton), "Turn ON relevant ads");
    controller->ShowDialog(DialogType::PrivacySettings, options);
    Click(settings.changeGDPRConsentStatusButton);
    auto& consent = Get<ConsentDialog>(DialogType::GDPRConsent);
    // The settings do not ask for the two-answer footer, so the OK footer with the switch appears,
    // set to ON by the Accept status passed along.
    EXPECT_TRUE(consent.footerOk->activeSelf());
    EXPECT_EQ(consent.consentStatusTitle->text(), "ON");
}

// Needs no fixture, since the check is a static function that works without a canvas or a shown
// dialog.
TEST(EmailTest, AnAddressIsValidWhenTheWholeTextMatches) {
    struct Row {
        std::string email;
        bool valid;
    };
    // The part after the last dot passes with two or four characters and fails with one or five. A
    // trailing space or newline fails, because the match must cover the whole text. Length counts
    // as well: "@b.co" adds 5, so 240 letters make 245 characters and pass, while 250 make 255 and
    // fail. The very long row must come back with an answer too.
    const Row rows[] = {
        {"a@b.co", true},
        {"first.last-x@mail.example.info", true},
        {"under_score@d-ash.de", true},
        {"A1@B2.C3", true},
        {"", false},
        {"a@b", false},
        {"a@b.c", false},
        {"a@b.abcde", false},
        {"a@@b.co", false},
        {"@b.co", false},
        {"a b@c.de", false},
        {"a@b.co ", false},
        {"a@b.co\n", false},
        {"a@.co", false},
        {"\xC3\xA4@b.co", false},
        {std::string(240, 'a') + "@b.co", true},
        {std::string(250, 'a') + "@b.co", false},
        {std::string(100000, 'a') + "@b.co", false},
    };
    for (const Row& row : rows) {
        // Cuts the address in the failure message, as one row is more than 100000 characters long.
        EXPECT_EQ(ShowMyDataDialog::IsValidEmail(row.email), row.valid) << row.email.substr(0, 40);
    }
}

TEST_F(ComplianceDialogsTest, ShowMyDataSubmitsOnlyAValidAddress) {
    auto& dialog = Get<ShowMyDataDialog>(DialogType::ShowMyData);
    controller->ShowDialog(DialogType::ShowMyData);
    EXPECT_EQ(dialog.showMyDataTitle->text(), "Show My Data");
    EXPECT_EQ(dialog.emailTitle->text(), "Email");
    EXPECT_EQ(Caption(dialog.enterCodeButton), "ENTER CODE");
    EXPECT_EQ(Caption(dialog.submitButton), "SUBMIT");
    EXPECT_EQ(dialog.errorMessage->text(), "Please enter a valid e-mail");
    EXPECT_FALSE(dialog.errorMessage->gameObject()->activeSelf());
    Take();

    dialog.emailInputField->text("not an address");
    // Lets the dialog take note of the new text before the submit. Without this frame the change
    // could be seen after the error line appears, count as typing, and hide the line at once.
    Frames(1);
    Click(dialog.submitButton);
    EXPECT_TRUE(dialog.errorMessage->gameObject()->activeSelf());
    EXPECT_EQ(Take(), Lines{}) << "the dialog stays";
    Frames(2);
    EXPECT_TRUE(dialog.errorMessage->gameObject()->activeSelf()) << "nothing was typed since";
    dialog.emailInputField->text("a@b.co");
    Frames(1);
    EXPECT_FALSE(dialog.errorMessage->gameObject()->activeSelf()) << "typing hides the error line";

    Click(dialog.submitButton);
    EXPECT_EQ(Take(), (Lines{"OnShowMyData(a@b.co)", "OnHide(ShowMyData, False)"}));

    controller->ShowDialog(DialogType::ShowMyData);
    EXPECT_EQ(dialog.emailInputField->text(), "") << "the field starts empty";
    dialog.emailInputField->text("a@b");
    // Asking for a code does not insist on a valid address: "a@b" is passed on as no address at
    // all, and the dialog still closes. The next round gives a valid one, which is passed on as it
    // is.
    Click(dialog.enterCodeButton);
    controller->ShowDialog(DialogType::ShowMyData);
    dialog.emailInputField->text("x@y.org");
    Click(dialog.enterCodeButton);
    controller->ShowDialog(DialogType::ShowMyData);
    Click(dialog.closeButton);
    // Nothing was taken since the submit, so this one list covers three shows in order, and the
    // last, closed without an answer, leaves just a hide with True.
    EXPECT_EQ(Take(), (Lines{"OnShow(ShowMyData)", "OnRequestCode(<none>)", "OnHide(ShowMyData, False)",
                             "OnShow(ShowMyData)", "OnRequestCode(x@y.org)", "OnHide(ShowMyData, False)",
                             "OnShow(ShowMyData)", "OnHide(ShowMyData, True)"}));
}

TEST_F(ComplianceDialogsTest, AnErrorLineAskedForStaysUntilThePlayerTypes) {
    auto& dialog = Get<ShowMyDataDialog>(DialogType::ShowMyData);
    controller->ShowDialog(DialogType::ShowMyData);
    // Leaves text behind in the field, so that the next show has something to empty. That emptying
    // is the change of text which must not be mistaken for the player typing.
    dialog.emailInputField->text("typed@before.de");
    Frames(1);
    Click(dialog.enterCodeButton);
    // The service found no address and asks again, with the error line.
    controller->ShowDialog(DialogType::ShowMyData,
                           DialogOptionsMap{{DialogOptions::ShowEnterEmailError, true}});
    EXPECT_TRUE(dialog.errorMessage->gameObject()->activeSelf());
    Frames(3);
    EXPECT_TRUE(dialog.errorMessage->gameObject()->activeSelf()) << "emptying the field is no typing";
    // A single letter is enough. The line goes away because the text changed, not because the
    // address became valid.
    dialog.emailInputField->text("t");
    Frames(1);
    EXPECT_FALSE(dialog.errorMessage->gameObject()->activeSelf());
}

TEST_F(ComplianceDialogsTest, TheConfirmationNeedsAnAddressAndACode) {
    auto& confirmation = Get<ConfirmationDialog>(DialogType::Confirmation);
    auto& showMyData = Get<ShowMyDataDialog>(DialogType::ShowMyData);
    // The controller is woken by a first show; without an address the confirmation refuses.
    controller->ShowDialog(DialogType::Success);
    // Two ways of having no address: no options at all, and an address that is empty. The
    // confirmation must refuse both alike.
    for (const auto& options :
         {std::optional<DialogOptionsMap>(),
          std::optional<DialogOptionsMap>(DialogOptionsMap{{DialogOptions::ConfirmationEmail, ""}})}) {
        controller->ShowDialog(DialogType::Success);
        Take();
        controller->ShowDialog(DialogType::Confirmation, options);
        // There is no show of the confirmation in the list, not even one followed by a hide: the
        // controller goes straight to the address dialog, which opens with its error line to say
        // why.
        EXPECT_EQ(Take(), Lines{"OnShow(ShowMyData)"});
        EXPECT_EQ(controller->CurrentDialogType(), DialogType::ShowMyData);
        EXPECT_FALSE(confirmation.gameObject()->activeSelf());
        EXPECT_TRUE(showMyData.errorMessage->gameObject()->activeSelf());
    }

    controller->ShowDialog(DialogType::Confirmation,
                           DialogOptionsMap{{DialogOptions::ConfirmationEmail, "a@b.co"}});
    EXPECT_EQ(confirmation.confirmationTitle->text(), "Confirmation");
    EXPECT_EQ(confirmation.codeTitle->text(), "Code");
    EXPECT_EQ(Caption(confirmation.requestNewCodeButton), "REQUEST NEW CODE");
    EXPECT_EQ(confirmation.errorMessage->text(), "Please enter a valid code");
    EXPECT_FALSE(confirmation.errorMessage->gameObject()->activeSelf());
    Take();
    // Submitting with no code shows the error line, reports nothing and keeps the dialog open.
    Click(confirmation.submitButton);
    EXPECT_TRUE(confirmation.errorMessage->gameObject()->activeSelf());
    EXPECT_EQ(Take(), Lines{});
    confirmation.codeInputField->text("12");
    Frames(1);
    EXPECT_FALSE(confirmation.errorMessage->gameObject()->activeSelf());
    confirmation.codeInputField->text("1234");
    Click(confirmation.submitButton);
    // The submit closed the dialog, so it is opened again. The code must be gone by then, while
    // the address comes in anew through the options.
    controller->ShowDialog(DialogType::Confirmation,
                           DialogOptionsMap{{DialogOptions::ConfirmationEmail, "a@b.co"}});
    EXPECT_EQ(confirmation.codeInputField->text(), "");
    Click(confirmation.requestNewCodeButton);
    controller->ShowDialog(DialogType::Confirmation,
                           DialogOptionsMap{{DialogOptions::ConfirmationEmail, "c@d.co"}});
    Click(confirmation.closeButton);
    // The address in the events is the one passed in the options, as this dialog has no field for
    // it. The last show was given another address, but closing reports none.
    EXPECT_EQ(Take(),
              (Lines{"OnConfirmation(a@b.co, 1234)", "OnHide(Confirmation, False)", "OnShow(Confirmation)",
                     "OnRequestNewCode(a@b.co)", "OnHide(Confirmation, False)", "OnShow(Confirmation)",
                     "OnHide(Confirmation, True)"}));
}

TEST_F(ComplianceDialogsTest, TheErrorDialogTellsAConnectionErrorApart) {
    auto& error = Get<ErrorDialog>(DialogType::Error);
    struct Row {
        std::optional<DialogOptionsMap> options;
        const char* title;
        std::string_view body;
    };
    // The option's value counts, not its presence: false gives the same texts as no options at
    // all.
    const Row rows[] = {
        {DialogOptionsMap{{DialogOptions::ConnectionError, true}}, "Connection Error",
         Phrase::Connection_Error_Body},
        {DialogOptionsMap{{DialogOptions::ConnectionError, false}}, "Something went wrong",
         Phrase::Error_Body},
        {std::nullopt, "Something went wrong", Phrase::Error_Body},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        controller->ShowDialog(DialogType::Error, row.options);
        EXPECT_EQ(error.errorTitle->text(), row.title);
        EXPECT_EQ(error.errorBody->text(), En(row.body));
        EXPECT_EQ(Caption(error.okButton), "OK");
        Take();
        Click(error.okButton);
        EXPECT_EQ(Take(), Lines{"OnHide(Error, False)"});
    }
}

TEST_F(ComplianceDialogsTest, TheMessageDialogsFillTheirTextsAndAnswerEachButtonOnce) {
    auto& success = Get<SuccessDialog>(DialogType::Success);
    auto& deleteMyData = Get<DeleteMyDataDialog>(DialogType::DeleteMyData);
    auto& deleteConfirmation = Get<DeleteMyDataConfirmationDialog>(DialogType::DeleteMyDataConfirmation);
    auto& deleted = Get<DeletedDataDialog>(DialogType::DeletedData);
    struct Row {
        DialogType type;
        Engine::Ref<Engine::Button> button;
        Lines events;
    };
    // Yes and Cancel both report an answer, True or False, and then hide with False. The close
    // buttons report no answer, so the receiver can tell a refusal from a dialog that was just
    // dismissed. The OK of the success dialog has nothing to report but its hide.
    const Row rows[] = {
        {DialogType::Success, success.okButton, {"OnHide(Success, False)"}},
        {DialogType::DeleteMyData,
         deleteMyData.yesButton,
         {"OnDeleteDataRequest(True)", "OnHide(DeleteMyData, False)"}},
        {DialogType::DeleteMyData,
         deleteMyData.cancelButton,
         {"OnDeleteDataRequest(False)", "OnHide(DeleteMyData, False)"}},
        {DialogType::DeleteMyData, deleteMyData.closeButton, {"OnHide(DeleteMyData, True)"}},
        {DialogType::DeleteMyDataConfirmation,
         deleteConfirmation.yesButton,
         {"OnDeleteDataConfirmedRequest(True)", "OnHide(DeleteMyDataConfirmation, False)"}},
        {DialogType::DeleteMyDataConfirmation,
         deleteConfirmation.cancelButton,
         {"OnDeleteDataConfirmedRequest(False)", "OnHide(DeleteMyDataConfirmation, False)"}},
        {DialogType::DeleteMyDataConfirmation,
         deleteConfirmation.closeButton,
         {"OnHide(DeleteMyDataConfirmation, True)"}},
        {DialogType::DeletedData, deleted.okButton, {"OnDeletedDataResult", "OnHide(DeletedData, False)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.events.front());
        controller->ShowDialog(row.type);
        Take();
        Click(row.button);
        EXPECT_EQ(Take(), row.events);
    }
    // The labels are read through their common base class. By now each of these dialogs has been
    // shown and hidden again, so the texts must have been filled by the show and have stayed.
    const std::pair<const Engine::LabelBase*, std::string_view> texts[] = {
        {success.successTitle.Get(), Phrase::Success_Title},
        {success.successBody.Get(), Phrase::Success_Body},
        {deleteMyData.deleteMyDataTitle.Get(), Phrase::DeleteMyData_Title},
        {deleteMyData.deleteMyDataBody.Get(), Phrase::DeleteMyData_Body},
        {deleteMyData.deleteMyDataConfirmationBody.Get(), Phrase::DeleteMyData_ConfirmationBody},
        {deleteConfirmation.deleteMyDataConfirmationTitle.Get(), Phrase::DeleteMyDataConfirmation_Title},
        {deleteConfirmation.deleteMyDataConfirmationBody.Get(), Phrase::DeleteMyDataConfirmation_Body},
        {deleteConfirmation.deleteMyDataConfirmationConfirmationBody.Get(),
         Phrase::DeleteMyDataConfirmation_ConfirmationBody},
        {deleted.deletedDataTitle.Get(), Phrase::DeletedData_Title},
        {deleted.deletedDataBody.Get(), Phrase::DeletedData_Body},
    };
    for (const auto& [label, key] : texts) {
        EXPECT_EQ(label->text(), En(key)) << key;
    }
    EXPECT_EQ(Caption(success.okButton), "OK");
    EXPECT_EQ(Caption(deleteMyData.yesButton), "YES");
    EXPECT_EQ(Caption(deleteConfirmation.cancelButton), "CANCEL");
    EXPECT_EQ(Caption(deleted.okButton), "OK");
}

TEST_F(ComplianceDialogsTest, LanguagesOfOtherScriptsPutTheCustomFontOnRichLabelsOnly) {
    DialogTest::ResourcesCopy resources;
    // The font has to exist before the translator is asked for it under the new language. The copy
    // of the resources stays in scope until the end of the test.
    resources.WriteFont("ComplianceCustomFontAsset");
    // Languages of the Latin script leave the fonts alone.
    controller->ShowDialog(DialogType::Error);
    EXPECT_EQ(Get<ErrorDialog>(DialogType::Error).errorTitle->font(), nullptr);

    Translator::SwitchTranslation(SupportedLanguage::RU);
    controller->ShowDialog(DialogType::ShowMyData);
    auto& dialog = Get<ShowMyDataDialog>(DialogType::ShowMyData);
    const auto font = Translator::Instance().GetCustomFontAsset();
    ASSERT_TRUE(font);
    // These labels are rich ones. The error line and the button's caption, checked next, are
    // expected to have no custom font set even though the same dialog was filled in Russian.
    for (Engine::RichLabel* label :
         {dialog.showMyDataTitle.Get(), dialog.showMyDataBody.Get(), dialog.emailTitle.Get()}) {
        EXPECT_EQ(label->font(), font);
    }
    EXPECT_EQ(dialog.errorMessage->font(), nullptr);
    EXPECT_EQ(dialog.enterCodeButton->gameObject()->GetComponentInChildren<Engine::Label>(true)->font(),
              nullptr);
    // A dialog filled before the switch takes the font when it fills its texts again.
    auto& error = Get<ErrorDialog>(DialogType::Error);
    EXPECT_EQ(error.errorTitle->font(), nullptr);
    error.Retranslate();
    EXPECT_EQ(error.errorTitle->font(), font);
}

TEST_F(ComplianceDialogsTest, ATapOnALinkAsksForItsPageWithTheDialogsType) {
    controller->ShowDialog(DialogType::Notice);
    // A frame passes first so that the body is laid out, since the points to tap are worked out
    // from where the links stand on the screen.
    Frames(1);
    auto& notice = Get<NoticeDialog>(DialogType::Notice);
    // A reference into the label, used while the dialog stays open. The order matters below: index
    // 0 is the terms link, which is asserted, and index 1 is the privacy link.
    const auto& links = notice.noticeBody->links();
    ASSERT_EQ(links.size(), 2u);
    ASSERT_EQ(links[0].id, "tosLink");
    Tap(DialogTest::LinkPoint(*notice.noticeBody, 0));
    Tap(DialogTest::LinkPoint(*notice.noticeBody, 1));
    const auto corners = notice.noticeBody->rectTransform()->GetWorldCorners();
    // Corner 0 gives the left edge and corner 1 the top edge, so the point lies 2 units inside the
    // body's top left corner.
    Tap({corners[0].x + 2, corners[1].y - 2});  // the body's first character, outside any link
    // Three taps give two requests, and no hide follows either of them. The settings dialog's
    // buttons for the same two pages do hide their dialog.
    EXPECT_EQ(Take(), (Lines{"OnShow(Notice)", "OnTermsOfServiceOpenRequest(Notice)",
                             "OnPrivacyPolicyOpenRequest(Notice)"}));

    controller->ShowDialog(DialogType::GDPRConsent);
    Frames(1);
    Tap(DialogTest::LinkPoint(*Get<ConsentDialog>(DialogType::GDPRConsent).consentBody, 0));
    controller->ShowDialog(DialogType::CCPAConsent);
    Frames(1);
    Tap(DialogTest::LinkPoint(*Get<CCPAConsentDialog>(DialogType::CCPAConsent).ccpaConsentBody, 0));
    // The requests show the rewritten link ids at work: the consent body's first link leads to the
    // advertising page, and the CCPA body's link to the maker's own policy. Each request names the
    // dialog it came from.
    EXPECT_EQ(Take(), (Lines{"OnShow(GDPRConsent)", "OnLegalAdsOpenRequest(GDPRConsent)",
                             "OnShow(CCPAConsent)", "OnCorvanePrivacyPolicyOpenRequest(CCPAConsent)"}));
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

TEST_F(ComplianceDialogsTest, ATapOnAButtonReachesTheController) {
    // Shown through the queue and not directly, so one more event follows the hide once the queue
    // has run out.
    controller->BuildQueue().Add(DialogType::Notice);
    controller->Dequeue();
    Frames(1);
    // Goes through touch input, hit testing and the event system, a path that Click leaves out.
    Tap(DialogTest::CentreOf(*Get<NoticeDialog>(DialogType::Notice).acceptButton));
    EXPECT_EQ(Take(), (Lines{"OnShow(Notice)", "OnTermOfServiceResult(True)", "OnHide(Notice, False)",
                             "OnQueueCompleted"}));
}

TEST_F(ComplianceDialogsTest, ALinkHandlerOutsideADialogOrWithoutARichLabelOnlyLogs) {
    controller->ShowDialog(DialogType::Success);
    Frames(1);
    Engine::PointerEventData tap;
    // Five levels below the dialog: too deep to find it.
    GameObject* parent = controller->successDialog.Get();
    // Level0 is the dialog's child, so after the loop parent is Level4, five steps below the
    // dialog.
    for (int level = 0; level < 5; ++level) {
        GameObject* o = Engine::Scene::CreateObject("Level" + std::to_string(level));
        o->transform()->SetParent(parent->transform(), false);
        parent = o;
    }
    auto* deep = parent->AddComponent<TextClickHandler>();
    // Gives the handler the rich label it needs, so that the distance to the dialog is the one
    // thing left to complain about.
    parent->AddComponent<Engine::RichLabel>()->text("<link=\"tosLink\">all of it</link>");
    deep->OnPointerClick(tap);
    // Clicked twice on purpose: the handler must log on each click and not just on the first,
    // hence two errors.
    deep->OnPointerClick(tap);
    EXPECT_EQ(Log().Count(LogType::Error), 2u);
    EXPECT_TRUE(
        Log().Contains(LogType::Error, "TextClickHandler should be used with IComplianceControllerAware."));

    // Four levels below it is found; without a rich label on its object it only logs.
    Log().Clear();
    // This is Level3, the object above the first handler, four steps below the dialog. It has no
    // rich label of its own; the one on its child does not count.
    auto* bare = parent->transform()->parent()->gameObject()->AddComponent<TextClickHandler>();
    bare->OnPointerClick(tap);
    EXPECT_EQ(Log().Count(LogType::Error), 1u);
    EXPECT_TRUE(Log().Contains(LogType::Error, "RichLabel"));
    // Nothing but the show from the start is recorded, so none of the three clicks reached the
    // controller.
    EXPECT_EQ(Take(), Lines{"OnShow(Success)"});
}

TEST_F(ComplianceDialogsTest, TheSwitchMovesItsHandleAndShowsOneBackground) {
    auto& consent = Get<ConsentDialog>(DialogType::GDPRConsent);
    controller->ShowDialog(DialogType::GDPRConsent);
    auto* toggle = consent.consentChangeStatusButton->GetComponent<SwitchButton>();
    std::vector<bool> toggled;
    toggle->OnToggle.Add([&](bool on) { toggled.push_back(on); });
    auto* handle = Engine::RectTransform::Require(*toggle->handle.Get());
    // Gives the handle an odd height, so that a switch which sets the whole position and not just
    // x would be found out. The handle is at x 46 when on and at -2 when off, with y 7 both times.
    handle->anchoredPosition({handle->anchoredPosition().x, 7.0f});
    EXPECT_FALSE(toggle->IsChecked()) << "InitiallyChecked is false on the template";

    Click(consent.consentChangeStatusButton);
    EXPECT_TRUE(toggle->IsChecked());
    EXPECT_EQ(handle->anchoredPosition(), Vector2(46, 7));
    EXPECT_TRUE(toggle->backgroundOn->activeSelf());
    EXPECT_FALSE(toggle->backgroundOff->activeSelf());
    toggle->IsChecked(true);
    toggle->IsChecked(false);
    EXPECT_EQ(handle->anchoredPosition(), Vector2(-2, 7));
    EXPECT_FALSE(toggle->backgroundOn->activeSelf());
    EXPECT_TRUE(toggle->backgroundOff->activeSelf());
    // Four steps lead here but two values: the click raises true, setting true again raises
    // nothing, and setting false raises false.
    EXPECT_EQ(toggled, (std::vector<bool>{true, false})) << "setting the same value raises nothing";

    // Initially checked: on when created.
    GameObject* o = Engine::Scene::CreateObject("Switch");
    // Keeps the object inactive while it is put together, so that the flag and the handle are in
    // place before activation sets the switch up. On an active object the switch would start
    // without either.
    o->SetActive(false);
    o->AddComponent<Engine::Button>();
    auto* fresh = o->AddComponent<SwitchButton>();
    fresh->InitiallyChecked = true;
    fresh->handle = Engine::Scene::CreateObject("Handle");
    // The backgrounds were not assigned on this switch, so it must start up and toggle without
    // them.
    o->SetActive(true);
    EXPECT_TRUE(fresh->IsChecked());
    EXPECT_EQ(Engine::RectTransform::Require(*fresh->handle.Get())->anchoredPosition().x, 46.0f);
    // The click goes to the button on the same object, which the switch must have hooked up by
    // itself when it woke.
    o->GetComponent<Engine::Button>()->onClick().Invoke();
    EXPECT_FALSE(fresh->IsChecked());
}

}  // namespace ComplianceDialogsTests
