/*
 * Checks the short texts that pop up over the game, rise and vanish. The fixture writes a settings
 * asset and a tagged canvas, the two things a text falls back on when its options leave something
 * open. The tests then create texts with different options and inspect the finished objects, or
 * step frames and follow one text through its life with a probe. The remaining tests cover the
 * limit on running tweens and the reading of the settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Scene.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "game/view/FloatingText.h"
#include "tests/game/view/ViewTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// Records the highest local y and the last alpha of a floating text while it lives.
class RiseProbe final : public Engine::Behaviour {
public:
    // Both are kept as Ref, which turns empty when its object is destroyed. The probe outlives the
    // text and must not follow a dangling pointer.
    explicit RiseProbe(GameObject* watched)
        : watched_(watched), group_(watched->GetComponent<Engine::CanvasGroup>()) {}
    // Empty until the first reading, so a text that was never seen can be told from one that
    // stayed at 0.
    std::optional<float> highest;
    float alpha = 1.0f;

protected:
    void Update() override {
        if (GameObject* o = watched_.Get()) {
            const float y = o->transform()->localPosition().y;
            // The first reading is taken as it is. Starting from 0 would hide the true peak of a
            // text that stays below it.
            highest = highest ? std::max(*highest, y) : y;
        }
        // When the text is gone the last value read simply stays, and that is what the test
        // compares.
        if (Engine::CanvasGroup* g = group_.Get()) {
            alpha = g->alpha();
        }
    }

private:
    Engine::Ref<GameObject> watched_;
    Engine::Ref<Engine::CanvasGroup> group_;
};

class FloatingTextTest : public ViewTest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // Written before a test body first asks for the settings. The colour and the translation
        // differ from the built-in ones, so a test can tell that the asset was read. 2.9 is a
        // fraction on purpose, for the rise that is cut to a whole number.
        WriteResource("FloatingText.json", R"({
            "defaultColor": "FF000080", "defaultFontSize": 50,
            "defaultPosition": {"x": 10, "y": 20, "z": 0},
            "defaultTranslation": 2.9, "defaultFont": null, "defaultCJKFont": null,
            "defaultRectSize": {"x": 300, "y": 60}})");
        canvas = Engine::Scene::CreateObject("Canvas");
        canvas->tag(FloatingText::kCanvasTag);
        // Another child is already there, so being first and being last among the siblings are two
        // different places.
        Engine::Scene::CreateObject("first child")->transform()->SetParent(canvas->transform());
    }

    static Engine::RichLabel* LabelOf(GameObject* go) { return go->GetComponent<Engine::RichLabel>(); }

    GameObject* canvas = nullptr;
};

TEST_F(FloatingTextTest, TheOptionsPickPlaceFontColourSizeAndText) {
    const auto mainFont = std::make_shared<Engine::Font>("Main", "main.ttf", 1);
    const auto cjkFont = std::make_shared<Engine::Font>("Cjk", "cjk.ttf", 1);
    const auto ownFont = std::make_shared<Engine::Font>("Own", "own.ttf", 1);
    // The asset names no fonts, so they are set on the shared settings by hand, one object per
    // role, and the label's font pointer then tells which role was picked.
    FloatingText::Instance().defaultFont = mainFont;
    FloatingText::Instance().defaultCJKFont = cjkFont;
    GameObject* elsewhere = Engine::Scene::CreateObject("elsewhere");
    elsewhere->transform()->localPosition({100, 0, 0});

    using Options = FloatingText::Options;
    struct Case {
        const char* what;
        Options options;
        Vector3 local;  // expected local position
        Engine::Transform* parent;
        std::shared_ptr<const Engine::Font> font;
        Engine::Color colour;
        const char* text;
        // Texts of earlier cases stay under the canvas, so 0 means in front of those as well, and
        // the last place has to be worked out from the child count when it is checked.
        int sibling;  // -1: last
        Engine::Vector2 size;
    };
    // The asset's "FF000080" reads as red, green, blue and alpha; 0x80 is 128, so alpha is 128 /
    // 255, about 0.5.
    const Engine::Color defaultColour(1, 0, 0, 128 / 255.0f);
    Options rect;
    rect.textToShow = "+10";
    // Both positions are set and disagree, so the local position shows which one was used.
    rect.popupRectPosition = Vector3{1, 2, 3};
    rect.popupWorldPosition = Vector3{50, 50, 0};
    Options world;
    world.textToShow = "+20";
    // The parent stands at x = 100, so the world point (105, 6, 0) must become the local point (5,
    // 6, 0).
    world.popupWorldPosition = Vector3{105, 6, 0};
    world.parent = elsewhere->transform();
    world.setAsLastSibling = true;
    world.fontColor = Engine::Color(0, 1, 0);
    world.rectTransformSize = Engine::Vector2{10, 20};
    Options cjk;
    cjk.textToShow = "x";
    cjk.isCJK = true;
    Options own;
    own.textToShow = "y";
    // Asks for the CJK font and names a font of its own as well; the named one must win.
    own.isCJK = true;
    own.fontToUse = ownFont;
    own.fontSize = 80;
    const Case cases[] = {
        {"defaults",
         Options{},
         {10, 20, 0},
         canvas->transform(),
         mainFont,
         defaultColour,
         "ERROR",
         0,
         {300, 60}},
        {"anchored wins over world",
         rect,
         {1, 2, 3},
         canvas->transform(),
         mainFont,
         defaultColour,
         "+10",
         0,
         {300, 60}},
        {"world position under a parent",
         world,
         {5, 6, 0},
         elsewhere->transform(),
         mainFont,
         {0, 1, 0},
         "+20",
         -1,
         {10, 20}},
        {"CJK font", cjk, {10, 20, 0}, canvas->transform(), cjkFont, defaultColour, "x", 0, {300, 60}},
        {"own font over CJK",
         own,
         {10, 20, 0},
         canvas->transform(),
         ownFont,
         defaultColour,
         "y",
         0,
         {300, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = FloatingText::Create(c.options);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name(), "tempTextGC");
        EXPECT_EQ(go->transform()->parent(), c.parent);
        const Vector3 local = go->transform()->localPosition();
        // Compared with a tolerance, since turning a world position into a local one can round.
        EXPECT_NEAR(local.x, c.local.x, 1e-4f);
        EXPECT_NEAR(local.y, c.local.y, 1e-4f);
        EXPECT_NEAR(local.z, c.local.z, 1e-4f);
        EXPECT_EQ(go->transform()->localScale(), Vector3::one());
        if (c.sibling < 0) {
            EXPECT_EQ(go->transform()->GetSiblingIndex(), c.parent->childCount() - 1);
        } else {
            EXPECT_EQ(go->transform()->GetSiblingIndex(), c.sibling);
        }
        Engine::RichLabel* label = LabelOf(go);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font(), c.font);
        EXPECT_EQ(label->color(), c.colour);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_FLOAT_EQ(label->fontSize(), static_cast<float>(c.options.fontSize));
        EXPECT_FLOAT_EQ(label->fontSizeMin(), 14.0f);
        EXPECT_FLOAT_EQ(label->fontSizeMax(), 250.0f);
        EXPECT_EQ(label->alignment(), Engine::TextAlignment::Center | Engine::TextAlignment::Middle);
        EXPECT_FALSE(label->raycastTarget());
        EXPECT_EQ(go->GetComponent<Engine::RectTransform>()->sizeDelta(), c.size);
        ASSERT_NE(go->GetComponent<Engine::CanvasGroup>(), nullptr);
    }
}

TEST_F(FloatingTextTest, TheTextRisesAWholeNumberGrowsFadesAndGoes) {
    struct Case {
        const char* what;
        std::optional<int> translation;
        bool fadeOut;
        float rise;
    };
    // A missing translation falls back to the asset's 2.9, which is cut and not rounded: the text
    // rises by 2, not by 3.
    for (const Case& c : {Case{"default translation 2.9 is cut to 2", std::nullopt, false, 2.0f},
                          Case{"an integer translation", 7, true, 7.0f}}) {
        SCOPED_TRACE(c.what);
        FloatingText::Options o;
        o.textToShow = "+5";
        o.translation = c.translation;
        o.fadeOut = c.fadeOut;
        o.scaleFactor = 2.0f;
        o.timeOnScreen = 0.5f;
        GameObject* go = FloatingText::Create(o);
        ASSERT_NE(go, nullptr);
        // After the second batch of frames the plain pointer may no longer be used; only this
        // reference can be asked whether the text still exists.
        const Engine::Ref<GameObject> text(go);
        const float startY = go->transform()->localPosition().y;
        // The probe lives on an object of its own, so it survives the text and keeps what it saw.
        auto* probe = Engine::Scene::CreateObject("probe")->AddComponent<RiseProbe>(go);
        // The text is on screen for 0.5 s. It must still live and be growing after this batch and
        // be gone after the next.
        Frames(20);
        ASSERT_TRUE(text);
        EXPECT_GT(go->transform()->localScale().x, 1.0f);
        Frames(20);
        EXPECT_FALSE(text) << "the text goes when its rise completes";
        ASSERT_TRUE(probe->highest);
        // The peak must equal the full rise, so the text has to reach its end position before it
        // is removed, and it must not overshoot.
        EXPECT_FLOAT_EQ(*probe->highest, startY + c.rise);
        // Without fadeOut the alpha stays at 1 to the end, so the text vanishes at once when it is
        // destroyed.
        EXPECT_FLOAT_EQ(probe->alpha, c.fadeOut ? 0.0f : 1.0f);
        Engine::Scene::Destroy(probe->gameObject());
    }
}

TEST_F(FloatingTextTest, ABusyTweenEngineDropsTheText) {
    // A text is made only while fewer than max - 5 tweens run. With 8 that limit is 3, so two long
    // calls are enough to come close to it.
    Engine::Tween::maxSimultaneousTweens(8);
    for (int i = 0; i < 2; ++i) {
        (void)Engine::Tween::DelayedCall(10.0f, [] {});  // keeps the engine busy
    }
    FloatingText::Options o;
    o.textToShow = "shown";
    EXPECT_NE(FloatingText::Create(o), nullptr) << "2 running: below 8 - 5";
    // Lets the new tweens start, so that the next request finds them counted.
    Frames(1);
    // Now the text's scale and rise run too: 4 is not below 8 - 5, the next text has no room.
    o.textToShow = "dropped";
    EXPECT_EQ(FloatingText::Create(o), nullptr);
    Frames(1);
    // Still the two calls plus the scale and the rise of the first text: a refused text must not
    // leave a tween behind.
    EXPECT_EQ(Engine::Tween::tweensRunning(), 4);
    int texts = 0;
    for (Engine::Transform* child : canvas->transform()->children()) {
        // Counted by name, because the canvas also holds the child made in SetUp.
        texts += child->gameObject()->name() == "tempTextGC" ? 1 : 0;
    }
    EXPECT_EQ(texts, 1);
}

TEST_F(FloatingTextTest, TheAssetIsReadOnceAndAMissingOneLeavesTheDefaults) {
    EXPECT_FLOAT_EQ(FloatingText::Instance().defaultTranslation, 2.9f);
    EXPECT_EQ(&FloatingText::Instance(), &FloatingText::Instance());

    // Built directly and not from the asset, so it shows the built-in values.
    const FloatingText plain;
    EXPECT_EQ(plain.defaultColor, Engine::Color::white());
    EXPECT_EQ(plain.defaultFontSize, 50);
    EXPECT_FLOAT_EQ(plain.defaultTranslation, 50.0f);

    // One field cannot be read and the other can. The bad one must not stop the good one from
    // being taken over, and the log must name it.
    const Engine::DataAsset bad(
        "FloatingText", nlohmann::ordered_json::parse(R"({"defaultColor": "zz", "defaultFontSize": 12})"));
    const FloatingText read = FloatingText::FromAsset(bad);
    EXPECT_EQ(read.defaultColor, Engine::Color::white()) << "an unreadable field keeps its default";
    EXPECT_EQ(read.defaultFontSize, 12);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "defaultColor"));
}

}  // namespace
