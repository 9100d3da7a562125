#pragma once

#include "framework/consent/UI/DialogOptions.h"
#include "framework/consent/UI/DialogType.h"

namespace Corvane::Framework::Services::Compliance::UI {

class ComplianceDialogController;

// What the controller asks of every compliance dialog component.
class IComplianceControllerAware {
public:
    // Remembers the controller the dialog reports to.
    virtual void SetComplianceDialogController(ComplianceDialogController* controller) = 0;
    virtual ComplianceDialogController* GetComplianceDialogController() const = 0;
    // Reads the options (nullptr: none), fills the texts it fills at a show, activates its own
    // object; false when it did not show itself.
    [[nodiscard]] virtual bool RequestShow(const DialogOptionsMap* options) = 0;
    // Deactivates its own object.
    [[nodiscard]] virtual bool RequestHide() = 0;
    virtual DialogType GetDialogType() const = 0;

protected:
    ~IComplianceControllerAware() = default;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
