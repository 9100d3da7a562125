/*
 * Looks each link setting up in the configuration store on every call, through one shared helper.
 */
#include "game/menus/GameLinks.h"

#include "framework/core/Context/Context.h"

namespace {

std::string Setting(const char* key) {
    const Base::Value value =
        Corvane::Framework::Core::Context::Context::GetInstance().GetData(GameLinks::Context, key);
    // The pointer is null when the value holds no string, which turns into an empty text.
    const std::string* text = value.TryGet<std::string>();
    return text ? *text : std::string();
}

}  // namespace

std::string GameLinks::SupportMailAddress() {
    return Setting(SupportMailAddressKey);
}

std::string GameLinks::SupportMailSubject() {
    return Setting(SupportMailSubjectKey);
}

std::string GameLinks::StoreLink() {
    return Setting(StoreLinkKey);
}
