/*
 * Merges the game's settings asset with the deployment's file and the environment variables, on
 * the first read. Every getter goes through Values(), which runs Load when nothing is loaded yet;
 * the result stays in the one State behind S(). Load lifts the secrets out of both JSON sources
 * before merging, so they reach callers through HashSecretCode and DeployedAnalyticsCipher, not
 * through Values(). Later layers win: game, deployment file, environment. UseDeployment and Reload
 * only clear what was loaded, and the next read loads again.
 */
#include "game/app/Settings/ServiceSettings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/Reset.h"
#include "engine/DataAsset.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

struct State {
    ServiceSettings::Deployment deployment;
    // Empty until Load has run to its end; Values() takes that as the sign that loading is still
    // due.
    std::optional<Json> values;
    std::optional<std::string> hashSecretCode;
    ServiceSettings::AnalyticsCipher analyticsCipher;
};

// The secrets: where each one is in the settings and which variable overrides it.
struct SecretEntry {
    const char* section;
    const char* key;
    const char* variable;
    // Each row of kSecrets sets one of these two member pointers and leaves the other null; Slot
    // relies on it.
    std::optional<std::string> State::*value = nullptr;
    std::optional<std::string> ServiceSettings::AnalyticsCipher::*cipher = nullptr;
};

constexpr SecretEntry kSecrets[] = {
    {ServiceSettings::SecretContext, ServiceSettings::HashSecretCodeKey,
     ServiceSettings::HashSecretCodeVariable, &State::hashSecretCode, nullptr},
    {ServiceSettings::AnalyticsContext, ServiceSettings::EncryptionKeyKey,
     ServiceSettings::EncryptionKeyVariable, nullptr, &ServiceSettings::AnalyticsCipher::encryptionKey},
    {ServiceSettings::AnalyticsContext, ServiceSettings::EncryptionIVKey,
     ServiceSettings::EncryptionIVVariable, nullptr, &ServiceSettings::AnalyticsCipher::encryptionIV},
    {ServiceSettings::AnalyticsContext, ServiceSettings::SaltSeedKey, ServiceSettings::SaltSeedVariable,
     nullptr, &ServiceSettings::AnalyticsCipher::saltSeed},
};

std::optional<std::string>& Slot(State& s, const SecretEntry& entry) {
    return entry.value ? s.*(entry.value) : s.analyticsCipher.*(entry.cipher);
}

State& S() {
    static State state;
    // Registered once, on the first call. The reset replaces the whole State, so a deployment
    // given to UseDeployment is forgotten too.
    static const bool reset = Base::RegisterReset("ServiceSettings", [] { state = State{}; });
    (void)reset;
    return state;
}

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty text counts as unset, so it cannot blank out a value from the
    // file.
    if (!value || !*value) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::filesystem::path> DeploymentFile(const ServiceSettings::Deployment& deployment) {
    if (deployment.file) {
        // An empty path ends the search here: the variables and the home folders below are not
        // tried.
        return deployment.file->empty() ? std::nullopt : deployment.file;
    }
    if (auto path = Environment(ServiceSettings::DeploymentFileVariable)) {
        return std::filesystem::path(*path);
    }
    // A relative XDG_CONFIG_HOME is passed over and HOME is tried next.
    if (auto config = Environment("XDG_CONFIG_HOME");
        config && std::filesystem::path(*config).is_absolute()) {
        return std::filesystem::path(*config) / "tessara" / "deployment.json";
    }
    if (auto home = Environment("HOME")) {
        return std::filesystem::path(*home) / ".config" / "tessara" / "deployment.json";
    }
    return std::nullopt;
}

// The deployment file's object; an empty one when there is no file. A file that is there but is
// no JSON object is reported by its path only.
Json ReadDeploymentFile(const std::optional<std::filesystem::path>& file) {
    std::error_code ec;
    // The error code keeps the check from throwing; a path that is missing or is a folder counts
    // as no file, without a report.
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        return Json::object();
    }
    std::ifstream in(*file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, bad JSON comes back as a discarded value. A read error is turned
    // into the same value, and a file that cannot be opened gives an empty text, which is
    // discarded as well.
    Json parsed = in.bad() ? Json(Json::value_t::discarded) : Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Engine::Debug::LogError("The deployment settings " + file->string() +
                                " are not a JSON object; they are not used");
        return Json::object();
    }
    return parsed;
}

// Lays overlay over base: objects member by member, anything else replaced.
void Merge(Json& base, const Json& overlay) {
    // Laying {"A": {"x": 5}} over {"A": {"x": 1, "y": 2}} gives {"A": {"x": 5, "y": 2}}. Arrays
    // are replaced whole, and a null in the overlay is stored as null, not taken as a removal.
    for (const auto& [key, value] : overlay.items()) {
        auto it = base.find(key);
        if (it != base.end() && it->is_object() && value.is_object()) {
            Merge(*it, value);
        } else {
            base[key] = value;
        }
    }
}

// Takes a secret out of settings: whether it was there at all, and its text when it is one.
[[nodiscard]] bool TakeSecret(Json& settings, const SecretEntry& entry, std::optional<std::string>& text) {
    // Cleared first, so a secret that is absent or not a string leaves no earlier value behind.
    text.reset();
    auto section = settings.find(entry.section);
    if (section == settings.end() || !section->is_object()) {
        return false;
    }
    auto secret = section->find(entry.key);
    if (secret == section->end()) {
        return false;
    }
    if (secret->is_string()) {
        text = secret->get<std::string>();
    }
    // Erased even when it is not a string, so that no form of it reaches the merged settings. The
    // text is copied out before this, since erasing ends the iterator.
    section->erase(secret);
    return true;
}

void Load() {
    State& s = S();
    Json game = Json::object();
    if (std::shared_ptr<const Engine::DataAsset> asset =
            Engine::Resources::LoadData(ServiceSettings::ResourcePath)) {
        if (asset->data().is_object()) {
            game = asset->data();
        } else {
            Engine::Debug::LogError(std::string("The service settings ") + ServiceSettings::ResourcePath +
                                    " are not a JSON object; the services start without them");
        }
    } else {
        Engine::Debug::LogError(std::string("The service settings ") + ServiceSettings::ResourcePath +
                                " were not found; the services start without them");
    }
    // Must come before the merge: whatever is left in game ends up in Values().
    for (const SecretEntry& entry : kSecrets) {
        std::optional<std::string> ignored;
        if (TakeSecret(game, entry, ignored)) {
            Engine::Debug::LogWarning(
                std::string("The game's service settings hold ") + entry.section + "/" + entry.key +
                "; a secret is taken from the deployment's settings only, so it is ignored");
        }
    }

    Json deployment = ReadDeploymentFile(DeploymentFile(s.deployment));
    for (const SecretEntry& entry : kSecrets) {
        (void)TakeSecret(deployment, entry, Slot(s, entry));  // whether it was there does not matter here
    }
    Merge(game, deployment);
    // Comes after the file has filled the slots and the merge is done, so that the environment
    // wins over both.
    if (s.deployment.environment) {
        if (auto id = Environment(ServiceSettings::ApplicationIdVariable)) {
            game[ServiceSettings::ApplicationIdKey] = *id;
        }
        for (const SecretEntry& entry : kSecrets) {
            if (auto secret = Environment(entry.variable)) {
                Slot(s, entry) = *secret;
            }
        }
    }
    // Stored last: if anything above throws, values stays empty and the next read starts over.
    s.values = std::move(game);
}

}  // namespace

// The reference holds until the next Reload, UseDeployment or reset, which destroy the object it
// refers to.
const nlohmann::ordered_json& ServiceSettings::Values() {
    State& s = S();
    if (!s.values) {
        Load();
    }
    return *s.values;
}

// The pointer leads into the merged settings and ends with them, as the reference from Values()
// does.
const nlohmann::ordered_json* ServiceSettings::Section(const std::string& name) {
    const Json& values = Values();
    auto it = values.find(name);
    return it != values.end() && it->is_object() ? &*it : nullptr;
}

// Empty when the id is missing or is not a string.
std::string ServiceSettings::ApplicationId() {
    const Json& values = Values();
    auto it = values.find(ApplicationIdKey);
    return it != values.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> ServiceSettings::HashSecretCode() {
    (void)Values();
    return S().hashSecretCode;
}

ServiceSettings::AnalyticsCipher ServiceSettings::DeployedAnalyticsCipher() {
    (void)Values();
    return S().analyticsCipher;
}

void ServiceSettings::UseDeployment(Deployment deployment) {
    S().deployment = std::move(deployment);
    Reload();
}

// Keeps the chosen deployment; no source is read until the next getter call.
void ServiceSettings::Reload() {
    S().values.reset();
    S().hashSecretCode.reset();
    S().analyticsCipher = AnalyticsCipher{};
}
