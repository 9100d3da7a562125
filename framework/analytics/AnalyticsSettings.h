#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Framework::Services::Analytics::SDK {

// The deployment's settings of the analytics client: the cipher key and initialisation vector
// of its local files, the seed from which its store derives a salt, the base addresses of the
// analytics endpoint and the time-out of an upload. None of them is built in and none is ever
// logged.
//
// Each value is the one set here (by the deployment's start-up or by a test), else the one in
// the process environment, read at every use:
//   TESSARA_ANALYTICS_KEY             32 hexadecimal digits (AES-128 key)
//   TESSARA_ANALYTICS_IV              32 hexadecimal digits (16 bytes)
//   TESSARA_ANALYTICS_SALT_SEED       any text
//   TESSARA_ANALYTICS_URL_PROD        base address of the production endpoint, ending in "/"
//   TESSARA_ANALYTICS_URL_SANDBOX     base address of the sandbox endpoint, ending in "/"
//   TESSARA_ANALYTICS_UPLOAD_TIMEOUT  seconds, a positive number (30 when unset or unusable)
// A missing key or vector leaves the files unreadable and unwritable (every attempt is logged as
// an error); the records still go out from memory. Thread-safe.
class AnalyticsSettings {
public:
    static constexpr double DefaultUploadTimeoutSeconds = 30.0;

    static std::string EncryptionKey();
    static void EncryptionKey(std::string hexKey);
    // The vector's bytes; empty when it is unset or not 32 hexadecimal digits.
    static std::vector<std::uint8_t> EncryptionIV();
    static void EncryptionIV(std::vector<std::uint8_t> bytes);

    static std::string SaltSeed();
    static void SaltSeed(std::string seed);

    static std::string AnalyticsUrlProd();
    static void AnalyticsUrlProd(std::string url);
    static std::string AnalyticsUrlSandbox();
    static void AnalyticsUrlSandbox(std::string url);

    static double UploadTimeoutSeconds();
    // A value that is not a positive finite number is not kept: the environment's value, or the
    // default, applies.
    static void UploadTimeoutSeconds(double seconds);

    // Forgets every value set here; the environment applies again.
    static void Clear();
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
