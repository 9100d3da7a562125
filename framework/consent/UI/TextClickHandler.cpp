/*
 * Turns a click on a link inside a rich label into a request to the dialog controller. The first
 * click looks up the owning dialog by object name and keeps it; that object's
 * IComplianceControllerAware then supplies both the controller and the dialog type sent with the
 * request. The link under the pointer is found by the label, and its id selects the page to open.
 */
#include "framework/consent/UI/TextClickHandler.h"

#include <string>

#include "engine/Debug.h"
#include "engine/Transform.h"
#include "engine/UI/PointerEventData.h"
#include "engine/UI/RichLabel.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "framework/consent/UI/IComplianceControllerAware.h"

namespace Corvane::Framework::Services::Compliance::UI {

namespace {

constexpr int kDialogSearchDepth = 5;  // the object itself and four ancestors

// The size test keeps the subtraction below from wrapping round. For "NoticeDialog", 12 - 6 leaves
// "Dialog", which matches; the comparison is case-sensitive.
bool NamesADialog(const std::string& name) {
    constexpr std::string_view suffix = "Dialog";
    return !name.empty() && name.size() >= suffix.size() &&
           std::string_view(name).substr(name.size() - suffix.size()) == suffix;
}

}  // namespace

void TextClickHandler::OnPointerClick(Engine::PointerEventData& eventData) {
    // If no name matches, the reference stays empty, the error below is logged and the next click
    // searches again.
    if (!_dialogRoot) {
        const Engine::Transform* t = transform();
        for (int i = 0; i < kDialogSearchDepth && t; ++i, t = t->parent()) {
            if (NamesADialog(t->gameObject()->name())) {
                _dialogRoot = t->gameObject();
                break;
            }
        }
    }
    Engine::GameObject* root = _dialogRoot.Get();
    // The component must be on the very object found by name; the search does not go on to a
    // higher one.
    IComplianceControllerAware* aware = root ? root->GetComponent<IComplianceControllerAware>() : nullptr;
    if (!aware) {
        Engine::Debug::LogError("TextClickHandler should be used with IComplianceControllerAware.");
        return;
    }
    ComplianceDialogController* controller = aware->GetComplianceDialogController();
    const auto* label = GetComponent<Engine::RichLabel>();
    if (!label) {
        Engine::Debug::LogError("TextClickHandler needs a RichLabel on its object.");
        return;
    }
    const int index = label->FindIntersectingLink(eventData.position, nullptr);
    // A negative index means that the click hit no link; this and a missing controller are passed
    // over without a log entry.
    if (index < 0 || !controller) {
        return;
    }
    const std::string& id = label->links().at(static_cast<std::size_t>(index)).id;
    const DialogType from = aware->GetDialogType();
    if (id == TermsOfServiceLinkId) {
        controller->HandleTermsOfServiceOpenRequest(from);
    } else if (id == PrivacyPolicyLinkId) {
        controller->HandlePrivacyPolicyOpenRequest(from);
    } else if (id == CorvanePrivacyPolicyLinkId) {
        controller->HandleCorvanePrivacyPolicyOpenRequest(from);
    } else if (id == LegalAdsLinkId) {
        controller->HandleLegalAdsOpenRequest(from);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
