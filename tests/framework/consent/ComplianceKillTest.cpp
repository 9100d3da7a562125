// A first start killed at random moments: every next start shows the dialogs its persisted state
// calls for and never reports an acceptance the player did not give.
//
// The killed start is this test program run again (one child per round) with only the child case
// selected; the parent kills it after a random delay and then boots the service itself on what
// the child left behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/PreferenceStore.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/consent/ComplianceServiceSupport.h"

namespace ComplianceKillTests {

using namespace ComplianceTest;
using Keys = ComplianceService::Keys;
namespace Persistence = Corvane::Framework::Services::Persistence;

constexpr const char* kFolderVariable = "TESSARA_COMPLIANCE_KILL_FOLDER";

// Appends one line to the journal with a single write, so that it survives a kill right after.
void Journal(const std::filesystem::path& folder, const std::string& line) {
    const int fd = ::open((folder / "journal").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) {
        return;
    }
    const std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

std::string ReadJournal(const std::filesystem::path& folder) {
    std::ifstream in(folder / "journal");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The service over a preference file of the folder, as the application keeps it.
class KillFixture : public ComplianceServiceTest {
protected:
    void BootOn(const std::filesystem::path& folder) {
        prefs.emplace(folder / "prefs");
        persistence = std::make_shared<Persistence::PersistencyService>(
            std::vector<Persistence::PersistencyService::AdapterPtr>{
                std::make_shared<Persistence::Adapters::PlayerPrefsAdapter>(*prefs, false, "")});
        *locale = "de_DE";
        Boot(persistence);
    }
    std::optional<Engine::PreferenceStore> prefs;
    std::shared_ptr<Persistence::IPersistencyService> persistence;
};

// The child: a first start that answers every dialog it is shown, noting each answer in the
// journal before giving it.
TEST_F(KillFixture, ChildRunsTheFirstStart) {
    const char* folderText = std::getenv(kFolderVariable);
    if (!folderText) {
        GTEST_SKIP() << "run by KillFixture.EveryNextStartFollowsWhatWasPersisted";
    }
    const std::filesystem::path folder(folderText);
    BootOn(folder);
    for (int frame = 0; frame < 400; ++frame) {
        Step();
        if (!adapter->calls.empty()) {
            for (const ScriptedAdapter::Call& call : adapter->calls) {
                Journal(folder, "sent " + call.path);
            }
            adapter->calls.clear();
        }
        if (Current() == DialogType::Notice) {
            Journal(folder, "accepted");
            Controller().HideDialogWithTermsOfServiceResult(true);
        } else if (Current() == DialogType::GDPRConsent) {
            Journal(folder, "consented");
            Controller().HideDialogWithConsentResult(frame % 2 == 0);
        }
        if (!events.empty() && events.back().starts_with("boot(")) {
            Journal(folder, "booted");
            events.clear();
        }
    }
    std::_Exit(0);
}

// Starts the child on the folder; its process id.
pid_t StartChild(const std::string& self, const std::filesystem::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv(kFolderVariable, folder.c_str(), 1);
        ::execl(self.c_str(), self.c_str(), "--gtest_filter=KillFixture.ChildRunsTheFirstStart", nullptr);
        std::_Exit(127);
    }
    return child;
}

TEST_F(KillFixture, EveryNextStartFollowsWhatWasPersisted) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // How long a whole first start takes here: the kills fall anywhere within it.
    std::chrono::steady_clock::duration whole{};
    {
        const TestSupport::TempDir probe;
        const auto begin = std::chrono::steady_clock::now();
        const pid_t child = StartChild(self, probe.Path());
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        whole = std::chrono::steady_clock::now() - begin;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_NE(ReadJournal(probe.Path()).find("booted"), std::string::npos);
    }
    std::mt19937 random(20261228);
    std::uniform_int_distribution<long long> delayUs(
        0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
    int completedRounds = 0;
    int roundsAccepted = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const TestSupport::TempDir folder;
        const pid_t child = StartChild(self, folder.Path());
        ASSERT_GT(child, 0);
        // Every tenth start runs to its end, so that some rounds follow a stored acceptance however
        // slow the starts are under load; the others are killed at a random moment.
        const long long delay = delayUs(random);
        if (round % 10 != 9) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        completedRounds += WIFEXITED(status) ? 1 : 0;

        // The next start, here: what the persisted state calls for.
        TearDown();
        SetUp();
        BootOn(folder.Path());
        const std::string journal = ReadJournal(folder.Path());
        const bool tos = persistence->GetBool(Keys::TermsOfServicesStatus, false);
        const bool original = !persistence->GetString(Keys::OriginalLocale, "").empty();
        const int gdpr = persistence->GetInt(Keys::ConsentStatus, 0);
        const bool showedOnce = persistence->GetBool(Keys::ConsentShowedOnce, false);
        roundsAccepted += tos ? 1 : 0;
        if (tos) {
            EXPECT_NE(journal.find("accepted"), std::string::npos) << "an acceptance nobody gave is stored";
        }
        if (gdpr != 0) {
            EXPECT_NE(journal.find("consented"), std::string::npos);
        }
        Step(3);
        const bool noticeExpected = !tos || !original;
        const bool consentExpected = gdpr == 0 && !showedOnce;
        EXPECT_EQ(Current(), noticeExpected    ? DialogType::Notice
                             : consentExpected ? DialogType::GDPRConsent
                                               : DialogType::None)
            << "tos " << tos << ", original " << original << ", gdpr " << gdpr << ", shown " << showedOnce;
        for (const ScriptedAdapter::Call& call : adapter->calls) {
            if (call.path == "/accept") {
                EXPECT_NE(journal.find("accepted"), std::string::npos) << "an acceptance is reported unasked";
            }
        }
        // The journal's own reports: nothing was sent before the notice was accepted in some start.
        const auto firstSend = journal.find("sent /accept");
        if (firstSend != std::string::npos) {
            EXPECT_LT(journal.find("accepted"), firstSend);
        }
    }
    // The kills came both before and after the acceptance was stored.
    EXPECT_GT(roundsAccepted, 0);
    EXPECT_LT(roundsAccepted, 50);
    RecordProperty("completedRounds", completedRounds);
    RecordProperty("roundsAccepted", roundsAccepted);
}

}  // namespace ComplianceKillTests
