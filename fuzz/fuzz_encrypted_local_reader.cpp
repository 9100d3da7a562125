// Arbitrary bytes as an encrypted line file, laid out like the plain one (byte-order mark, the
// read buffer's boundary inside the bytes): each record the reader gives is what the line of the
// format decrypts to, and a line that does not decrypt is raised, never skipped. And the bytes,
// cut into records at their line feeds, written encrypted and read back: every record comes back
// as its text, a blank one as an empty record. The key and IV are random for the run.
#include <openssl/rand.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Hex.h"
#include "base/Utf8.h"
#include "framework/core/Crypto/CryptoError.h"
#include "framework/core/Crypto/RijndaelConverter.h"
#include "framework/core/File/EncryptedLocalReader.h"
#include "framework/core/File/EncryptedLocalWriter.h"
#include "fuzz/LineFiles.h"

namespace {

using Corvane::Framework::Core::Crypto::CryptoError;
using Corvane::Framework::Core::Crypto::RijndaelConverter;
using Corvane::Framework::Core::File::EncryptedLocalReader;
using Corvane::Framework::Core::File::EncryptedLocalWriter;

constexpr std::size_t kMostRecords = 64;

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    Check(RAND_bytes(bytes.data(), static_cast<int>(n)) == 1);
    return bytes;
}

struct Secrets {
    std::string key;
    std::vector<std::uint8_t> iv;
};

const Secrets& RunSecrets() {
    static const Secrets secrets = [] {
        const std::vector<std::uint8_t> key = RandomBytes(RijndaelConverter::KeySize);
        return Secrets{
            Base::HexLower(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())),
            RandomBytes(RijndaelConverter::BlockSize)};
    }();
    return secrets;
}

bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

// What a line decrypts to, or nullopt when it is refused.
std::optional<std::string> Decrypted(RijndaelConverter& converter, const std::string& line) {
    try {
        return converter.Decrypt(line);
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = LineFiles::ScratchFile("records.txt");
    static const std::string copy = LineFiles::ScratchFile("written.txt");
    const Secrets& secrets = RunSecrets();
    static RijndaelConverter converter(secrets.key, secrets.iv);

    // The bytes as a file of records.
    const LineFiles::Layout layout = LineFiles::MakeLayout(data, size);
    LineFiles::WriteFile(path, layout.file);
    {
        EncryptedLocalReader reader(path, secrets.key, secrets.iv);
        bool refused = false;
        for (const LineFiles::Line& line : LineFiles::SplitLines(layout.file)) {
            const std::optional<std::string> expected = Decrypted(converter, line.bytes);
            try {
                Check(reader.ReadLine() == expected);
            } catch (const CryptoError&) {
                Check(!expected);
                refused = true;
                break;
            }
            Check(expected.has_value());
            Check(Base::IsValidUtf8(*expected));
        }
        if (!refused) {
            Check(!reader.ReadLine());
        }
    }

    // The bytes cut into records, written and read back.
    std::vector<std::string> records;
    for (std::string_view rest = layout.content; !rest.empty() && records.size() < kMostRecords;) {
        const std::size_t end = rest.find('\n');
        records.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    {
        EncryptedLocalWriter writer(copy, secrets.key, secrets.iv);
        for (const std::string& record : records) {
            writer.WriteLine(record);
        }
    }
    std::string whole;
    {
        EncryptedLocalReader reader(copy, secrets.key, secrets.iv);
        for (const std::string& record : records) {
            const std::string expected = Blank(record) ? std::string() : Base::Utf8Sanitize(record);
            Check(reader.ReadLine() == expected);
            whole += expected + '\n';
        }
        Check(!reader.ReadLine());
    }
    while (!whole.empty() && whole.back() == '\n') {
        whole.pop_back();
    }
    EncryptedLocalReader reader(copy, secrets.key, secrets.iv);
    const std::optional<std::string> all = reader.ReadToEnd();
    Check(records.empty() ? !all : all == whole);
    return 0;
}
