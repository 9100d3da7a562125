#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Starting the writer program (helper/SqlitePrefsWriter.cpp) as a child process and reading what it
// reports.
namespace WriterProcess {

inline std::filesystem::path Program() {
    if (const char* dir = std::getenv("TESSARA_TEST_BIN_DIR"); dir && *dir) {
        return std::filesystem::path(dir) / "tessara_storage_sqlite_prefs_writer";
    }
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() /
           "tessara_storage_sqlite_prefs_writer";
}

// A started writer: its process and the read end of its standard output.
struct Writer {
    pid_t pid = -1;
    int out = -1;
};

// Starts the program with the arguments; the descriptors of closeInChild are closed in the child
// (such as the write end of a pipe the child waits on).
inline Writer Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::vector<int>& closeInChild = {}) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        for (int fd : closeInChild) {
            ::close(fd);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (pid < 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    return Writer{pid, pipeEnds[0]};
}

// Reads whole lines from the descriptor until one is found (stop after it) or the end is reached.
inline std::vector<std::string> ReadLines(int fd, std::string& pending, bool untilFirst) {
    std::vector<std::string> lines;
    char buf[4096];
    for (;;) {
        std::size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            lines.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            if (untilFirst) {
                return lines;
            }
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return lines;
        }
        pending.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace WriterProcess
