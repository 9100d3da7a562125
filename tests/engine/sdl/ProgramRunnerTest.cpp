// The options of the engine's desktop programs, as the runner reads them from main's arguments.
#include "engine/sdl/ProgramRunner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::Sdl::ProgramRunner;

// Handed to the parser as the frame count for a screenshot without --frames. No case asks for 45
// itself, so the two cannot be mixed up.
constexpr long kScreenshotFrames = 45;

// One outcome: options with an empty error, or no options and the message.
struct Parsed {
    std::optional<ProgramRunner::Options> options;
    std::string error;
};

Parsed Parse(const std::vector<std::string>& args) {
    // The program's name takes the first place, as in main. The pointers borrow from args, and no
    // null pointer closes the array, so the count is the only bound.
    std::vector<const char*> argv{"program"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    Parsed parsed;
    parsed.options =
        ProgramRunner::Parse(static_cast<int>(argv.size()), argv.data(), kScreenshotFrames, parsed.error);
    return parsed;
}

// The brackets keep an empty argument visible in the trace: "--screenshot" followed by "" shows as
// [--screenshot] [].
std::string Shown(const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& a : args) {
        shown += "[" + a + "] ";
    }
    return shown;
}

TEST(ProgramRunnerTest, GoodOptionsGiveTheFramesAndTheScreenshot) {
    struct Case {
        std::vector<std::string> args;
        long frames;
        std::optional<std::string> screenshot;
    };
    // A given --frames wins over the screenshot's default of 45 wherever it stands: both orders
    // give 7. The default must therefore not overwrite a count read earlier.
    const Case cases[] = {
        {{}, 0, std::nullopt},  // until the window closes
        {{"--frames", "1"}, 1, std::nullopt},
        {{"--frames", "300"}, 300, std::nullopt},
        {{"--screenshot", "shot.png"}, kScreenshotFrames, "shot.png"},
        {{"--screenshot", "out/shot.png", "--frames", "7"}, 7, "out/shot.png"},
        {{"--frames", "7", "--screenshot", "shot.png"}, 7, "shot.png"},
        // The last of a repeated option counts.
        {{"--frames", "3", "--frames", "9"}, 9, std::nullopt},
        {{"--screenshot", "a.png", "--screenshot", "b.png"}, kScreenshotFrames, "b.png"},
        // A file name that starts like an option is still the file.
        {{"--screenshot", "--frames"}, kScreenshotFrames, "--frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        const Parsed parsed = Parse(c.args);
        // Stops here on a refusal, since the lines below read through the optional.
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options->frames, c.frames);
        if (c.screenshot) {
            ASSERT_TRUE(parsed.options->screenshot);
            EXPECT_EQ(parsed.options->screenshot->string(), *c.screenshot);
        } else {
            EXPECT_FALSE(parsed.options->screenshot);
        }
    }
}

TEST(ProgramRunnerTest, WrongOptionsAreRefusedWithTheirMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An option takes the next word as its value whatever it looks like, so --frames followed by
    // --screenshot is a bad number and not a missing one. An empty value differs by option: for
    // --screenshot it counts as missing, for --frames as a bad number. The long row of nines is
    // beyond a 64-bit long and has to be refused, not cut down to the largest value.
    const Case cases[] = {
        // A missing value.
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--screenshot", "shot.png", "--frames"}, "--frames needs a number of frames"},
        {{"--screenshot"}, "--screenshot needs the PNG file to write"},
        {{"--screenshot", ""}, "--screenshot needs the PNG file to write"},
        {{"--frames", "5", "--screenshot"}, "--screenshot needs the PNG file to write"},
        // An unknown option, or a word that is no option.
        {{"--fullscreen"}, "unknown argument \"--fullscreen\""},
        {{"-f", "5"}, "unknown argument \"-f\""},
        {{"shot.png"}, "unknown argument \"shot.png\""},
        {{"--frames", "5", "--FRAMES", "6"}, "unknown argument \"--FRAMES\""},
        // A bad number.
        {{"--frames", "0"}, "--frames needs a whole number of at least 1, not \"0\""},
        {{"--frames", "-3"}, "--frames needs a whole number of at least 1, not \"-3\""},
        {{"--frames", "12x"}, "--frames needs a whole number of at least 1, not \"12x\""},
        {{"--frames", "1.5"}, "--frames needs a whole number of at least 1, not \"1.5\""},
        {{"--frames", ""}, "--frames needs a whole number of at least 1, not \"\""},
        {{"--frames", "99999999999999999999999"},
         "--frames needs a whole number of at least 1, not \"99999999999999999999999\""},
        {{"--frames", "--screenshot"}, "--frames needs a whole number of at least 1, not \"--screenshot\""},
        // The first wrong option is the one named.
        {{"--frames", "x", "--what"}, "--frames needs a whole number of at least 1, not \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        const Parsed parsed = Parse(c.args);
        EXPECT_FALSE(parsed.options);
        // The whole message is compared, so a change of wording in the parser has to be made here
        // as well.
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
