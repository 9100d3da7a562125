/*
 * Holds the client's keys, addresses and upload time-out as process-wide values behind one mutex.
 * A value set in code wins; otherwise the getter reads an environment variable at each call, so
 * nothing from the environment is cached. Clearing forgets the values set in code and is also
 * registered as a reset.
 */
#include "framework/analytics/AnalyticsSettings.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "base/Hex.h"
#include "base/Reset.h"
#include "base/Text.h"

namespace Corvane::Framework::Services::Analytics::SDK {

namespace {

struct Values {
    // Guards each optional below; an empty optional means not set in code.
    std::mutex mutex;
    std::optional<std::string> key;
    std::optional<std::vector<std::uint8_t>> iv;
    std::optional<std::string> saltSeed;
    std::optional<std::string> urlProd;
    std::optional<std::string> urlSandbox;
    std::optional<double> uploadTimeout;
};

Values& TheValues() {
    // Built on first use, which the language makes thread-safe and independent of the order in
    // which static objects are initialized.
    static Values values;
    return values;
}

// The constant exists for its initializer, which registers the reset during static initialization.
const bool kReset = Base::RegisterReset("Analytics.AnalyticsSettings", [] { AnalyticsSettings::Clear(); });

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as an empty text, since a std::string must not be built from null.
    return value ? std::string(value) : std::string();
}

// Returns a copy made under the lock, so the caller can use it while another thread writes. The
// member pointer lets one function serve every field.
template <class T>
std::optional<T> Read(std::optional<T> Values::*member) {
    Values& v = TheValues();
    std::lock_guard lock(v.mutex);
    return v.*member;
}

template <class T>
void Write(std::optional<T> Values::*member, std::optional<T> value) {
    Values& v = TheValues();
    std::lock_guard lock(v.mutex);
    v.*member = std::move(value);
}

std::string TextSetting(std::optional<std::string> Values::*member, const char* variable) {
    if (std::optional<std::string> set = Read(member)) {
        return *set;
    }
    return FromEnvironment(variable);
}

bool UsableTimeout(double seconds) {
    // Refuses zero, negative numbers, infinities and NaN.
    return std::isfinite(seconds) && seconds > 0.0;
}

}  // namespace

std::string AnalyticsSettings::EncryptionKey() {
    return TextSetting(&Values::key, "TESSARA_ANALYTICS_KEY");
}

void AnalyticsSettings::EncryptionKey(std::string hexKey) {
    Write(&Values::key, std::optional<std::string>(std::move(hexKey)));
}

std::vector<std::uint8_t> AnalyticsSettings::EncryptionIV() {
    if (std::optional<std::vector<std::uint8_t>> set = Read(&Values::iv)) {
        return *set;
    }
    std::optional<std::string> bytes =
        Base::HexDecode(Base::TrimAscii(FromEnvironment("TESSARA_ANALYTICS_IV")));
    // Exactly 16 bytes are needed, that is 32 hex digits; 30 digits decode to 15 bytes and give an
    // empty vector, as does text that is not hex.
    if (!bytes || bytes->size() != 16) {
        return {};
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void AnalyticsSettings::EncryptionIV(std::vector<std::uint8_t> bytes) {
    Write(&Values::iv, std::optional<std::vector<std::uint8_t>>(std::move(bytes)));
}

std::string AnalyticsSettings::SaltSeed() {
    return TextSetting(&Values::saltSeed, "TESSARA_ANALYTICS_SALT_SEED");
}

void AnalyticsSettings::SaltSeed(std::string seed) {
    Write(&Values::saltSeed, std::optional<std::string>(std::move(seed)));
}

std::string AnalyticsSettings::AnalyticsUrlProd() {
    return TextSetting(&Values::urlProd, "TESSARA_ANALYTICS_URL_PROD");
}

void AnalyticsSettings::AnalyticsUrlProd(std::string url) {
    Write(&Values::urlProd, std::optional<std::string>(std::move(url)));
}

std::string AnalyticsSettings::AnalyticsUrlSandbox() {
    return TextSetting(&Values::urlSandbox, "TESSARA_ANALYTICS_URL_SANDBOX");
}

void AnalyticsSettings::AnalyticsUrlSandbox(std::string url) {
    Write(&Values::urlSandbox, std::optional<std::string>(std::move(url)));
}

double AnalyticsSettings::UploadTimeoutSeconds() {
    if (std::optional<double> set = Read(&Values::uploadTimeout)) {
        return *set;
    }
    std::optional<double> parsed =
        Base::ParseDouble(Base::TrimAscii(FromEnvironment("TESSARA_ANALYTICS_UPLOAD_TIMEOUT")));
    // A variable that holds "abc" or "-5" gives the default, while "12.5" gives 12.5.
    return parsed && UsableTimeout(*parsed) ? *parsed : DefaultUploadTimeoutSeconds;
}

void AnalyticsSettings::UploadTimeoutSeconds(double seconds) {
    // An unusable number removes the setting instead of storing it, so the getter goes back to the
    // environment and then to the default.
    Write(&Values::uploadTimeout, UsableTimeout(seconds) ? std::optional<double>(seconds) : std::nullopt);
}

void AnalyticsSettings::Clear() {
    Values& v = TheValues();
    // Write takes this same mutex, which is not recursive, so the fields are reset directly while
    // the lock is held.
    std::lock_guard lock(v.mutex);
    v.key.reset();
    v.iv.reset();
    v.saltSeed.reset();
    v.urlProd.reset();
    v.urlSandbox.reset();
    v.uploadTimeout.reset();
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
