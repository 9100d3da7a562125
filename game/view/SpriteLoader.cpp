/*
 * Turns sprite-table assets into loaders and answers sprite addresses from them. GetSprite splits
 * an address and asks Instance for the loader, which reads the asset on the first request and
 * returns the stored result afterwards. FromAsset fills the two arrays of the serializable
 * dictionary, then has it build the map that Get, Add and GetPathList work on. The parsing helpers
 * report bad data by throwing, and FromAsset turns that into one error line and no loader.
 */
#include "game/view/SpriteLoader.h"

#include <map>
#include <stdexcept>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

using SpritePtr = SpriteLoader::SpritePtr;
using Json = nlohmann::ordered_json;

// The map owns the loaders, so a pointer handed out by Instance dangles once the reset has cleared
// the map.
std::map<std::string, std::unique_ptr<SpriteLoader>, std::less<>>& Instances() {
    static std::map<std::string, std::unique_ptr<SpriteLoader>, std::less<>> instances;
    // Initialised once, after the map exists; the map is static, so the lambda can use it without
    // a capture.
    static const bool reset = Base::RegisterReset("SpriteLoader", [] { instances.clear(); });
    (void)reset;  // registered once; the flag itself is not needed
    return instances;
}

// A missing member gives the fallback, but one that is present must be a JSON integer: 100 passes,
// while 100.0 and null throw.
int IntMember(const Json& j, const char* name, int fallback) {
    auto it = j.find(name);
    if (it == j.end()) {
        return fallback;
    }
    if (!it->is_number_integer()) {
        throw std::invalid_argument(std::string("\"") + name + "\" is not a whole number");
    }
    return it->get<int>();
}

// Whole numbers are accepted as well as fractions, so 18 and 18.5 are both valid.
float FloatMember(const Json& j, const char* name, float fallback) {
    auto it = j.find(name);
    if (it == j.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        throw std::invalid_argument(std::string("\"") + name + "\" is not a number");
    }
    return it->get<float>();
}

// One sprite of a table; none for a JSON null.
SpritePtr ReadSprite(const std::string& name, const Json& j) {
    if (j.is_null()) {
        return nullptr;
    }
    if (!j.is_object()) {
        throw std::invalid_argument("sprite \"" + name + "\" is not an object");
    }
    // An image wins over a shape: when both are present, the shape members are not read.
    if (auto image = j.find("image"); image != j.end()) {
        if (!image->is_string()) {
            throw std::invalid_argument("sprite \"" + name + "\": \"image\" is not a text");
        }
        SpritePtr sprite = Engine::Resources::LoadSprite(image->get<std::string>());
        if (!sprite) {
            throw std::invalid_argument("sprite \"" + name + "\": no picture \"" + image->get<std::string>() +
                                        "\"");
        }
        return sprite;
    }
    const std::string shape = j.value("shape", std::string());
    const float ppu = FloatMember(j, "pixelsPerUnit", Engine::Sprite::kDefaultPixelsPerUnit);
    SpritePtr sprite;
    if (shape == "Solid") {
        const int size = IntMember(j, "size", 0);
        // "size" stands in for a missing side: size 64 with width 100 gives 100 by 64, and with
        // none of the three both sides are 0.
        sprite = Engine::Sprite::Solid(name, IntMember(j, "width", size), IntMember(j, "height", size), ppu);
    } else if (shape == "RoundedSquare") {
        sprite = Engine::Sprite::RoundedSquare(name, IntMember(j, "size", 0),
                                               FloatMember(j, "cornerRadius", 0.0f), ppu);
    } else if (shape == "Circle") {
        sprite = Engine::Sprite::Circle(name, IntMember(j, "size", 0), ppu);
    } else {
        throw std::invalid_argument("sprite \"" + name + "\" has no known \"shape\" and no \"image\"");
    }
    // A null from the shape makers becomes an error here, so a null sprite in a loaded table comes
    // from a JSON null and not from a failed shape.
    if (!sprite) {
        throw std::invalid_argument("sprite \"" + name + "\" has no valid size");
    }
    return sprite;
}

}  // namespace

SpriteLoader::SpriteLoader() : stringSprite(StringSpriteDictionary::New<StringSpriteDictionary>()) {}

SpritePtr SpriteLoader::GetSprite(std::string_view path) {
    const std::size_t at = path.find('@');
    if (at == std::string_view::npos) {
        return nullptr;
    }
    // For "Board@tile@2" the loader id is "Board", the rest is "tile@2" and the name is "tile";
    // without a second '@' the name is the whole rest.
    const std::string loaderId(path.substr(0, at));
    std::string_view rest = path.substr(at + 1);
    const std::string name(rest.substr(0, rest.find('@')));
    SpriteLoader* loader = Instance(loaderId);
    return loader ? loader->Get(name) : nullptr;
}

SpriteLoader* SpriteLoader::Instance(const std::string& id) {
    auto& instances = Instances();
    auto it = instances.find(id);
    if (it == instances.end()) {
        // Stays null when the asset is missing or cannot be read, and is stored all the same: the
        // entry itself marks the id as tried.
        std::unique_ptr<SpriteLoader> loaded;
        if (auto asset = Engine::Resources::LoadData(std::string(kResourceFolder) + id)) {
            loaded = FromAsset(*asset);
        }
        it = instances.emplace(id, std::move(loaded)).first;
    }
    return it->second.get();
}

std::unique_ptr<SpriteLoader> SpriteLoader::FromAsset(const Engine::DataAsset& asset) {
    try {
        const Json& data = asset.data();
        if (!data.is_object()) {
            throw std::invalid_argument("the asset is not an object");
        }
        auto loader = std::make_unique<SpriteLoader>();
        loader->id = data.value("id", std::string());
        loader->path = data.value("path", std::string());
        // Missing members are replaced by empty ones, so an asset without "stringSprite" gives an
        // empty loader and not an error.
        const Json table = data.value("stringSprite", Json::object());
        const Json keys = table.value("keys", Json::array());
        const Json values = table.value("values", Json::array());
        // The loop below and OnAfterDeserialize both index the values by the position of the key,
        // without a check of their own.
        if (!keys.is_array() || !values.is_array() || keys.size() != values.size()) {
            throw std::invalid_argument("\"keys\" and \"values\" are not two arrays of the same length");
        }
        StringSpriteDictionary& dict = loader->stringSprite;
        dict.keys.emplace();
        dict.values.emplace();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i].is_string()) {
                throw std::invalid_argument("key " + std::to_string(i) + " is not a text");
            }
            dict.keys->push_back(keys[i].get<std::string>());
            // The key has to be pushed first, because the sprite's name is taken from back(). One
            // bad sprite throws and gives up the whole table; the half-filled loader is freed by
            // its unique_ptr.
            dict.values->push_back(ReadSprite(dict.keys->back(), values[i]));
        }
        // Until this call the dictionary is empty, and the lookups read the dictionary, not the
        // arrays.
        dict.OnAfterDeserialize();
        return loader;
    } catch (const std::exception& e) {
        Engine::Debug::LogError("SpriteLoader: \"" + asset.name() + "\" is not a sprite table: " + e.what());
        return nullptr;
    }
}

// Null has two causes that the caller cannot tell apart: the name is absent, or it is in the table
// with a null sprite.
SpritePtr SpriteLoader::Get(const std::string& name) const {
    const SpritePtr* found = spriteMap().get(name);
    return found ? *found : nullptr;
}

bool SpriteLoader::Add(const std::string& name, SpritePtr sprite) {
    return spriteMap().insert(name, std::move(sprite));
}

std::vector<std::string> SpriteLoader::GetPathList() const {
    std::vector<std::string> names;
    names.reserve(spriteMap().size());
    for (const auto& [name, sprite] : spriteMap()) {
        names.push_back(name);
    }
    return names;
}
