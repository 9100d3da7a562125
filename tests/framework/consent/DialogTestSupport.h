#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/EnumNames.h"
#include "base/Text.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RichLabel.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestSupport.h"

namespace DialogTest {

using Corvane::Framework::Services::Compliance::ConsentStatus;
using Corvane::Framework::Services::Compliance::UI::ComplianceDialogController;
using Corvane::Framework::Services::Compliance::UI::DialogType;

// The folder of the phrase tables and the logo, as the game ships them.
inline std::filesystem::path ShippedResources() {
    return TESSARA_CONSENT_RESOURCES;
}

// A player of the test's own over the shipped resources, on a portrait 1080 x 1920 screen.
class ResourcesTest : public EngineTest::PlayerTest {
protected:
    void SetUp() override {
        EngineTest::PlayerTest::SetUp();
        Engine::Resources::SetFolder(ShippedResources());
        Engine::Screen::SetSize(1080, 1920);
    }
};

// A copy of the shipped resources in a temporary folder, where a test may add files.
class ResourcesCopy {
public:
    ResourcesCopy() {
        std::filesystem::copy(ShippedResources(), dir_.Path(), std::filesystem::copy_options::recursive);
        Engine::Resources::SetFolder(dir_.Path());
    }
    const std::filesystem::path& Path() const { return dir_.Path(); }
    // A file that passes for a TrueType font.
    void WriteFont(const std::string& path) const {
        const auto file = dir_.Path() / (path + ".ttf");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string("\x00\x01\x00\x00", 4) << std::string(12, '\0');
    }

private:
    TestSupport::TempDir dir_;
};

inline std::string Bool(bool b) {
    return std::string(Base::BoolText(b));
}

// Writes every event of the controller into a list, in the order they are raised.
inline void RecordEvents(ComplianceDialogController& c, std::vector<std::string>& log) {
    auto* l = &log;
    c.OnTermOfServiceResult.Add([l](bool b) { l->push_back("OnTermOfServiceResult(" + Bool(b) + ")"); });
    c.OnConsentResult.Add([l](bool b) { l->push_back("OnConsentResult(" + Bool(b) + ")"); });
    c.OnConsentResultWithImmediateSync.Add([l](bool b, ConsentStatus s) {
        l->push_back("OnConsentResultWithImmediateSync(" + Bool(b) + ", " + Base::EnumName(s) + ")");
    });
    c.OnCCPAResultWithImmediateSync.Add([l](bool b, ConsentStatus s) {
        l->push_back("OnCCPAResultWithImmediateSync(" + Bool(b) + ", " + Base::EnumName(s) + ")");
    });
    c.OnShowMyData.Add([l](const std::string& e) { l->push_back("OnShowMyData(" + e + ")"); });
    c.OnRequestCode.Add([l](const std::optional<std::string>& e) {
        l->push_back("OnRequestCode(" + e.value_or("<none>") + ")");
    });
    c.OnConfirmation.Add([l](const std::string& e, const std::string& code) {
        l->push_back("OnConfirmation(" + e + ", " + code + ")");
    });
    c.OnRequestNewCode.Add([l](const std::string& e) { l->push_back("OnRequestNewCode(" + e + ")"); });
    c.OnShowMyDataRequest.Add([l] { l->push_back("OnShowMyDataRequest"); });
    c.OnDeleteDataRequest.Add([l](bool b) { l->push_back("OnDeleteDataRequest(" + Bool(b) + ")"); });
    c.OnDeleteDataConfirmedRequest.Add(
        [l](bool b) { l->push_back("OnDeleteDataConfirmedRequest(" + Bool(b) + ")"); });
    c.OnDeletedDataResult.Add([l] { l->push_back("OnDeletedDataResult"); });
    c.OnTermsOfServiceOpenRequest.Add(
        [l](DialogType t) { l->push_back("OnTermsOfServiceOpenRequest(" + Base::EnumName(t) + ")"); });
    c.OnPrivacyPolicyOpenRequest.Add(
        [l](DialogType t) { l->push_back("OnPrivacyPolicyOpenRequest(" + Base::EnumName(t) + ")"); });
    c.OnCorvanePrivacyPolicyOpenRequest.Add(
        [l](DialogType t) { l->push_back("OnCorvanePrivacyPolicyOpenRequest(" + Base::EnumName(t) + ")"); });
    c.OnLegalAdsOpenRequest.Add(
        [l](DialogType t) { l->push_back("OnLegalAdsOpenRequest(" + Base::EnumName(t) + ")"); });
    c.OnShow.Add([l](DialogType t) { l->push_back("OnShow(" + Base::EnumName(t) + ")"); });
    c.OnHide.Add([l](DialogType t, bool close) {
        l->push_back("OnHide(" + Base::EnumName(t) + ", " + Bool(close) + ")");
    });
    c.OnQueueCompleted.Add([l] { l->push_back("OnQueueCompleted"); });
}

// The screen point at the middle of the first laid-out piece of the label's link (an overlay canvas:
// world space is screen pixels).
inline Engine::Vector2 LinkPoint(const Engine::RichLabel& label, int link) {
    Engine::Canvas::ForceUpdateCanvases();
    const auto corners = label.rectTransform()->GetWorldCorners();
    for (const Engine::TextRun& run : label.layout().runs) {
        if (run.link == link) {
            return {corners[0].x + run.box.center().x, corners[0].y + run.box.center().y};
        }
    }
    ADD_FAILURE() << "no laid-out text of link " << link;
    return {};
}

// The screen point at the middle of the object's rectangle.
inline Engine::Vector2 CentreOf(const Engine::Behaviour& b) {
    Engine::Canvas::ForceUpdateCanvases();
    const auto corners = Engine::RectTransform::Require(*b.gameObject())->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

}  // namespace DialogTest
