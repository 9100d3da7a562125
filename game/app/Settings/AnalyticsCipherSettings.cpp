/*
 * Chooses the key, vector and seed for the analytics client's files and hands them over in one go.
 * Apply takes what the deployment gives and asks InstallationValues for the gaps; that reads the
 * kept JSON file or makes new random values and writes them. The values travel as hexadecimal text
 * throughout, and only the vector is turned into bytes, at the hand-over. The file must stay the
 * same between starts, because files written under other values do not read back.
 */
#include "game/app/Settings/AnalyticsCipherSettings.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Hex.h"
#include "base/ScopeGuard.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "game/app/Settings/ServiceSettings.h"

namespace {

using Json = nlohmann::ordered_json;
using Corvane::Framework::Services::Analytics::SDK::AnalyticsSettings;

// Size in bytes of the key, the vector and a seed made here; as hexadecimal text each takes 32
// digits.
constexpr std::size_t kBytes = 16;

// The bytes of 32 hexadecimal digits; nullopt for anything else.
std::optional<std::string> SixteenBytes(const std::string& hex) {
    std::optional<std::string> bytes = Base::HexDecode(hex);
    return bytes && bytes->size() == kBytes ? bytes : std::nullopt;
}

// RAND_bytes reports success with 1 only. On any other result the buffer may hold no random data,
// so nothing is made from it.
std::optional<std::string> RandomHex() {
    unsigned char bytes[kBytes];
    if (RAND_bytes(bytes, static_cast<int>(sizeof bytes)) != 1) {
        return std::nullopt;
    }
    return Base::HexLower(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// All three or none: one failed draw gives nullopt, so a partly filled set is never kept.
std::optional<AnalyticsCipherSettings::Values> MakeValues() {
    std::optional<std::string> key = RandomHex();
    std::optional<std::string> iv = RandomHex();
    std::optional<std::string> seed = RandomHex();
    if (!key || !iv || !seed) {
        return std::nullopt;
    }
    return AnalyticsCipherSettings::Values{*key, *iv, *seed};
}

// Missing is the ordinary first start and passes without a message. Unusable means that something
// is there which cannot be used, and the caller warns before replacing it.
enum class Kept { Missing, Unusable, Read };

// The values of the kept file, when it is there and whole.
Kept ReadKept(const std::filesystem::path& file, AnalyticsCipherSettings::Values& values) {
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link at this path counts as Unusable
    // instead of being read through. The type is tested before ec because ec may also be set for a
    // file that is merely absent.
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return Kept::Missing;
    }
    if (ec || status.type() != std::filesystem::file_type::regular) {
        return Kept::Unusable;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Kept::Unusable;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Kept::Unusable;
    }
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception. That value is no object, so the next test covers broken text as well as JSON of
    // another kind.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object()) {
        return Kept::Unusable;
    }
    const auto text_of = [&json](const char* key) -> std::optional<std::string> {
        auto it = json.find(key);
        return it != json.end() && it->is_string() ? std::optional<std::string>(it->get<std::string>())
                                                   : std::nullopt;
    };
    std::optional<std::string> key = text_of(ServiceSettings::EncryptionKeyKey);
    std::optional<std::string> iv = text_of(ServiceSettings::EncryptionIVKey);
    std::optional<std::string> seed = text_of(ServiceSettings::SaltSeedKey);
    // One bad entry rejects the whole file, and all three values are then made anew. The output is
    // assigned only after this test, so a failed read leaves it unchanged.
    if (!key || !SixteenBytes(*key) || !iv || !SixteenBytes(*iv) || !seed || seed->empty()) {
        return Kept::Unusable;
    }
    values = AnalyticsCipherSettings::Values{*key, *iv, *seed};
    return Kept::Read;
}

// write may take fewer bytes than it was offered, so the loop drops the written part and goes on
// with the rest. An interrupted call is repeated; a result of 0 counts as failure, which keeps the
// loop from spinning.
[[nodiscard]] bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the values to file in one step: a new temporary beside it, owner-only from its
// creation, synced, then renamed over the file. On failure the file is as it was and the reason
// is in error.
[[nodiscard]] bool Keep(const std::filesystem::path& file, const AnalyticsCipherSettings::Values& values,
                        std::string& error) {
    std::error_code ec;
    // The result is not checked here: if the folder is still absent, opening the temporary fails
    // and supplies the error text.
    std::filesystem::create_directories(file.parent_path(), ec);
    Json json = Json::object();
    json[ServiceSettings::EncryptionKeyKey] = values.encryptionKey;
    json[ServiceSettings::EncryptionIVKey] = values.encryptionIV;
    json[ServiceSettings::SaltSeedKey] = values.saltSeed;
    const std::string content = json.dump(2) + "\n";

    // The name ends in the first 8 random digits, or in "0" when there are none. O_EXCL makes open
    // fail on a name already taken, so another file is never overwritten. The temporary lies in
    // the target's folder because rename cannot cross file systems.
    std::optional<std::string> suffix = RandomHex();
    const std::filesystem::path temp = file.string() + ".tmp." + suffix.value_or("0").substr(0, 8);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Set up only after open has succeeded, so the guard removes nothing but a file created by
    // this call.
    bool removeTemp = true;
    Base::ScopeGuard cleanUp([&] {
        if (removeTemp) {
            (void)::unlink(temp.c_str());  // best effort: the temporary only wastes a name
        }
    });
    // The content must reach the disk before the rename; otherwise a crash could leave the final
    // name on an incomplete file. errno is saved at once because close may change it.
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    // close stands first in the condition so that the descriptor is released on both paths. Its
    // own failure counts too, while an earlier write error takes precedence in the message.
    if (::close(fd) != 0 || !written) {
        error = std::strerror(written ? errno : writeErrno);
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // The temporary name is gone after the rename, so the guard has nothing left to remove.
    removeTemp = false;
    // The new name survives a crash once the folder is synced; the content is in place either way.
    const int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);  // a folder that cannot sync leaves only the rename unflushed
        ::close(dir);
    }
    return true;
}

std::vector<std::uint8_t> Bytes(const std::string& hex) {
    const std::optional<std::string> bytes = SixteenBytes(hex);
    return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>();
}

}  // namespace

std::optional<AnalyticsCipherSettings::Values> AnalyticsCipherSettings::InstallationValues(
    const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FileName;
    Values values;
    const Kept kept = ReadKept(file, values);
    if (kept == Kept::Read) {
        return values;
    }
    if (kept == Kept::Unusable) {
        Engine::Debug::LogWarning("The analytics cipher file " + file.string() +
                                  " is unreadable or malformed; new values replace it, and the analytics "
                                  "client's earlier files cannot be read");
    }
    std::optional<Values> made = MakeValues();
    if (!made) {
        Engine::Debug::LogError(
            "No random bytes for the analytics client's cipher settings; its files are not "
            "written");
        return std::nullopt;
    }
    if (std::string error; !Keep(file, *made, error)) {
        Engine::Debug::LogError("The analytics cipher file " + file.string() + " cannot be written (" +
                                error + "); the analytics client's files will not read back after this run");
    }
    return made;
}

void AnalyticsCipherSettings::Apply() {
    const ServiceSettings::AnalyticsCipher deployed = ServiceSettings::DeployedAnalyticsCipher();
    // A deployed key or vector that is no 16 bytes would only make every file operation fail.
    const auto usable = [](const std::optional<std::string>& hex,
                           const char* key) -> std::optional<std::string> {
        if (!hex) {
            return std::nullopt;
        }
        // An ill-formed value counts as not given, and the installation's own takes its place. The
        // log names the setting, not its content.
        if (!SixteenBytes(*hex)) {
            Engine::Debug::LogError(std::string("The deployment setting ") +
                                    ServiceSettings::AnalyticsContext + "/" + key +
                                    " is not 32 hexadecimal digits; it is not used");
            return std::nullopt;
        }
        return hex;
    };
    std::optional<std::string> key = usable(deployed.encryptionKey, ServiceSettings::EncryptionKeyKey);
    std::optional<std::string> iv = usable(deployed.encryptionIV, ServiceSettings::EncryptionIVKey);
    std::optional<std::string> seed = deployed.saltSeed;
    // When the deployment gives all three, the installation's file is neither read nor created.
    if (!key || !iv || !seed) {
        std::optional<Values> own =
            InstallationValues(std::filesystem::path(Engine::Application::persistentDataPath()));
        // Nothing has been set at this point, so the client's settings receive a full set or are
        // left untouched.
        if (!own) {
            return;
        }
        if (key || iv || seed) {
            Engine::Debug::LogWarning(
                "The deployment's settings give only part of the analytics client's cipher settings; the "
                "installation's own values are used for the rest");
        } else {
            Engine::Debug::Log(
                "The analytics client's files are enciphered with this installation's own values");
        }
        // value_or keeps a deployed value and fills only the gaps: with just the key deployed, the
        // vector and seed come from the installation's file.
        key = key.value_or(own->encryptionKey);
        iv = iv.value_or(own->encryptionIV);
        seed = seed.value_or(own->saltSeed);
    }
    AnalyticsSettings::EncryptionKey(*key);
    AnalyticsSettings::EncryptionIV(Bytes(*iv));
    AnalyticsSettings::SaltSeed(*seed);
}
