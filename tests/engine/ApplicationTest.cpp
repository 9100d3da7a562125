/*
 * Checks the facts the application reports about itself against values set by the build, and how
 * the device model is read from a text file.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

TEST(ApplicationTest, FactsComeFromTheBuild) {
    EXPECT_EQ(Engine::Application::version(), TESSARA_EXPECTED_VERSION);
    EXPECT_EQ(Engine::Application::identifier(), TESSARA_EXPECTED_BUNDLE_ID);
    EXPECT_EQ(Engine::Application::platform(), TESSARA_EXPECTED_PLATFORM);
    EXPECT_FALSE(Engine::Application::deviceModel().empty());
}

TEST(ApplicationTest, DeviceModelIsTheTrimmedFileTextOrPC) {
    TestSupport::TempDir dir;
    // Only the outer white space is cut, and a file with nothing else in it counts as having no
    // model.
    const std::pair<const char*, const char*> cases[] = {
        {"  Model X 3000\n", "Model X 3000"},
        {"\n", "PC"},
        {"", "PC"},
    };
    for (auto [text, expected] : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read back.
        std::ofstream(dir.File("product_name"), std::ios::trunc) << text;
        EXPECT_EQ(Engine::Application::DeviceModelFrom(dir.File("product_name")), expected);
    }
    EXPECT_EQ(Engine::Application::DeviceModelFrom(dir.File("missing")), "PC");
}

}  // namespace
