// What the line file fuzzers share: files in memory, the layout that turns a
// fuzz input into a file (a byte-order mark, the read buffer's boundary placed inside the input),
// and an independent reader of the line format to compare with.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace LineFiles {

// The reader fills this many bytes at a time.
constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A file of the run's own that lives in memory only, named by a path that the readers and
// writers open like any other; nothing is left behind, whichever way the run ends.
inline std::string ScratchFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::abort();
    }
}

inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::abort();
    }
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes.append(chunk, got);
    }
    std::fclose(file);
    return bytes;
}

// A fuzz input as a file. The first byte chooses the layout, the second where the read buffer's
// boundary falls in the rest, which is the file's own content:
//   bit 0: the file starts with a byte-order mark;
//   bit 1: a blank line of spaces comes first, so long that the boundary falls that many bytes
//          into the content (past the end when the content is shorter);
//   bit 2: that filler line ends with a carriage return instead of a line feed (with content
//          that starts with a line feed, the pair straddles the boundary);
//   bits 3-5: a number for the fuzzer's own use.
struct Layout {
    std::string file;
    std::string_view content;
    unsigned choice = 0;
};

inline Layout MakeLayout(const std::uint8_t* data, std::size_t size) {
    Layout layout;
    const unsigned mode = size > 0 ? data[0] : 0;
    const std::size_t shift = size > 1 ? data[1] : 0;
    const std::size_t skip = size < 2 ? size : 2;
    const std::string_view content(reinterpret_cast<const char*>(data) + skip, size - skip);
    if (mode & 1u) {
        layout.file += kBom;
    }
    if (mode & 2u) {
        const std::size_t filler = kReadBuffer - shift - layout.file.size();
        layout.file.append(filler - 1, ' ');
        layout.file += (mode & 4u) ? '\r' : '\n';
    }
    const std::size_t at = layout.file.size();
    layout.file += content;
    layout.content = std::string_view(layout.file).substr(at);
    layout.choice = (mode >> 3) & 7u;
    return layout;
}

// One line of the format: its bytes without the terminator, and where the next line starts.
struct Line {
    std::string bytes;
    std::size_t next = 0;
};

// Where the first line starts: after a leading byte-order mark.
inline std::size_t FirstLine(std::string_view file) {
    return file.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
}

// The lines as the format defines them: each ends at a line feed, a carriage return, or a
// carriage return followed by a line feed; a last line may have no terminator; nothing follows
// the last terminator.
inline std::vector<Line> SplitLines(std::string_view file) {
    // memchr rather than a loop over the bytes: this file is compiled with comparison tracing,
    // which would make a byte loop over the long filler line the slowest part of a run.
    const char* const begin = file.data();
    const char* const end = begin + file.size();
    auto next = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    std::vector<Line> lines;
    const char* at = begin + FirstLine(file);
    const char* feed = next(at, '\n');
    const char* ret = next(at, '\r');
    while (at != end) {
        if (feed < at) {
            feed = next(at, '\n');
        }
        if (ret < at) {
            ret = next(at, '\r');
        }
        const char* stop = feed < ret ? feed : ret;
        Line line;
        line.bytes.assign(at, stop);
        at = stop;
        if (at != end) {
            at += (at == ret && at + 1 != end && at[1] == '\n') ? 2 : 1;
        }
        line.next = static_cast<std::size_t>(at - begin);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace LineFiles
