// The child process of the preferences kill test and of the test of many processes at once.
//   writer <folder> <round>                     writes one key after another into the database in
//                                               the folder until it is killed (or, as a safety
//                                               net, after a minute or when its parent is gone)
//   writer <folder> <round> <count> <gate fd>   waits until the gate (the read end of a pipe)
//                                               closes, then opens the database, writes count
//                                               keys and ends
// It prints "ready" when the database is open ("failed" when it could not be opened), then the
// number of each write that returned without a reported failure, and "done" at the end of a
// counted run. Error lines of the log go to standard error.
#include <unistd.h>

#include <cerrno>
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

using Corvane::Framework::Services::Persistence::Adapters::AdapterWriteFailure;
using Corvane::Framework::Services::Persistence::Adapters::SqlitePrefsAdapter;

// Only errors reach standard error; the plain lines of every start would drown the test's output.
class ErrorSink final : public Engine::ILogSink {
public:
    void Write(Engine::LogType type, std::string_view text) override {
        if (type == Engine::LogType::Error || type == Engine::LogType::Exception) {
            ++errors;
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        }
    }
    int errors = 0;
};

bool Report(const std::string& line) {
    // One write of a short line is never torn on a pipe.
    return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// Blocks until every write end of the pipe is closed.
void WaitForGate(int fd) {
    char buf[16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR)) {
            break;
        }
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s <folder> <round> [<count> <gate fd>]\n", argv[0]);
        return 2;
    }
    const pid_t parent = getppid();
    Engine::Debug::SetConsoleEnabled(false);
    auto sink = std::make_shared<ErrorSink>();
    Engine::Debug::AddSink(sink);
    const int round = std::atoi(argv[2]);
    const bool counted = argc == 5;
    const int count = counted ? std::atoi(argv[3]) : 0;
    if (counted) {
        WaitForGate(std::atoi(argv[4]));
    }

    SqlitePrefsAdapter adapter("", argv[1]);
    if (!Report(sink->errors == 0 ? "ready\n" : "failed\n")) {
        return 3;
    }
    bool failed = false;
    adapter.WriteFailed() += [&](const AdapterWriteFailure&) { failed = true; };

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int i = 0; counted ? i < count : std::chrono::steady_clock::now() < deadline && getppid() == parent;
         ++i) {
        const std::string key = KillContent::Key(round, i);
        failed = false;
        if (KillContent::IsText(i)) {
            adapter.SetString(key, KillContent::Text(round, i), false);
        } else {
            adapter.SetInt(key, KillContent::Number(round, i), false);
        }
        if (!failed && !Report(std::to_string(i) + "\n")) {
            return 3;
        }
    }
    if (counted && !Report("done\n")) {
        return 3;
    }
    return 0;
}
