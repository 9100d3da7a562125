#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/UI/Image.h"
#include "framework/consent/UI/DialogOptions.h"
#include "framework/consent/UI/DialogType.h"
#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Logging {
class Logger;
}
namespace Corvane::Framework::Services::Compliance {
class IComplianceService;
}

namespace Corvane::Framework::Services::Compliance::UI {

class IComplianceControllerAware;

// The component at the root of the compliance canvas. It holds the twelve dialogs and shows at most
// one of them at a time, runs the queue of dialogs the compliance service builds, shows the loading
// indicator, and turns each answer of the player into one of its events. The canvas (its own
// object) is on while a dialog or the loading indicator shows. Main thread only; events are raised
// synchronously, handlers in the order they were added.
class ComplianceDialogController final : public Engine::Behaviour {
public:
    using DialogType = UI::DialogType;
    // Runs after a dialog has shown itself.
    using OnLoad = std::function<void()>;

    class DialogQueue;

    // One dialog waiting in the queue: its type with its options and on-load callback, or a
    // callback that shows it itself.
    class QueueStack {
    public:
        using Callback = std::function<void(ComplianceDialogController&)>;
        QueueStack(DialogType type, std::optional<DialogOptionsMap> options, OnLoad onLoad)
            : _type(type), _options(std::move(options)), _onLoad(std::move(onLoad)) {}
        QueueStack(DialogType type, Callback callback) : _type(type), _callback(std::move(callback)) {}

        DialogType GetDialogType() const { return _type; }

    private:
        friend class DialogQueue;
        DialogType _type;
        std::optional<DialogOptionsMap> _options;
        Callback _callback;
        OnLoad _onLoad;
    };

    // The ordered dialogs still to show; the first is next.
    class DialogQueue {
    public:
        explicit DialogQueue(ComplianceDialogController& controller) : _dialogController(&controller) {}

        DialogQueue& Add(DialogType type, std::optional<DialogOptionsMap> options = std::nullopt,
                         OnLoad onLoad = nullptr);
        DialogQueue& Add(DialogType type, QueueStack::Callback callback);
        DialogQueue& Promote(DialogType type, std::optional<DialogOptionsMap> options = std::nullopt,
                             OnLoad onLoad = nullptr);
        DialogQueue& Promote(DialogType type, QueueStack::Callback callback);
        // Takes the first entry and shows it (its callback, else ShowDialog); its type, or None when
        // the queue is empty.
        DialogType DequeueAndShow();

        std::size_t size() const { return _stack.size(); }

    private:
        ComplianceDialogController* _dialogController;
        std::deque<QueueStack> _stack;
    };

    // Set on the canvas template.
    Engine::Ref<Engine::GameObject> loadingIndicator;
    Engine::Ref<Engine::GameObject> noticeDialog;
    Engine::Ref<Engine::GameObject> gdprConsentDialog;
    Engine::Ref<Engine::GameObject> ccpaConsentDialog;
    Engine::Ref<Engine::GameObject> ccpaConsentConfirmationDialog;
    Engine::Ref<Engine::GameObject> privacySettingsDialog;
    Engine::Ref<Engine::GameObject> showMyDataDialog;
    Engine::Ref<Engine::GameObject> confirmationDialog;
    Engine::Ref<Engine::GameObject> successDialog;
    Engine::Ref<Engine::GameObject> deleteMyDataDialog;
    Engine::Ref<Engine::GameObject> deleteMyDataConfirmationDialog;
    Engine::Ref<Engine::GameObject> deletedDataDialog;
    Engine::Ref<Engine::GameObject> errorDialog;
    // The maker's logo, set on the logo images of the notice and the privacy settings.
    std::shared_ptr<const Engine::Sprite> ZVLogo;
    Engine::Ref<Engine::Image> NoticeDialogLogo;
    Engine::Ref<Engine::Image> PrivacySettingsLogo;

    // Showing and hiding.
    // Shows the dialog of the type: the one current is switched off silently (no OnHide, the queue
    // stays); showing the type already current changes nothing.
    void ShowDialog(DialogType type, std::optional<DialogOptionsMap> options = std::nullopt,
                    OnLoad onLoad = nullptr);
    // Hides the current dialog (OnHide with closeAction: the player closed it) and shows the next
    // queued one.
    void HideDialog(bool closeAction);
    DialogType CurrentDialogType() const { return _currentDialogType; }
    void ShowLoading();
    void HideLoading();

    // The queue.
    DialogQueue& BuildQueue();
    // Shows the next queued dialog; its type, or None (and OnQueueCompleted) when none is left. None
    // without an event before any queue was built.
    DialogType Dequeue();
    void PromoteCurrentIntoQueue();
    void PutCurrentIntoQueue();

    // The answers of the dialogs: each raises its event while the dialog is still current, then
    // hides it (HideDialog(false)).
    void HideDialogWithTermsOfServiceResult(bool accepted);
    void HideDialogWithConsentResult(bool allowed);
    void HideDialogWithConsentResultWithImmediateSync(bool changed, ConsentStatus status);
    void HideDialogWithCCPAResultWithImmediateSync(bool changed, ConsentStatus status);
    void HideDialogWithShowMyDataResult(const std::string& email);
    void HideDialogWithEnterCodeRequest(const std::optional<std::string>& email);
    void HideDialogWithConfirmationResult(const std::string& email, const std::string& code);
    void HideDialogWithNewCodeRequest(const std::string& email);
    void HideDialogWithShowMyDataRequest();
    void HideDialogWithDeleteMyDataRequestResult(bool confirmed);
    void HideDialogWithDeleteMyDataResult(bool confirmed);
    void HideDialogWithDeletedDataResult();

    // Requests to open a legal page, from the dialog of that type; nothing is hidden.
    void HandleTermsOfServiceOpenRequest(DialogType from);
    void HandlePrivacyPolicyOpenRequest(DialogType from);
    void HandleCorvanePrivacyPolicyOpenRequest(DialogType from);
    void HandleLegalAdsOpenRequest(DialogType from);

    // The service that owns the controller; throws std::invalid_argument for nullptr.
    void SetClientService(IComplianceService* clientService);
    IComplianceService* ClientService() const { return _clientService; }
    // The dialog object of the type; nullptr for None and values without a dialog.
    Engine::GameObject* GetDialogObject(DialogType type) const;

    // Events.
    Base::Event<bool> OnTermOfServiceResult;
    Base::Event<bool> OnConsentResult;
    Base::Event<bool, ConsentStatus> OnConsentResultWithImmediateSync;
    Base::Event<bool, ConsentStatus> OnCCPAResultWithImmediateSync;
    Base::Event<const std::string&> OnShowMyData;
    Base::Event<const std::optional<std::string>&> OnRequestCode;
    Base::Event<const std::string&, const std::string&> OnConfirmation;
    Base::Event<const std::string&> OnRequestNewCode;
    Base::Event<> OnShowMyDataRequest;
    Base::Event<bool> OnDeleteDataRequest;
    Base::Event<bool> OnDeleteDataConfirmedRequest;
    Base::Event<> OnDeletedDataResult;
    Base::Event<DialogType> OnTermsOfServiceOpenRequest;
    Base::Event<DialogType> OnPrivacyPolicyOpenRequest;
    Base::Event<DialogType> OnCorvanePrivacyPolicyOpenRequest;
    Base::Event<DialogType> OnLegalAdsOpenRequest;
    Base::Event<DialogType> OnShow;
    Base::Event<DialogType, bool> OnHide;
    Base::Event<> OnQueueCompleted;

protected:
    // Hands every dialog the controller and sets the logos.
    void Awake() override;

private:
    static Logging::Logger& Log();
    IComplianceControllerAware* CurrentAware() const;

    Engine::Ref<Engine::GameObject> _currentDialog;
    DialogType _currentDialogType = DialogType::None;
    std::unique_ptr<DialogQueue> _queue;
    std::optional<DialogOptionsMap> _currentDialogOptions;
    OnLoad _currentDialogOnLoad;
    IComplianceService* _clientService = nullptr;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
