/*
 * Checks what the application asks of the system around it: which addresses reach an opener, how a
 * spawned program receives one, and the build and network facts it reports. A recording opener
 * keeps each address it is handed, so a refusal shows as a list that does not grow. The spawn test
 * runs a real shell script instead and reads back the arguments it got.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/UrlOpener.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Engine::Application;
using Engine::LogType;
using EngineTest::PlayerTest;

using PlatformTest = PlayerTest;

TEST_F(PlatformTest, OnlyMailWebAndStoreAddressesReachTheOpener) {
    // Held through a shared pointer, so the test can still read the record after giving the opener
    // to Application.
    auto opener = std::make_shared<Engine::RecordingUrlOpener>();
    Application::SetUrlOpener(opener);
    struct Case {
        // A std::string because one address carries a null character as its 25th; a plain C string
        // would end there and hide it from the check.
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"mailto:support@corvane.example?subject=Hello&body=User%20ID:%20U1%0aVersion:%201.0.0(-1)%0a%0a",
         true},
        {"https://corvane.example/privacy", true},
        {"HTTPS://CORVANE.EXAMPLE/TERMS", true},
        {"market://details?id=com.corvane.tessara", true},
        {"https://corvane.example/a b;$(touch x)`id`", true},  // odd, but harmless: it is one argument
        {"http://corvane.example", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"https:", false},
        {"mailto", false},
        {"", false},
        {" https://corvane.example", false},
        {"https://corvane.example/\n--help", false},
        {std::string("https://corvane.example/\0x", 25), false},
    };
    std::size_t expectedOpened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so an earlier refusal cannot satisfy the log check of a later
        // one.
        Log().Clear();
        EXPECT_EQ(Engine::UrlPolicy::IsAllowed(c.url), c.opened);
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        expectedOpened += c.opened ? 1 : 0;
        // Stops the test on a mismatch, because back() below needs an entry and every later count
        // builds on this one.
        ASSERT_EQ(opener->opened().size(), expectedOpened);
        if (c.opened) {
            EXPECT_EQ(opener->opened().back(), c.url);
        } else {
            EXPECT_TRUE(Log().Contains(LogType::Error, "Refused to open an address"));
        }
    }
    // The refusal names the scheme only: the rest of an address may carry the user's data.
    Log().Clear();
    EXPECT_FALSE(Application::OpenURL("http://corvane.example/?user=U1"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "'http'"));
    EXPECT_FALSE(Log().Contains(LogType::Error, "U1"));

    // An opener that fails makes OpenURL fail.
    Application::SetUrlOpener(std::make_shared<Engine::RecordingUrlOpener>(false));
    EXPECT_FALSE(Application::OpenURL("https://corvane.example"));
}

TEST_F(PlatformTest, SpawnedOpenerGetsTheAddressAsItsOneArgument) {
    TestSupport::TempDir dir;
    const fs::path program = dir.Path() / "opener";
    const fs::path record = dir.Path() / "args.txt";
    {
        // The script writes its argument count and first argument to a temporary name and then
        // renames it, so the loop below never finds a half-written record. The block closes the
        // stream before the script is run.
        std::ofstream script(program);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (dir.Path() / "args.tmp").string()
               << "\"\n"
               << "mv \"" << (dir.Path() / "args.tmp").string() << "\" \"" << record.string() << "\"\n";
    }
    ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
    // Were the address passed through a shell, the semicolon would end the command and touch would
    // create "pwned"; the test looks for that file at the end.
    const std::string url = "https://corvane.example/a b;touch " + (dir.Path() / "pwned").string() + "&$(id)";

    Engine::SpawnUrlOpener opener(program.string());
    ASSERT_TRUE(opener.Open(url));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The script runs in its own process, so its result has to be awaited. If the time runs out,
    // the record is missing, the text stays empty and the comparison fails.
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The leading 1 is the argument count: spaces and special characters have not split the
    // address.
    EXPECT_EQ(text, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir.Path() / "pwned"));

    Engine::SpawnUrlOpener missing((dir.Path() / "no-such-opener").string());
    EXPECT_FALSE(missing.Open("https://corvane.example"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "Could not start"));
}

TEST_F(PlatformTest, FactsAndReachability) {
    EXPECT_EQ(Application::buildNumber(), TESSARA_EXPECTED_BUILD_NUMBER);
    EXPECT_EQ(Application::productName(), TESSARA_EXPECTED_PRODUCT_NAME);
    EXPECT_EQ(Application::internetReachability(), Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Replaces the local network value that the getter reported until now.
    Application::internetReachability(Engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), Engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Base::EnumName(Engine::NetworkReachability::ReachableViaCarrierDataNetwork),
              "ReachableViaCarrierDataNetwork");
}

}  // namespace
