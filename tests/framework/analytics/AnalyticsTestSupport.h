#pragma once

// Shared by the analytics client's tests: a data folder of the test's own, the client's cipher
// settings made up afresh for each test (nothing here is a real key), a clock that the test sets,
// the engine log captured, and the enciphered line files read and written directly.

#include <gtest/gtest.h>
#include <openssl/rand.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Hex.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/ISystemInfo.h"
#include "framework/core/Crypto/RijndaelConverter.h"
#include "framework/core/File/EncryptedLocalReader.h"
#include "framework/core/Logging/Logger.h"
#include "tests/support/TestSupport.h"

namespace AnalyticsTest {

namespace SDK = Corvane::Framework::Services::Analytics::SDK;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;

inline std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return bytes;
}

inline std::string HexOf(const std::vector<std::uint8_t>& bytes) {
    return Base::HexLower(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline std::string RandomHex(std::size_t n) {
    return HexOf(RandomBytes(n));
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A device that tells a fixed model and system.
class FixedSystemInfo final : public SDK::ISystemInfo {
public:
    FixedSystemInfo(std::string model, std::string system)
        : model_(std::move(model)), system_(std::move(system)) {}
    std::string DeviceModel() const override { return model_; }
    std::string OperatingSystem() const override { return system_; }

private:
    std::string model_;
    std::string system_;
};

class AnalyticsFixture : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        Engine::Application::SetDataPath(dir.Path().string());
        key = RandomHex(16);
        iv = RandomBytes(16);
        SDK::AnalyticsSettings::EncryptionKey(key);
        SDK::AnalyticsSettings::EncryptionIV(iv);
        SDK::AnalyticsSettings::SaltSeed("seed-" + RandomHex(8));
    }
    void TearDown() override {
        capture.reset();
        SingletonTest::TearDown();
    }

    Engine::CapturingLogSink& Log() { return capture->Sink(); }
    bool Logged(Engine::LogType type, std::string_view text) { return capture->Sink().Contains(type, text); }

    // The clock reads the given second (UTC) from now on, until SetClock is called again.
    void SetClock(std::int64_t seconds) {
        clockSeconds = seconds;
        Base::Clock::SetOverride([this] { return clockSeconds * 1000 + 250; });
    }

    std::string DataFile(const std::string& name) const { return dir.File(name); }

    // The deciphered lines of a file in the client's format.
    std::vector<std::string> ReadLines(const std::string& path) const {
        Corvane::Framework::Core::File::EncryptedLocalReader reader(path, key, iv);
        std::vector<std::string> lines;
        while (std::optional<std::string> line = reader.ReadLine()) {
            lines.push_back(*line);
        }
        return lines;
    }
    // The enciphered line of a text.
    std::string Encipher(std::string_view text) const {
        Corvane::Framework::Core::Crypto::RijndaelConverter converter(key, iv);
        return converter.Encrypt(text);
    }
    void WriteLines(const std::string& path, const std::vector<std::string>& plain) const {
        std::string content;
        for (const std::string& line : plain) {
            content += Encipher(line) + "\n";
        }
        Spit(path, content);
    }

    TestSupport::TempDir dir;
    std::optional<Engine::ScopedLogCapture> capture;
    std::string key;
    std::vector<std::uint8_t> iv;
    std::int64_t clockSeconds = 0;
};

}  // namespace AnalyticsTest
