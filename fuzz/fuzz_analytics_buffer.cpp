// Arbitrary text into the analytics record reader, and arbitrary lines into the event buffer's
// loading. A record that reads must write back to a text that reads as the same record; a buffer
// file of any content must load without an exception, and what it loaded must be written and
// loaded again unchanged. The key and IV are random for the run.
#include <openssl/rand.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Hex.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/BufferSync.h"
#include "framework/analytics/Event.h"
#include "framework/analytics/ZVAConfig.h"
#include "framework/core/Crypto/RijndaelConverter.h"
#include "framework/core/File/EncryptedLocalReader.h"

namespace SDK = Corvane::Framework::Services::Analytics::SDK;
using Corvane::Framework::Core::Crypto::RijndaelConverter;
using Corvane::Framework::Core::File::EncryptedLocalReader;

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct World {
    std::string folder;
    std::string key;
    std::vector<std::uint8_t> iv;
    std::shared_ptr<SDK::ZVAConfig> config = std::make_shared<SDK::ZVAConfig>(true);
    std::optional<RijndaelConverter> converter;

    World() {
        std::vector<std::uint8_t> keyBytes(16);
        iv.resize(16);
        Require(RAND_bytes(keyBytes.data(), 16) == 1 && RAND_bytes(iv.data(), 16) == 1);
        key =
            Base::HexLower(std::string_view(reinterpret_cast<const char*>(keyBytes.data()), keyBytes.size()));
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-analytics-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern;
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Application::SetDataPath(folder);
        SDK::AnalyticsSettings::EncryptionKey(key);
        SDK::AnalyticsSettings::EncryptionIV(iv);
        converter.emplace(key, iv);
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// The deciphered lines of the buffer file.
std::vector<std::string> Lines(const World& world) {
    EncryptedLocalReader reader(world.folder + "/buffer", world.key, world.iv);
    std::vector<std::string> lines;
    while (std::optional<std::string> line = reader.ReadLine()) {
        lines.push_back(*line);
    }
    return lines;
}

void ReadRecord(std::string_view text) {
    try {
        const SDK::Event ev = SDK::Event::FromJson(text);
        const std::string json = ev.ToJson();
        const SDK::Event again = SDK::Event::FromJson(json);
        Require(again == ev);
        Require(again.ToJson() == json);
    } catch (const SDK::EventFormatError&) {
        // refused: not the JSON of a record
    }
}

void LoadBuffer(World& world, std::string_view text) {
    // Each line: a first byte with the low bit set enciphers the rest, so that the loading sees
    // well-formed ciphertext of arbitrary text as well as arbitrary lines.
    std::string file;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && (static_cast<unsigned char>(line[0]) & 1) != 0) {
            file += world.converter->Encrypt(line.substr(1));
        } else {
            file += line;
        }
        file.push_back('\n');
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    {
        std::ofstream out(world.folder + "/buffer", std::ios::binary | std::ios::trunc);
        out << file;
    }
    // No scene adapter: nothing is uploaded, the loading and the rewrite alone are under test.
    std::vector<std::string> first;
    {
        SDK::BufferSync buffer("buffer", world.config, nullptr);
        buffer.Persist();
        first = Lines(world);
    }
    for (const std::string& line : first) {
        ReadRecord(line);
        (void)SDK::Event::FromJson(line);  // every line written is a record
    }
    SDK::BufferSync again("buffer", world.config, nullptr);
    again.Persist();
    Require(Lines(world) == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadRecord(text);
    LoadBuffer(world, text);
    return 0;
}
