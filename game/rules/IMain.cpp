/*
 * Keeps the current IMain in one function-local pointer that it does not own, and hooks a reset to
 * null on first use.
 */
#include "game/rules/IMain.h"

#include "base/Reset.h"

namespace {

IMain*& Registered() {
    static IMain* instance = nullptr;
    static const bool reset = Base::RegisterReset("IMain", [] { instance = nullptr; });
    (void)reset;
    return instance;
}

}  // namespace

IMain* IMain::Instance() {
    return Registered();
}

void IMain::Register(IMain* main) {
    Registered() = main;
}

void IMain::Withdraw(IMain* main) {
    // A Main that goes away after its successor has registered must leave the successor in place.
    if (Registered() == main) {
        Registered() = nullptr;
    }
}
