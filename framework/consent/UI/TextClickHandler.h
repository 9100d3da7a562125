#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/EventHandlers.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Sits on a rich label of a compliance dialog and turns a click on one of the text's links into the
// controller's request to open that legal page: "tosLink" terms of service, "privacyPolicyLink"
// privacy policy, "corvanePrivacyPolicyLink" the maker's privacy policy, "legalAds" the advertising
// page; other ids do nothing. The dialog is the nearest of its object and four ancestors whose name
// ends in "Dialog", found at the first click and kept.
class TextClickHandler final : public Engine::Behaviour, public Engine::IPointerClickHandler {
public:
    static constexpr std::string_view TermsOfServiceLinkId = "tosLink";
    static constexpr std::string_view PrivacyPolicyLinkId = "privacyPolicyLink";
    static constexpr std::string_view CorvanePrivacyPolicyLinkId = "corvanePrivacyPolicyLink";
    static constexpr std::string_view LegalAdsLinkId = "legalAds";

    void OnPointerClick(Engine::PointerEventData& eventData) override;

private:
    Engine::Ref<Engine::GameObject> _dialogRoot;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
