#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlTexture.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestSupport.h"

namespace SdlTest {

// A picture read back from a PNG file, addressed in screen pixels with y up.
class Picture {
public:
    explicit Picture(const std::filesystem::path& png) {
        Engine::Sdl::SurfacePtr loaded(IMG_Load(png.c_str()));
        if (loaded) {
            surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        }
    }
    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // The pixel whose centre is nearest the screen point.
    Engine::Color32 At(float x, float y) const {
        return Pixel(static_cast<int>(x), height() - 1 - static_cast<int>(y));
    }
    // By column and row from the top.
    Engine::Color32 Pixel(int column, int row) const {
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + row * surface_->pitch + column * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    Engine::Sdl::SurfacePtr surface_;
};

// A copy of a screenshot in TESSARA_SHOTS_DIR, when it is set, to be looked at after the run.
inline void KeepShot(const std::filesystem::path& shot) {
    if (const char* keep = std::getenv("TESSARA_SHOTS_DIR")) {
        std::error_code ignored;
        std::filesystem::create_directories(keep, ignored);
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

// The window's picture now: written to dir/name (kept as KeepShot says) and read back.
inline Picture Capture(Engine::Sdl::SdlPlatform& platform, const std::filesystem::path& dir,
                       const std::string& name) {
    const std::filesystem::path file = dir / name;
    EXPECT_TRUE(platform.screenshots().Capture(file));
    KeepShot(file);
    return Picture(file);
}

// The pixels of a picture that match, in screen pixels (y up): how many, where, and the longest
// count on one row.
struct Found {
    int count = 0;
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    int bestRowCount = 0;
    float bestRowY = 0;
    int bands = 0;  // runs of rows that have matches (lines of text without descenders)
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    float centerX() const { return (xMin + xMax) * 0.5f; }
    float centerY() const { return (yMin + yMax) * 0.5f; }
};

inline Found Find(const Picture& picture, const std::function<bool(Engine::Color32)>& match) {
    Found f;
    bool previousRow = false;
    for (int row = 0; row < picture.height(); ++row) {
        int inRow = 0;
        const float y = static_cast<float>(picture.height() - row) - 0.5f;
        for (int column = 0; column < picture.width(); ++column) {
            if (match(picture.Pixel(column, row))) {
                const float x = column + 0.5f;
                ++f.count;
                ++inRow;
                f.xMin = std::min(f.xMin, x);
                f.xMax = std::max(f.xMax, x);
                f.yMin = std::min(f.yMin, y);
                f.yMax = std::max(f.yMax, y);
            }
        }
        if (inRow > 0 && !previousRow) {
            ++f.bands;
        }
        previousRow = inRow > 0;
        if (inRow > f.bestRowCount) {
            f.bestRowCount = inRow;
            f.bestRowY = y;
        }
    }
    return f;
}

inline bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string Text(Engine::Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// A player of its own with the SDL back ends drawing offscreen (no display) and the dummy sound
// driver, both set for the test's own process.
class SdlPlayerTest : public EngineTest::PlayerTest {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineTest::PlayerTest::SetUp();
    }
    void TearDown() override {
        platform.Close();
        EngineTest::PlayerTest::TearDown();
    }

    // Opens the back ends offscreen at that size.
    void OpenOffscreen(int width, int height) {
        Engine::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.offscreen = true;
        ASSERT_TRUE(platform.Open(player, settings));
    }

    // A main camera at the origin showing size world units above the centre.
    Engine::Camera* MakeCamera(Engine::Color background, float size) {
        Engine::GameObject* o = Engine::Scene::CreateObject("Main Camera");
        o->tag(Engine::Camera::kMainCameraTag);
        o->transform()->position({0, 0, -10});
        auto* camera = o->AddComponent<Engine::Camera>();
        camera->backgroundColor(background);
        camera->orthographicSize(size);
        return camera;
    }

    Engine::SpriteRenderer* MakeSprite(const char* name, std::shared_ptr<const Engine::Sprite> sprite,
                                       Engine::Color color, Engine::Vector3 position, int order = 0,
                                       Engine::GameObject* parent = nullptr) {
        Engine::GameObject* o = Engine::Scene::CreateObject(name);
        if (parent) {
            o->transform()->SetParent(parent->transform(), false);
        }
        o->transform()->position(position);
        auto* r = o->AddComponent<Engine::SpriteRenderer>();
        r->sprite(std::move(sprite));
        r->color(color);
        r->sortingOrder(order);
        return r;
    }

    // Writes what the canvas holds and reads it back.
    Picture Shot(const std::string& name = "shot.png") {
        const std::filesystem::path file = dir.Path() / name;
        EXPECT_TRUE(platform.screenshots().Capture(file));
        return Picture(file);
    }

    TestSupport::TempDir dir;
    Engine::Sdl::SdlPlatform platform;
};

}  // namespace SdlTest
