#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/UI/Button.h"
#include "framework/mediation/Sdk/SdkOverlay.h"
#include "framework/mediation/Sdk/SimulatedMediationSdk.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace SdkOverlayRenderTests {

namespace Mediation = Corvane::Framework::Services::Advertising::Mediation;
using Engine::Color32;
using Mediation::SimulatedMediationSdk;

// Where the pictures are kept: beside the test binary in the build folder (a temporary folder when
// the binary runs on its own).
std::filesystem::path RenderFolder(const std::filesystem::path& fallback) {
    const char* bin = std::getenv("TESSARA_TEST_BIN_DIR");
    const std::filesystem::path folder =
        bin && *bin ? std::filesystem::path(bin) / "ad-renders" : fallback / "ad-renders";
    std::filesystem::create_directories(folder);
    return folder;
}

bool NearBackground(Color32 c) {
    return std::abs(c.r - 40) < 12 && std::abs(c.g - 120) < 12 && std::abs(c.b - 60) < 12;
}
bool BannerFace(Color32 c) {
    return c.r > 235 && c.g > 235 && c.b > 228;
}
bool Dark(Color32 c) {
    return c.r < 40 && c.g < 40 && c.b < 50;
}
bool Light(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

class SdkOverlayRenderTest : public SdlTest::SdlPlayerTest {
protected:
    void SetUp() override {
        SdlTest::SdlPlayerTest::SetUp();
        OpenOffscreen(WindowWidth(), WindowHeight());
        MakeCamera(Engine::Color{40 / 255.0f, 120 / 255.0f, 60 / 255.0f, 1.0f}, 5.0f);
        Mediation::AdUnitScript script;
        script.loadLatency = 0.1f;
        script.showDuration = 5.0f;
        sdk = std::make_shared<SimulatedMediationSdk>();
        sdk->DefaultScript(script);
        sdk->AttachToFrames();
        sdk->InitializeSdk({});
        Frames(3, 0.1f);
        ASSERT_TRUE(sdk->IsSdkInitialized());
    }
    void TearDown() override {
        sdk.reset();
        SdlTest::SdlPlayerTest::TearDown();
    }
    SdlTest::Picture Save(const std::string& name) {
        const std::filesystem::path file = RenderFolder(dir.Path()) / name;
        EXPECT_TRUE(platform.screenshots().Capture(file));
        return SdlTest::Picture(file);
    }

    virtual int WindowWidth() const { return 1080; }
    virtual int WindowHeight() const { return 1920; }

    std::shared_ptr<SimulatedMediationSdk> sdk;
};

class SdkOverlayTabletRenderTest : public SdkOverlayRenderTest {
protected:
    int WindowWidth() const override { return 1536; }
    int WindowHeight() const override { return 2048; }
};

TEST_F(SdkOverlayRenderTest, TheBannerIsAStripOf320By50AtItsPositionAndTheRestOfTheScreenIsUntouched) {
    EXPECT_FALSE(sdk->HasOverlay());  // nothing is made before an ad is shown
    sdk->RequestBanner("banner", Mediation::SdkBannerPosition::BottomCenter, 320.0f, 50.0f, "", "");
    Frames(3, 0.1f);
    ASSERT_TRUE(sdk->IsBannerShown("banner"));
    const SdlTest::Picture shot = Save("banner-bottom-1080x1920.png");
    ASSERT_TRUE(shot.valid());
    // 360 canvas units across 1080 pixels: the strip is 960 x 150 pixels at the bottom centre.
    const SdlTest::Found face = SdlTest::Find(shot, BannerFace);
    EXPECT_NEAR(face.xMin, 60.0f + 3.0f, 4.0f);
    EXPECT_NEAR(face.xMax, 1020.0f - 3.0f, 4.0f);
    EXPECT_NEAR(face.yMin, 3.0f, 4.0f);
    EXPECT_NEAR(face.yMax, 150.0f - 3.0f, 4.0f);
    // Its caption is drawn on it, in dark ink.
    int ink = 0;
    for (float x = 100.0f; x < 980.0f; x += 2.0f) {
        for (float y = 20.0f; y < 130.0f; y += 2.0f) {
            const Color32 c = shot.At(x, y);
            ink += c.r < 120 && c.g < 120 && c.b < 120;
        }
    }
    EXPECT_GT(ink, 50);
    EXPECT_TRUE(NearBackground(shot.At(540.0f, 1000.0f))) << SdlTest::Text(shot.At(540.0f, 1000.0f));
    EXPECT_TRUE(NearBackground(shot.At(20.0f, 75.0f)));

    // Hidden, it is gone from the picture.
    sdk->ShowBanner("banner", false);
    Frames(1, 0.1f);
    const SdlTest::Picture hidden = Save("banner-hidden-1080x1920.png");
    EXPECT_TRUE(NearBackground(hidden.At(540.0f, 75.0f)));
}

// A screen with a bottom inset (a home indicator) and a notch: a bottom banner stands on the safe
// area's lower edge, a top one under its upper edge, and follows the safe area when it changes.
TEST_F(SdkOverlayRenderTest, BannersStandInsideTheSafeArea) {
    Engine::Screen::SetSafeArea(Engine::Rect(0.0f, 60.0f, 1080.0f, 1760.0f));
    sdk->RequestBanner("bottom", Mediation::SdkBannerPosition::BottomCenter, 320.0f, 50.0f, "", "");
    sdk->RequestBanner("top", Mediation::SdkBannerPosition::TopCenter, 320.0f, 50.0f, "", "");
    Frames(3, 0.1f);
    ASSERT_TRUE(sdk->IsBannerShown("bottom") && sdk->IsBannerShown("top"));
    const SdlTest::Picture inset = Save("banners-safe-area-1080x1920.png");
    ASSERT_TRUE(inset.valid());
    const auto faceRows = [](const SdlTest::Picture& shot, float fromY, float toY) {
        SdlTest::Found rows;
        for (float y = fromY + 0.5f; y < toY; y += 1.0f) {
            if (BannerFace(shot.At(200.0f, y))) {
                rows.yMin = std::min(rows.yMin, y);
                rows.yMax = std::max(rows.yMax, y);
                ++rows.count;
            }
        }
        return rows;
    };
    const SdlTest::Found bottom = faceRows(inset, 0.0f, 960.0f);
    EXPECT_NEAR(bottom.yMin, 60.0f + 3.0f, 2.0f);
    EXPECT_NEAR(bottom.yMax, 60.0f + 150.0f - 3.0f, 2.0f);
    const SdlTest::Found top = faceRows(inset, 960.0f, 1920.0f);
    EXPECT_NEAR(top.yMax, 1820.0f - 3.0f, 2.0f);
    EXPECT_NEAR(top.yMin, 1820.0f - 150.0f + 3.0f, 2.0f);
    EXPECT_TRUE(NearBackground(inset.At(200.0f, 30.0f))) << "the inset below the bottom banner";
    EXPECT_TRUE(NearBackground(inset.At(200.0f, 1870.0f))) << "the notch above the top banner";

    Engine::Screen::SetSafeArea(Engine::Rect(0.0f, 0.0f, 1080.0f, 1920.0f));
    Frames(1, 0.1f);
    const SdlTest::Picture whole = Save("banners-whole-screen-1080x1920.png");
    EXPECT_NEAR(faceRows(whole, 0.0f, 960.0f).yMin, 3.0f, 2.0f);
    EXPECT_NEAR(faceRows(whole, 960.0f, 1920.0f).yMax, 1920.0f - 3.0f, 2.0f);
}

// On a screen wider than a phone's the canvas keeps 640 units of height: the banner keeps a phone's
// share of the screen's height (50 of 640) instead of growing with the width.
TEST_F(SdkOverlayTabletRenderTest, TheBannerKeepsAPhonesShareOfTheHeight) {
    sdk->RequestBanner("banner", Mediation::SdkBannerPosition::BottomCenter, 320.0f, 50.0f, "", "");
    Frames(3, 0.1f);
    ASSERT_TRUE(sdk->IsBannerShown("banner"));
    const SdlTest::Picture shot = Save("banner-bottom-1536x2048.png");
    ASSERT_TRUE(shot.valid());
    // 2048 / 640 = 3.2 pixels a unit: 1024 x 160 pixels at the bottom centre.
    const SdlTest::Found face = SdlTest::Find(shot, BannerFace);
    EXPECT_NEAR(face.yMin, 3.0f, 4.0f);
    EXPECT_NEAR(face.yMax, 160.0f - 3.0f, 4.0f);
    EXPECT_NEAR(face.xMin, 256.0f + 3.0f, 4.0f);
    EXPECT_NEAR(face.xMax, 1280.0f - 3.0f, 4.0f);
}

TEST_F(SdkOverlayRenderTest, AnInterstitialCoversTheWindowWithACountdownAndItsCloseControlEndsIt) {
    sdk->RequestBanner("banner", Mediation::SdkBannerPosition::TopCenter, 320.0f, 50.0f, "", "");
    sdk->RequestInterstitialAd("interstitial", "", "");
    Frames(3, 0.1f);
    sdk->ShowInterstitialAd("interstitial");
    Frames(2, 0.1f);
    ASSERT_EQ(sdk->Showing(), "interstitial");
    const SdlTest::Picture shot = Save("interstitial-1080x1920.png");
    ASSERT_TRUE(shot.valid());
    // Dark everywhere, the banner under it included, except the texts and the close control.
    EXPECT_TRUE(Dark(shot.At(20.0f, 20.0f)));
    EXPECT_TRUE(Dark(shot.At(540.0f, 1890.0f)));
    EXPECT_TRUE(Dark(shot.At(540.0f, 300.0f)));
    const SdlTest::Found text = SdlTest::Find(shot, Light);
    // The close control: a light square of 36 units (108 pixels) 12 units from the top right corner.
    EXPECT_TRUE(Light(shot.At(1080.0f - 36.0f - 10.0f, 1920.0f - 36.0f - 10.0f)));
    EXPECT_GT(text.count, 1000);
    // The title and the countdown are two lines of light text around the middle.
    int middle = 0;
    for (float y = 860.0f; y < 1160.0f; y += 2.0f) {
        for (float x = 100.0f; x < 980.0f; x += 2.0f) {
            middle += Light(shot.At(x, y));
        }
    }
    EXPECT_GT(middle, 200);

    Engine::GameObject* close = Engine::Scene::Find("Close");
    ASSERT_TRUE(close);
    close->GetComponent<Engine::Button>()->onClick().Invoke();
    Frames(2, 0.1f);
    EXPECT_FALSE(sdk->Showing());
    const SdlTest::Picture after = Save("interstitial-closed-1080x1920.png");
    EXPECT_TRUE(NearBackground(after.At(540.0f, 1000.0f)));
    EXPECT_TRUE(BannerFace(after.At(540.0f, 1920.0f - 75.0f)));
}

TEST_F(SdkOverlayRenderTest, ARewardedVideoCountsDownToItsRewardAndThenLeavesTheScreen) {
    std::string reward;
    sdk->Notifications().RewardedVideoReceivedReward.Add(
        [&](const std::string&, const std::string& label, float) { reward = label; });
    sdk->RequestRewardedVideo("rewarded", nullptr, "", "", 99999.0, 99999.0, std::nullopt);
    Frames(3, 0.1f);
    sdk->ShowRewardedVideo("rewarded", std::nullopt);
    Frames(2, 0.1f);
    const SdlTest::Picture shot = Save("rewarded-1080x1920.png");
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(Dark(shot.At(20.0f, 20.0f)));
    EXPECT_GT(SdlTest::Find(shot, Light).count, 1000);
    Frames(49, 0.1f);
    EXPECT_EQ(reward, "coins");
    EXPECT_FALSE(sdk->Showing());
    const SdlTest::Picture after = Save("rewarded-ended-1080x1920.png");
    EXPECT_TRUE(NearBackground(after.At(540.0f, 1000.0f)));
}

}  // namespace SdkOverlayRenderTests
