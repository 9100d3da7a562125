// The child process of the preferences kill test: writes one key after another into the database in
// the given folder until it is killed (or, as a safety net, after a minute or when its parent is
// gone). It prints "ready" when the database is open, then the number of each write that returned.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Debug.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapter.h"
#include "tests/storage/sqlite/prefs/helper/KillContent.h"

namespace {

// Only errors reach standard error; the plain lines of every start would drown the test's output.
class ErrorSink final : public Engine::ILogSink {
public:
    void Write(Engine::LogType type, std::string_view text) override {
        if (type == Engine::LogType::Error || type == Engine::LogType::Exception) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        }
    }
};

bool Report(const std::string& line) {
    // One write of a short line is never torn on a pipe.
    return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <round>\n", argv[0]);
        return 2;
    }
    const pid_t parent = getppid();
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Debug::AddSink(std::make_shared<ErrorSink>());
    const int round = std::atoi(argv[2]);
    Corvane::Framework::Services::Persistence::Adapters::SqlitePrefsAdapter adapter("", argv[1]);
    if (!Report("ready\n")) {
        return 3;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int i = 0; std::chrono::steady_clock::now() < deadline && getppid() == parent; ++i) {
        const std::string key = KillContent::Key(round, i);
        if (KillContent::IsText(i)) {
            adapter.SetString(key, KillContent::Text(round, i), false);
        } else {
            adapter.SetInt(key, KillContent::Number(round, i), false);
        }
        if (!Report(std::to_string(i) + "\n")) {
            return 3;
        }
    }
    return 0;
}
