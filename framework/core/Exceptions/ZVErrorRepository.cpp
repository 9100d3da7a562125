/*
 * Maps positive error codes to message texts in one process-wide state and fills their
 * placeholders on request. Lookups go through Start, which loads the core texts once; registering
 * does not. That first load empties the map, so call Start before registering further texts, or
 * the first lookup drops them. A refused registration is reported through the message form of
 * ZVExceptionHelper, which needs no lookup here and so cannot call back into this code. Nothing
 * takes a lock, so calls from several threads must be serialized by the callers.
 */
#include "framework/core/Exceptions/ZVErrorRepository.h"

#include "base/Format.h"
#include "base/Reset.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"

namespace Corvane::Framework::Core::Exceptions {

namespace {

constexpr const char* kInvalidParameters =
    "Cannot register error to repository. Reason: Invalid parameters...";
constexpr const char* kAlreadyRegistered =
    "Cannot register error to repository. Reason: Error code already registered...";

struct RepositoryState {
    Base::OrderedMap<std::int32_t, std::string> errorRepo;
    bool flagStarted = false;
};

// Built on first use, so it is ready even when another static initializer reaches it before this
// file's own have run.
RepositoryState& State() {
    static RepositoryState state;
    return state;
}

// The callback leaves the map empty rather than reloading it; with the flag cleared, the next
// Start loads the core texts.
const bool kReset = Base::RegisterReset("Corvane.Framework.Core.Exceptions.ZVErrorRepository", [] {
    auto& s = State();
    s.errorRepo.clear();
    s.flagStarted = false;
});

}  // namespace

void ZVErrorRepository::Start() {
    auto& s = State();
    if (!s.flagStarted) {
        Reset();
        // Set only after Reset returns: if a core text is refused, the flag stays false and the
        // next call tries again.
        s.flagStarted = true;
    }
}

void ZVErrorRepository::Reset() {
    State().errorRepo.clear();
    for (const auto& [code, text] : ZVCoreErrors::ErrorMessageMap()) {
        RegisterError(code, text);
    }
}

bool ZVErrorRepository::IsStarted() {
    return State().flagStarted;
}

void ZVErrorRepository::RegisterError(std::int32_t code, const std::string& text) {
    if (code <= 0 || text.empty()) {
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::ErrorRepositoryCannotRegister,
                                                 std::string(kInvalidParameters));
    }
    auto& repo = State().errorRepo;
    // The code that reports refusals is itself refused, so a core map holding it would make Reset
    // throw.
    if (code == ZVCoreErrors::ErrorRepositoryCannotRegister || repo.contains(code)) {
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::ErrorRepositoryCannotRegister,
                                                 std::string(kAlreadyRegistered));
    }
    repo.insert(code, text);
}

void ZVErrorRepository::RegisterError(const Base::OrderedMap<std::int32_t, std::string>& errorMap) {
    if (errorMap.empty()) {
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::ErrorRepositoryCannotRegister,
                                                 std::string(kInvalidParameters));
    }
    for (const auto& [code, text] : errorMap) {
        RegisterError(code, text);
    }
}

std::optional<std::string> ZVErrorRepository::GetErrorMessage(std::int32_t code) {
    Start();
    if (const std::string* text = State().errorRepo.get(code)) {
        return *text;
    }
    return std::nullopt;
}

std::optional<std::string> ZVErrorRepository::GetErrorMessage(std::int32_t code,
                                                              const std::vector<Base::Value>& args) {
    std::optional<std::string> text = GetErrorMessage(code);
    if (text && !args.empty()) {
        return Base::Format(*text, args);
    }
    return text;
}

std::optional<std::string> ZVErrorRepository::FormatErrorMessage(std::int32_t code,
                                                                 const std::vector<Base::Value>& args) {
    return GetErrorMessage(code, args);
}

}  // namespace Corvane::Framework::Core::Exceptions
