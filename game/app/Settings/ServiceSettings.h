#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The settings of the framework's services: the game's settings file among its resources
// ("Settings/ServiceSettings"), with the deployment's settings laid over it. Secrets (the consent
// API's signing secret, "HashSecretCode" of "GDPRClientService") come from the deployment alone:
// one found in the game's file is dropped with a warning. No value is ever logged.
//
// The deployment's settings are a JSON file of the same shape (objects merge member by member,
// anything else replaces), read from $TESSARA_DEPLOYMENT_SETTINGS, else
// $XDG_CONFIG_HOME/tessara/deployment.json, else $HOME/.config/tessara/deployment.json; then the
// environment variables TESSARA_APPLICATION_ID, TESSARA_HASH_SECRET_CODE, TESSARA_ANALYTICS_KEY,
// TESSARA_ANALYTICS_IV and TESSARA_ANALYTICS_SALT_SEED override those values. Read once, on first use; Reload
// reads again. Main thread only.
class ServiceSettings {
public:
    static constexpr const char* ResourcePath = "Settings/ServiceSettings";
    static constexpr const char* DeploymentFileVariable = "TESSARA_DEPLOYMENT_SETTINGS";
    static constexpr const char* ApplicationIdVariable = "TESSARA_APPLICATION_ID";
    static constexpr const char* HashSecretCodeVariable = "TESSARA_HASH_SECRET_CODE";
    static constexpr const char* ApplicationIdKey = "ApplicationId";
    static constexpr const char* SecretContext = "GDPRClientService";
    static constexpr const char* HashSecretCodeKey = "HashSecretCode";
    static constexpr const char* AnalyticsContext = "AnalyticsService";
    static constexpr const char* EncryptionKeyKey = "EncryptionKey";
    static constexpr const char* EncryptionIVKey = "EncryptionIV";
    static constexpr const char* SaltSeedKey = "SaltSeed";
    static constexpr const char* EncryptionKeyVariable = "TESSARA_ANALYTICS_KEY";
    static constexpr const char* EncryptionIVVariable = "TESSARA_ANALYTICS_IV";
    static constexpr const char* SaltSeedVariable = "TESSARA_ANALYTICS_SALT_SEED";

    // The analytics client's cipher settings as the deployment gives them (each one nullopt when
    // it gives none): the key and the vector as 32 hexadecimal digits (not checked here), the seed
    // as any text.
    struct AnalyticsCipher {
        std::optional<std::string> encryptionKey;
        std::optional<std::string> encryptionIV;
        std::optional<std::string> saltSeed;
    };

    // Where the deployment's settings come from.
    struct Deployment {
        // The file to read; nullopt: the file of the variables above. An empty path: no file.
        std::optional<std::filesystem::path> file;
        // Whether the environment variables count.
        bool environment = true;
    };

    // The merged settings (an empty object when the game's file is missing or unreadable, which
    // is logged as an error).
    static const nlohmann::ordered_json& Values();
    // A section of Values(), or null when absent or not an object.
    static const nlohmann::ordered_json* Section(const std::string& name);

    static std::string ApplicationId();
    // The consent API's signing secret; nullopt when the deployment sets none.
    static std::optional<std::string> HashSecretCode();
    static AnalyticsCipher DeployedAnalyticsCipher();

    // Tests: reads from the given deployment from now on (and reloads). Reset by a singleton reset.
    static void UseDeployment(Deployment deployment);
    static void Reload();
};
