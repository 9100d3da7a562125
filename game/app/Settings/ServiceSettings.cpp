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
    std::optional<Json> values;
    std::optional<std::string> hashSecretCode;
};

State& S() {
    static State state;
    static const bool reset = Base::RegisterReset("ServiceSettings", [] { state = State{}; });
    (void)reset;
    return state;
}

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::filesystem::path> DeploymentFile(const ServiceSettings::Deployment& deployment) {
    if (deployment.file) {
        return deployment.file->empty() ? std::nullopt : deployment.file;
    }
    if (auto path = Environment(ServiceSettings::DeploymentFileVariable)) {
        return std::filesystem::path(*path);
    }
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
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        return Json::object();
    }
    std::ifstream in(*file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    for (const auto& [key, value] : overlay.items()) {
        auto it = base.find(key);
        if (it != base.end() && it->is_object() && value.is_object()) {
            Merge(*it, value);
        } else {
            base[key] = value;
        }
    }
}

// Takes the secret out of settings, when it is there as text.
std::optional<std::string> TakeSecret(Json& settings) {
    auto section = settings.find(ServiceSettings::SecretContext);
    if (section == settings.end() || !section->is_object()) {
        return std::nullopt;
    }
    auto secret = section->find(ServiceSettings::HashSecretCodeKey);
    if (secret == section->end()) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (secret->is_string()) {
        text = secret->get<std::string>();
    }
    section->erase(secret);
    return text;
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
    if (TakeSecret(game)) {
        Engine::Debug::LogWarning(
            std::string("The game's service settings hold ") + ServiceSettings::SecretContext + "/" +
            ServiceSettings::HashSecretCodeKey +
            "; a secret is taken from the deployment's settings only, so it is ignored");
    }

    Json deployment = ReadDeploymentFile(DeploymentFile(s.deployment));
    s.hashSecretCode = TakeSecret(deployment);
    Merge(game, deployment);
    if (s.deployment.environment) {
        if (auto id = Environment(ServiceSettings::ApplicationIdVariable)) {
            game[ServiceSettings::ApplicationIdKey] = *id;
        }
        if (auto secret = Environment(ServiceSettings::HashSecretCodeVariable)) {
            s.hashSecretCode = *secret;
        }
    }
    s.values = std::move(game);
}

}  // namespace

const nlohmann::ordered_json& ServiceSettings::Values() {
    State& s = S();
    if (!s.values) {
        Load();
    }
    return *s.values;
}

const nlohmann::ordered_json* ServiceSettings::Section(const std::string& name) {
    const Json& values = Values();
    auto it = values.find(name);
    return it != values.end() && it->is_object() ? &*it : nullptr;
}

std::string ServiceSettings::ApplicationId() {
    const Json& values = Values();
    auto it = values.find(ApplicationIdKey);
    return it != values.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> ServiceSettings::HashSecretCode() {
    (void)Values();
    return S().hashSecretCode;
}

void ServiceSettings::UseDeployment(Deployment deployment) {
    S().deployment = std::move(deployment);
    Reload();
}

void ServiceSettings::Reload() {
    S().values.reset();
    S().hashSecretCode.reset();
}
