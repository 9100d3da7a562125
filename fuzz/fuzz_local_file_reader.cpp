// Arbitrary bytes as a plain line file, with a byte-order mark or without, and with the read
// buffer's boundary placed inside them. The reader gives the lines of the format (compared with
// an independent reader), each as well-formed UTF-8, and after any number of them the rest of
// the file; the lines, written back, read back unchanged. Each run reads its file once: the
// read buffer is filled with coverage counters and comparison tracing, which makes a pass over
// a 64 KiB line cost milliseconds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "framework/core/File/LocalFileReader.h"
#include "framework/core/File/LocalFileWriter.h"
#include "fuzz/LineFiles.h"

namespace {

using Corvane::Framework::Core::File::LocalFileReader;
using Corvane::Framework::Core::File::LocalFileWriter;

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = LineFiles::ScratchFile("lines.txt");
    static const std::string copy = LineFiles::ScratchFile("copy.txt");
    const LineFiles::Layout layout = LineFiles::MakeLayout(data, size);
    LineFiles::WriteFile(path, layout.file);
    const std::vector<LineFiles::Line> expected = LineFiles::SplitLines(layout.file);

    // The lines of the format in order, as well-formed UTF-8; after the number of them that the
    // input chooses (all of them for 6 and 7), the rest of the file as it stands.
    std::vector<std::string> lines;
    for (const LineFiles::Line& line : expected) {
        lines.push_back(Base::Utf8Sanitize(line.bytes));
    }
    {
        LocalFileReader reader(path);
        const std::size_t before =
            layout.choice < 6 && layout.choice < expected.size() ? layout.choice : expected.size();
        for (std::size_t i = 0; i < before; ++i) {
            const std::optional<std::string> line = reader.ReadLine();
            Check(line == lines[i]);
            Check(Base::IsValidUtf8(*line));
        }
        const std::size_t restAt = before > 0 ? expected[before - 1].next : LineFiles::FirstLine(layout.file);
        const std::optional<std::string> rest = reader.ReadToEnd();
        if (restAt == layout.file.size()) {
            Check(!rest);
        } else {
            Check(rest == Base::Utf8Sanitize(layout.file.substr(restAt)));
        }
        Check(!reader.ReadLine());
        Check(!reader.ReadToEnd());
    }

    // Written back: one line feed after each line, and the same lines when read again. Only a
    // byte-order mark at the very start is not kept: the reader skips it as the file's mark.
    {
        LocalFileWriter writer(copy);
        std::string written;
        for (const std::string& line : lines) {
            writer.WriteLine(line);
            written += line + '\n';
        }
        writer.Close();
        Check(LineFiles::ReadFile(copy) == written);
    }
    std::vector<std::string> again;
    {
        LocalFileReader reader(copy);
        while (std::optional<std::string> line = reader.ReadLine()) {
            again.push_back(std::move(*line));
        }
    }
    if (!lines.empty() && lines[0].compare(0, LineFiles::kBom.size(), LineFiles::kBom) == 0) {
        lines[0].erase(0, LineFiles::kBom.size());
    }
    Check(again == lines);
    return 0;
}
