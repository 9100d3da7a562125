/*
 * Runs the compliance dialogs one at a time. ShowDialog records the current dialog with its
 * options and on-load callback, lets it show itself, and raises OnShow. An answer arrives through
 * one of the HideDialogWith methods, which raises its event and then calls HideDialog; that raises
 * OnHide, clears the current dialog and dequeues the next. The loading indicator shares the canvas
 * object with the dialogs, so both hiding paths check for the other before switching it off. Awake
 * has to run before the dialogs can report back, since it hands them the controller.
 */
#include "framework/consent/UI/ComplianceDialogController.h"

#include <stdexcept>
#include <utility>

#include "framework/consent/UI/IComplianceControllerAware.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The queue.

ComplianceDialogController::DialogQueue& ComplianceDialogController::DialogQueue::Add(
    DialogType type, std::optional<DialogOptionsMap> options, OnLoad onLoad) {
    _stack.emplace_back(type, std::move(options), std::move(onLoad));
    return *this;
}

// An empty callback is not an error: DequeueAndShow then treats the entry as a plain one and shows
// the type without options.
ComplianceDialogController::DialogQueue& ComplianceDialogController::DialogQueue::Add(
    DialogType type, QueueStack::Callback callback) {
    _stack.emplace_back(type, std::move(callback));
    return *this;
}

// Each call goes to the very front, so promoting A and then B shows B first.
ComplianceDialogController::DialogQueue& ComplianceDialogController::DialogQueue::Promote(
    DialogType type, std::optional<DialogOptionsMap> options, OnLoad onLoad) {
    _stack.emplace_front(type, std::move(options), std::move(onLoad));
    return *this;
}

ComplianceDialogController::DialogQueue& ComplianceDialogController::DialogQueue::Promote(
    DialogType type, QueueStack::Callback callback) {
    _stack.emplace_front(type, std::move(callback));
    return *this;
}

ComplianceDialogController::DialogType ComplianceDialogController::DialogQueue::DequeueAndShow() {
    if (_stack.empty()) {
        return DialogType::None;
    }
    // The entry leaves the queue before it runs, because its callback or the dialog it shows may
    // add or promote entries or dequeue again.
    QueueStack entry = std::move(_stack.front());
    _stack.pop_front();
    if (entry._callback) {
        entry._callback(*_dialogController);
    } else {
        _dialogController->ShowDialog(entry._type, std::move(entry._options), std::move(entry._onLoad));
    }
    // For a callback entry this is the type it was queued under, whatever the callback really
    // showed.
    return entry._type;
}

// The controller.

Logging::Logger& ComplianceDialogController::Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<ComplianceDialogController>();
    return logger;
}

void ComplianceDialogController::Awake() {
    Logging::Logger& logger = Log();
    // Counts on the dialog types being consecutive from 1 with Error last; a type placed after
    // Error would not get its controller here.
    for (int value = 1; value <= static_cast<int>(DialogType::Error); ++value) {
        const auto type = static_cast<DialogType>(value);
        Engine::GameObject* dialog = GetDialogObject(type);
        if (!dialog) {
            logger.Fatal("Dialog Object is not defined for: {0}", type);
            continue;
        }
        if (auto* aware = dialog->GetComponent<IComplianceControllerAware>()) {
            aware->SetComplianceDialogController(this);
        }
    }
    if (Engine::Image* logo = NoticeDialogLogo.Get()) {
        logo->sprite(ZVLogo);
    }
    if (Engine::Image* logo = PrivacySettingsLogo.Get()) {
        logo->sprite(ZVLogo);
    }
}

// A new dialog type needs a case here, otherwise Awake reports it as undefined and ShowDialog
// finds nothing to show.
Engine::GameObject* ComplianceDialogController::GetDialogObject(DialogType type) const {
    switch (type) {
        case DialogType::Notice:
            return noticeDialog.Get();
        case DialogType::CCPAConsent:
            return ccpaConsentDialog.Get();
        case DialogType::CCPAConsentConfirmation:
            return ccpaConsentConfirmationDialog.Get();
        case DialogType::GDPRConsent:
            return gdprConsentDialog.Get();
        case DialogType::PrivacySettings:
            return privacySettingsDialog.Get();
        case DialogType::ShowMyData:
            return showMyDataDialog.Get();
        case DialogType::Confirmation:
            return confirmationDialog.Get();
        case DialogType::Success:
            return successDialog.Get();
        case DialogType::DeleteMyData:
            return deleteMyDataDialog.Get();
        case DialogType::DeleteMyDataConfirmation:
            return deleteMyDataConfirmationDialog.Get();
        case DialogType::DeletedData:
            return deletedDataDialog.Get();
        case DialogType::Error:
            return errorDialog.Get();
        default:
            return nullptr;
    }
}

// Gives nullptr both when no dialog object is current and when the object lacks the component.
IComplianceControllerAware* ComplianceDialogController::CurrentAware() const {
    Engine::GameObject* current = _currentDialog.Get();
    return current ? current->GetComponent<IComplianceControllerAware>() : nullptr;
}

void ComplianceDialogController::ShowDialog(DialogType type, std::optional<DialogOptionsMap> options,
                                            OnLoad onLoad) {
    // The options and on-load callback of such a repeated call are dropped as well.
    if (type == _currentDialogType) {
        return;
    }
    if (Engine::GameObject* current = _currentDialog.Get()) {
        // A replacement: no RequestHide, no OnHide, and the queue stays where it is.
        current->SetActive(false);
        _currentDialog = nullptr;
        _currentDialogType = DialogType::None;
    }
    Engine::GameObject* dialog = GetDialogObject(type);
    _currentDialog = dialog;
    _currentDialogType = type;
    _currentDialogOptions = std::move(options);
    _currentDialogOnLoad = std::move(onLoad);
    if (!dialog) {
        return;
    }
    IComplianceControllerAware* aware = dialog->GetComponent<IComplianceControllerAware>();
    if (!aware) {
        return;
    }
    // The options stay recorded here while the dialog reads them: a copy keeps them for the dialog
    // even when it asks for another dialog meanwhile.
    const std::optional<DialogOptionsMap> shown = _currentDialogOptions;
    // The dialog gets a pointer into the local copy, or nullptr without options, so it must not
    // keep the pointer after ShowDialog returns. A refusal ends here, before the on-load callback
    // and OnShow.
    if (!aware->RequestShow(shown ? &*shown : nullptr)) {
        return;
    }
    gameObject()->SetActive(true);
    if (_currentDialogOnLoad) {
        // Runs from a copy, since the callback may show another dialog, and that overwrites the
        // member while it is still executing.
        const OnLoad loaded = _currentDialogOnLoad;
        loaded();
    }
    // Asks the dialog for its type, because the on-load callback may already have changed the
    // current one.
    OnShow(aware->GetDialogType());
}

void ComplianceDialogController::HideDialog(bool closeAction) {
    if (_currentDialogType == DialogType::None) {
        return;
    }
    IComplianceControllerAware* aware = CurrentAware();
    // A dialog that refuses to hide stays current, with no event raised and the queue untouched.
    if (!aware || !aware->RequestHide()) {
        return;
    }
    OnHide(aware->GetDialogType(), closeAction);
    Engine::GameObject* loading = loadingIndicator.Get();
    // A running loading indicator still needs the canvas.
    if (!loading || !loading->activeSelf()) {
        gameObject()->SetActive(false);
    }
    // Must be cleared before dequeuing: if an Error dialog is followed by a queued Error,
    // ShowDialog would otherwise take it as already current and return.
    _currentDialog = nullptr;
    _currentDialogType = DialogType::None;
    (void)Dequeue();  // the next dialog, if any, is shown from here
}

void ComplianceDialogController::ShowLoading() {
    // The indicator can show without any dialog, so the canvas is switched on here too.
    gameObject()->SetActive(true);
    if (Engine::GameObject* loading = loadingIndicator.Get()) {
        loading->SetActive(true);
    }
}

void ComplianceDialogController::HideLoading() {
    if (Engine::GameObject* loading = loadingIndicator.Get()) {
        loading->SetActive(false);
    }
    // With a dialog still current the canvas stays on, and HideDialog switches it off later.
    if (_currentDialogType == DialogType::None) {
        gameObject()->SetActive(false);
    }
}

// Created on first use and kept once it runs empty, so later hides with nothing queued raise
// OnQueueCompleted again.
ComplianceDialogController::DialogQueue& ComplianceDialogController::BuildQueue() {
    if (!_queue) {
        _queue = std::make_unique<DialogQueue>(*this);
    }
    return *_queue;
}

ComplianceDialogController::DialogType ComplianceDialogController::Dequeue() {
    if (!_queue) {
        return DialogType::None;
    }
    // With A and B queued, the first call shows A, hiding A shows B, and hiding B finds the queue
    // empty and raises the event.
    const DialogType shown = _queue->DequeueAndShow();
    if (shown == DialogType::None) {
        OnQueueCompleted();
    }
    return shown;
}

// Copies the current dialog to the front without hiding it, so it comes back after the next hide
// or dequeue.
void ComplianceDialogController::PromoteCurrentIntoQueue() {
    BuildQueue().Promote(_currentDialogType, _currentDialogOptions, _currentDialogOnLoad);
}

void ComplianceDialogController::PutCurrentIntoQueue() {
    BuildQueue().Add(_currentDialogType, _currentDialogOptions, _currentDialogOnLoad);
}

// The event comes first, so a handler still sees the answering dialog as current. Whatever it adds
// to the queue is shown by the HideDialog that follows, and a ShowLoading call keeps the canvas
// on. A dialog it showed directly would be the one hidden, so handlers should queue instead.
void ComplianceDialogController::HideDialogWithTermsOfServiceResult(bool accepted) {
    OnTermOfServiceResult(accepted);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithConsentResult(bool allowed) {
    OnConsentResult(allowed);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithConsentResultWithImmediateSync(bool changed,
                                                                              ConsentStatus status) {
    OnConsentResultWithImmediateSync(changed, status);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithCCPAResultWithImmediateSync(bool changed,
                                                                           ConsentStatus status) {
    OnCCPAResultWithImmediateSync(changed, status);
    HideDialog(false);
}

// Handlers receive a reference to the caller's string and must copy it to use it after they
// return.
void ComplianceDialogController::HideDialogWithShowMyDataResult(const std::string& email) {
    OnShowMyData(email);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithEnterCodeRequest(const std::optional<std::string>& email) {
    OnRequestCode(email);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithConfirmationResult(const std::string& email,
                                                                  const std::string& code) {
    OnConfirmation(email, code);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithNewCodeRequest(const std::string& email) {
    OnRequestNewCode(email);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithShowMyDataRequest() {
    OnShowMyDataRequest();
    HideDialog(false);
}

// Also raised when the player declines, so handlers must look at confirmed. The second step,
// HideDialogWithDeleteMyDataResult, has its own event.
void ComplianceDialogController::HideDialogWithDeleteMyDataRequestResult(bool confirmed) {
    OnDeleteDataRequest(confirmed);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithDeleteMyDataResult(bool confirmed) {
    OnDeleteDataConfirmedRequest(confirmed);
    HideDialog(false);
}

void ComplianceDialogController::HideDialogWithDeletedDataResult() {
    OnDeletedDataResult();
    HideDialog(false);
}

// The type is passed on as given, without comparing it to the current dialog.
void ComplianceDialogController::HandleTermsOfServiceOpenRequest(DialogType from) {
    OnTermsOfServiceOpenRequest(from);
}

void ComplianceDialogController::HandlePrivacyPolicyOpenRequest(DialogType from) {
    OnPrivacyPolicyOpenRequest(from);
}

void ComplianceDialogController::HandleCorvanePrivacyPolicyOpenRequest(DialogType from) {
    OnCorvanePrivacyPolicyOpenRequest(from);
}

void ComplianceDialogController::HandleLegalAdsOpenRequest(DialogType from) {
    OnLegalAdsOpenRequest(from);
}

void ComplianceDialogController::SetClientService(IComplianceService* clientService) {
    // Checked before the assignment, so a failed call leaves the earlier service in place. The
    // pointer is not owned and is never deleted here.
    if (!clientService) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'clientService')");
    }
    _clientService = clientService;
}

}  // namespace Corvane::Framework::Services::Compliance::UI
