/*
 * Tests opening, drawing and closing the SDL platform through the shared player fixture. One case
 * opens a real window, draws a sprite and checks the pixels read back; the other opening cases
 * make Open fail, check both the false result and the logged error, and then call Open again on
 * the same platform object.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/Backend/Backends.h"
#include "engine/Screen.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::LogType;
using Engine::WindowSettings;
using WindowTest = SdlTest::SdlPlayerTest;

TEST_F(WindowTest, MissingDefaultFontIsAnErrorNamingThePackage) {
    WindowSettings settings;
    settings.width = 32;
    settings.height = 32;
    settings.offscreen = true;
    const auto missing = dir.Path() / "fonts" / "DejaVuSans.ttf";
    EXPECT_FALSE(platform.Open(player, settings, missing));
    EXPECT_TRUE(Log().Contains(LogType::Error, "fonts-dejavu-core"));
    EXPECT_TRUE(Log().Contains(LogType::Error, missing.string()));
    EXPECT_FALSE(platform.isOpen());
    EXPECT_EQ(Engine::Sdl::SdlTexture::LiveCount(), 0);
    EXPECT_FALSE(Engine::Backends::window().isOpen()) << "the headless back ends stay";

    // A file that is there but no font.
    std::filesystem::create_directories(missing.parent_path());
    { std::ofstream(missing) << "not a font"; }
    // The temporary stream was destroyed at the end of its statement, so the bytes are already in
    // the file. This second failure has its own message, which tells an unreadable font from an
    // absent one.
    EXPECT_FALSE(platform.Open(player, settings, missing));
    EXPECT_TRUE(Log().Contains(LogType::Error, "cannot be read"));
}

TEST_F(WindowTest, TheDefaultFontComesFromFontsDejavuCore) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Engine::Sdl::SdlTextPainter::kDefaultFontFile))
        << "scripts/install-deps installs fonts-dejavu-core";
}

// A real window, on SDL's offscreen video driver: drawn into its canvas texture, shown, read back.
// The software renderer on the window's own framebuffer keeps the system's GL libraries (and
// their leaks) out of the test.
TEST_F(WindowTest, WindowDrawsIntoACanvasThatCanBeReadBack) {
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // The offscreen flag keeps its default here, which selects a real window, unlike the fixture's
    // OpenOffscreen.
    WindowSettings settings;
    settings.width = 120;
    settings.height = 80;
    settings.title = "Tessara test";
    ASSERT_TRUE(platform.Open(player, settings));
    EXPECT_FALSE(platform.window().offscreen());
    ASSERT_NE(platform.window().window(), nullptr);
    EXPECT_EQ(Engine::Screen::width(), 120);
    EXPECT_EQ(Engine::Screen::height(), 80);
    MakeCamera({0.2f, 0.4f, 0.6f}, 0.4f);  // 100 pixels to the unit
    MakeSprite("block", Engine::Sprite::RoundedSquare("block", 40, 10), {1, 1, 0}, {0, 0, 0});
    Frames(2);
    EXPECT_EQ(platform.window().framesRendered(), 2);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(SdlTest::Near(shot.At(60, 40), {255, 255, 0})) << SdlTest::Text(shot.At(60, 40));
    EXPECT_TRUE(SdlTest::Near(shot.At(2, 2), Engine::Color32(Engine::Color(0.2f, 0.4f, 0.6f))));
    // The block covers x 40 to 80 and y 20 to 60 around the centre (60, 40). This point falls in
    // its top left pixel, column 40 and row 80 - 1 - 59 = 20, which the rounding leaves to the
    // background.
    EXPECT_TRUE(SdlTest::Near(shot.At(40.5f, 59.5f), Engine::Color32(Engine::Color(0.2f, 0.4f, 0.6f))))
        << "the rounded corner";
    // Closed here so that the texture count can be checked. TearDown closes the platform again, so
    // Close has to bear a second call.
    platform.Close();
    EXPECT_EQ(Engine::Sdl::SdlTexture::LiveCount(), 0);
}

TEST_F(WindowTest, WindowThatCannotOpenIsAnError) {
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    EXPECT_FALSE(platform.Open(player, settings));
    EXPECT_TRUE(Log().Contains(LogType::Error, "No window can open"));
    EXPECT_FALSE(platform.isOpen());
    // Offscreen needs no display at all.
    settings.offscreen = true;
    // The bad driver name is still in the environment, so this success shows that offscreen
    // drawing does not depend on it.
    EXPECT_TRUE(platform.Open(player, settings));
}

}  // namespace
