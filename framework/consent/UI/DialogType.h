/*
 * Gives each compliance dialog a fixed number and a name, and is the type the dialogs return from
 * GetDialogType.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The compliance dialogs; ComplianceDialogController::DialogType.
enum class DialogType : std::int32_t {
    // Zero, so a value-initialised DialogType is None.
    None = 0,
    Notice = 1,
    CCPAConsent = 2,
    CCPAConsentConfirmation = 3,
    GDPRConsent = 4,
    PrivacySettings = 5,
    ShowMyData = 6,
    Confirmation = 7,
    Success = 8,
    DeleteMyData = 9,
    DeleteMyDataConfirmation = 10,
    DeletedData = 11,
    Error = 12,
};
// Repeats the enumerators by hand; a new one has to be added in both places.
BASE_ENUM_NAMES(DialogType, None, Notice, CCPAConsent, CCPAConsentConfirmation, GDPRConsent, PrivacySettings,
                ShowMyData, Confirmation, Success, DeleteMyData, DeleteMyDataConfirmation, DeletedData, Error)

}  // namespace Corvane::Framework::Services::Compliance::UI
