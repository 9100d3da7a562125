#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/EnumNames.h"
#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The keys of the options a show request carries. Value types and defaults:
//   ShowWithAllowDeny, ExistingPlayerFirstTimeAfterPlinthar, SkipCcpaConsent, SkipGdprConsent,
//   ShowEnterEmailError, ConnectionError, IsLegalAmendedSinceClientAccepts   bool, false
//   ConfirmationEmail                                                        text, none
//   GdprConsentStatus, CcpaConsentStatus                                     ConsentStatus, NoResponse
enum class DialogOptions : std::int32_t {
    ShowWithAllowDeny = 0,
    ExistingPlayerFirstTimeAfterPlinthar = 1,
    SkipCcpaConsent = 2,
    SkipGdprConsent = 3,
    ConfirmationEmail = 4,
    ShowEnterEmailError = 5,
    GdprConsentStatus = 6,
    CcpaConsentStatus = 7,
    ConnectionError = 8,
    IsLegalAmendedSinceClientAccepts = 9,
};
BASE_ENUM_NAMES(DialogOptions, ShowWithAllowDeny, ExistingPlayerFirstTimeAfterPlinthar, SkipCcpaConsent,
                SkipGdprConsent, ConfirmationEmail, ShowEnterEmailError, GdprConsentStatus, CcpaConsentStatus,
                ConnectionError, IsLegalAmendedSinceClientAccepts)

// The options of a show request: a value per key, in the order they were put in. The typed
// getters give the key's default when the key is absent or holds a value of another type.
class DialogOptionsMap {
public:
    using Value = std::variant<bool, std::string, ConsentStatus>;

    DialogOptionsMap() = default;
    DialogOptionsMap(std::initializer_list<std::pair<DialogOptions, Value>> entries);

    // Puts the value in, replacing the key's earlier one.
    DialogOptionsMap& Set(DialogOptions key, Value value);
    DialogOptionsMap& Set(DialogOptions key, const char* value) {
        return Set(key, Value(std::string(value)));
    }

    [[nodiscard]] bool Contains(DialogOptions key) const { return Find(key) != nullptr; }
    const Value* Find(DialogOptions key) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<std::pair<DialogOptions, Value>>& entries() const { return entries_; }

    bool GetBool(DialogOptions key) const;
    std::optional<std::string> GetString(DialogOptions key) const;
    ConsentStatus GetConsentStatus(DialogOptions key) const;

    // The same for options that may be absent altogether (nullptr: no options).
    static bool GetBool(const DialogOptionsMap* options, DialogOptions key);
    static std::optional<std::string> GetString(const DialogOptionsMap* options, DialogOptions key);
    static ConsentStatus GetConsentStatus(const DialogOptionsMap* options, DialogOptions key);

    friend bool operator==(const DialogOptionsMap&, const DialogOptionsMap&) = default;

private:
    std::vector<std::pair<DialogOptions, Value>> entries_;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
