#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The analytics client's cipher settings (the key and vector of its local files, the seed of its
// store's salt), put into the client's settings before it starts. The deployment's values win
// (ServiceSettings); each one it does not give comes from the installation's own values: made on
// the first start from a cryptographic random source and kept in the data folder, in a file of
// their own that only the owner may read or write (0600), written atomically, so that the client's
// files read back at every later start. A kept file that cannot be read or is malformed is
// replaced by new values, with a warning (the client then treats its old files as unreadable,
// as on a first start). No value is ever logged.
//
// The file is not the engine's preference store: that store holds the player's game data, which
// the game shows and exports; these values must never leave the installation.
class AnalyticsCipherSettings {
public:
    static constexpr const char* FileName = "analytics_cipher.json";

    struct Values {
        std::string encryptionKey;  // 32 lower-case hexadecimal digits (16 bytes)
        std::string encryptionIV;   // 32 lower-case hexadecimal digits (16 bytes)
        std::string saltSeed;       // 32 lower-case hexadecimal digits (16 random bytes)
    };

    // Sets the client's key, vector and seed: the deployment's where it gives them, the
    // installation's own (from the data folder) for the rest.
    static void Apply();

    // The installation's own values kept in folder: read back, or made and kept when the file is
    // missing, unreadable or malformed. nullopt only when no random bytes can be had; values that
    // cannot be kept are still returned (with an error logged), for this run.
    static std::optional<Values> InstallationValues(const std::filesystem::path& folder);
};
