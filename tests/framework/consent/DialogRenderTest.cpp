/*
 * Draws the consent dialogs into an offscreen window, saves each as a PNG and judges the picture
 * by counting coloured samples instead of comparing it with a stored image. One controller, built
 * for the orientation under test, walks through the dialog table, so each dialog replaces the one
 * before it on the same canvas. For each entry the test shows the dialog, runs a few frames,
 * captures the window, reads the file back and samples the area inside the dialog's rectangle. The
 * pictures stay in the render folder, where they can also be looked at by eye.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "engine/Resources.h"
#include "engine/UI/RectTransform.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "framework/core/Logging/Logger.h"
#include "tests/engine/sdl/SdlTestSupport.h"
#include "tests/framework/consent/DialogTestSupport.h"

namespace DialogRenderTests {

using namespace Corvane::Framework::Services::Compliance::UI;
using Corvane::Framework::Services::Compliance::ConsentStatus;
using Engine::Color32;

// Where the pictures are kept: beside the test binary in the build folder (a temporary folder when
// the binary runs on its own).
std::filesystem::path RenderFolder(const std::filesystem::path& fallback) {
    // An unset variable and an empty one are treated alike: both lead to the fallback folder.
    const char* bin = std::getenv("TESSARA_TEST_BIN_DIR");
    const std::filesystem::path folder =
        bin && *bin ? std::filesystem::path(bin) / "dialog-renders" : fallback / "dialog-renders";
    // An existing folder is no error here, so both orientations can share it.
    std::filesystem::create_directories(folder);
    return folder;
}

// One row of the table. An empty `options` is handed to ShowDialog as no options at all, which is
// different from an empty map.
struct Shown {
    DialogType type;
    std::optional<DialogOptionsMap> options;
};

// Each of the twelve dialogs as a player meets it, with the options the compliance service gives.
const Shown kDialogs[] = {
    {DialogType::Notice, DialogOptionsMap{{DialogOptions::IsLegalAmendedSinceClientAccepts, true}}},
    {DialogType::CCPAConsent, DialogOptionsMap{{DialogOptions::CcpaConsentStatus, ConsentStatus::Accept}}},
    {DialogType::CCPAConsentConfirmation,
     DialogOptionsMap{{DialogOptions::CcpaConsentStatus, ConsentStatus::Deny}}},
    {DialogType::GDPRConsent, DialogOptionsMap{{DialogOptions::ShowWithAllowDeny, true}}},
    {DialogType::PrivacySettings,
     DialogOptionsMap{{DialogOptions::SkipCcpaConsent, false},
                      {DialogOptions::CcpaConsentStatus, ConsentStatus::NoResponse},
                      {DialogOptions::SkipGdprConsent, false},
                      {DialogOptions::GdprConsentStatus, ConsentStatus::Accept}}},
    {DialogType::ShowMyData, DialogOptionsMap{{DialogOptions::ShowEnterEmailError, true}}},
    {DialogType::Confirmation, DialogOptionsMap{{DialogOptions::ConfirmationEmail, "player@example.com"}}},
    {DialogType::Success, std::nullopt},
    {DialogType::DeleteMyData, std::nullopt},
    {DialogType::DeleteMyDataConfirmation, std::nullopt},
    {DialogType::DeletedData, std::nullopt},
    {DialogType::Error, DialogOptionsMap{{DialogOptions::ConnectionError, true}}},
};

struct Resolution {
    int width;
    int height;
    CanvasOrientation orientation;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Resolution. Without it a parameter would be printed as raw bytes.
void PrintTo(const Resolution& r, std::ostream* os) {
    *os << r.width << " x " << r.height;
}

class DialogRenderTest : public SdlTest::SdlPlayerTest, public ::testing::WithParamInterface<Resolution> {
protected:
    // The base fixture is set up first; the resource folder is then pointed at the shipped phrase
    // tables and logo before the test body builds a dialog.
    void SetUp() override {
        SdlTest::SdlPlayerTest::SetUp();
        Engine::Resources::SetFolder(DialogTest::ShippedResources());
    }
};

// Each channel must be at least 236, which leaves room for slightly tinted edge pixels.
bool NearWhite(Color32 c) {
    return c.r > 235 && c.g > 235 && c.b > 235;
}
// Accepts red up to 45, green from 91 to 149 and blue from 223 upwards. NearWhite needs red above
// 235, so no colour can pass both tests.
bool NearBlue(Color32 c) {
    return std::abs(c.r - 16) < 30 && std::abs(c.g - 120) < 30 && std::abs(c.b - 252) < 30;
}

TEST_P(DialogRenderTest, EachDialogIsDrawnOffscreenAtTheReferenceResolution) {
    const Resolution r = GetParam();
    OpenOffscreen(r.width, r.height);
    ComplianceCanvas::RegisterTemplates();
    auto& logger = Corvane::Framework::Logging::Logger::Factory::Create("Tests.ComplianceService");
    ComplianceDialogController* controller = ComplianceCanvas::CreateDialog(logger, r.orientation);
    ASSERT_TRUE(controller);
    const std::filesystem::path folder = RenderFolder(dir.Path());
    // A fatal failure in one dialog ends the whole test, so the dialogs after it are neither drawn
    // nor saved.
    for (const Shown& shown : kDialogs) {
        const std::string name = Base::EnumName(shown.type);
        SCOPED_TRACE(name);
        controller->ShowDialog(shown.type, shown.options);
        // Stops here if another dialog is current, since the picture and the rectangle below would
        // then belong to different dialogs.
        ASSERT_EQ(controller->CurrentDialogType(), shown.type);
        Frames(3, 0.02f);  // sized bodies settle, then the frame is drawn
        // The size is part of the name, as in Notice-1080x1920.png, so the portrait and landscape
        // runs do not overwrite each other.
        const std::filesystem::path file =
            folder / (name + "-" + std::to_string(r.width) + "x" + std::to_string(r.height) + ".png");
        ASSERT_TRUE(platform.screenshots().Capture(file));
        const SdlTest::Picture shot(file);
        ASSERT_TRUE(shot.valid());
        ASSERT_EQ(shot.width(), r.width);
        ASSERT_EQ(shot.height(), r.height);

        // Around the dialog the overlay darkens the screen.
        const Color32 corner = shot.At(4, 4);
        // The limit is on the sum of the three channels, an average below 40 each.
        EXPECT_LT(corner.r + corner.g + corner.b, 120) << SdlTest::Text(corner);

        // The panel: mostly white, with a blue button and text (ink of neither colour) on it.
        Engine::GameObject* dialog = controller->GetDialogObject(shown.type);
        // Corners 0 and 2 are opposite: the smallest and the largest x and y. The loops stay 2
        // pixels inside them and take every second pixel both ways. A panel from x = 140 to 940 is
        // sampled from 142 to 936, 398 samples per row.
        const auto corners = Engine::RectTransform::Require(*dialog)->GetWorldCorners();
        int white = 0, blue = 0, ink = 0, all = 0;
        for (int y = static_cast<int>(corners[0].y) + 2; y < static_cast<int>(corners[2].y) - 2; y += 2) {
            for (int x = static_cast<int>(corners[0].x) + 2; x < static_cast<int>(corners[2].x) - 2; x += 2) {
                const Color32 c = shot.At(static_cast<float>(x), static_cast<float>(y));
                ++all;
                white += NearWhite(c);
                blue += NearBlue(c);
                // The remainder class: each sample adds to exactly one of the three counters, so
                // together they make up `all`.
                ink += !NearWhite(c) && !NearBlue(c);
            }
        }
        // With one sample per 2 x 2 pixels, this asks for a panel larger than about 200 x 200.
        ASSERT_GT(all, 10000) << "the panel lies on the screen";
        // The shares are 30 percent white, 2 percent blue and half a percent ink. For 198,204
        // samples the counts must exceed 59,461, 3,964 and 991.
        EXPECT_GT(white, all * 3 / 10) << white << " of " << all;
        EXPECT_GT(blue, all / 50) << blue << " of " << all;
        EXPECT_GT(ink, all / 200) << ink << " of " << all;
    }
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);
}

// The lambda names the instances by orientation alone. Names must be unique within a suite, so a
// second portrait size would need a different naming rule.
INSTANTIATE_TEST_SUITE_P(ReferenceResolutions, DialogRenderTest,
                         ::testing::Values(Resolution{1080, 1920, CanvasOrientation::Portrait},
                                           Resolution{1920, 1080, CanvasOrientation::Landscape}),
                         [](const ::testing::TestParamInfo<Resolution>& info) {
                             return info.param.orientation == CanvasOrientation::Portrait ? "Portrait"
                                                                                          : "Landscape";
                         });

}  // namespace DialogRenderTests
