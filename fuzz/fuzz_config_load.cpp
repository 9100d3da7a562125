// Arbitrary text as a configuration file, loaded through ConfigManager::LoadFile from a resource
// folder of its own into fresh contexts. Nothing escapes; a text is loaded whole or not at all:
// afterwards the registry holds either no id or exactly the text's ids in the text's order, and
// each registered id reads back through GetConfigEntity as the entity carrying that id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/rules/Config/ConfigManager.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessara-fuzz-config-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::filesystem::create_directories(std::filesystem::path(pattern) / "Data");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(Folder() / "Data" / "Input.json", std::ios::binary | std::ios::trunc);
        out << text;
    }
    Engine::Resources::SetFolder(Folder());
    Contexts::sharedInstance(nullptr);

    ConfigManager::LoadFile("Data/Input");

    ConfigContext& config = Contexts::sharedInstance().config();
    std::vector<std::string> registered;
    if (config.hasConfig()) {
        for (const auto& [id, ref] : config.config().entities) {
            registered.push_back(id);
        }
    }
    if (registered.empty()) {
        return 0;
    }
    // Something loaded: the text is an object of objects, and every one of its ids is there.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    Check(!parsed.is_discarded() && parsed.is_object());
    std::vector<std::string> ids;
    for (const auto& [id, components] : parsed.items()) {
        Check(components.is_object());
        ids.push_back(id);
    }
    Check(ids == registered);
    for (const std::string& id : ids) {
        Check(ConfigManager::IsConfigEntityLoaded(id));
        const ConfigEntity* entity = ConfigManager::GetConfigEntity(id);
        Check(entity != nullptr && entity->hasId() && entity->id().value == id);
    }
    return 0;
}
