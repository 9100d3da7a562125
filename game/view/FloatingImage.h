#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math/Vector2.h"
#include "engine/Object.h"

// Flies pooled pictures along curved paths between named places of the screen. One per scene; its
// places are given when it is added to its object.
class FloatingImage final : public Engine::Behaviour {
public:
    // A named place of the screen.
    struct FlyingTarget {
        std::string key;
        Engine::Ref<Engine::GameObject> target;
    };
    using Callback = std::function<void()>;

    explicit FloatingImage(std::vector<FlyingTarget> targets = {}) : targets(std::move(targets)) {}

    // The one made last, while it lives; nullptr otherwise.
    static FloatingImage* Instance();

    // From the place of startKey to the place of endKey.
    void FlyObject(const std::string& prefabPath, const std::string& startKey, const std::string& endKey,
                   float startScale, float endScale, float duration, float delay, float endDelay,
                   Callback onArrive = nullptr);
    // From a world position (its x and y) to the place of endKey.
    void FlyObject(const std::string& prefabPath, Engine::Vector3 startPosition, const std::string& endKey,
                   float startScale, float endScale, float duration, float delay, float endDelay,
                   Callback onArrive = nullptr);
    // From a point to a point: a picture of the pool of prefabPath grows to 1.2 and shrinks to
    // endScale while it moves along a curve bent to a random side; endDelay after it arrives it goes
    // back to the pool, then onArrive is called.
    void FlyObject(const std::string& prefabPath, Engine::Vector2 start, Engine::Vector2 end,
                   float startScale, float endScale, float duration, float delay, float endDelay,
                   Callback onArrive = nullptr);

    // The x and y of the world position of the place of the key. Throws std::out_of_range for a key
    // with no place, and for a place whose object is gone.
    Engine::Vector2 GetPosition(const std::string& key) const;

    std::vector<FlyingTarget> targets;
    std::unordered_map<std::string, Engine::Ref<Engine::GameObject>> targetPairs;

protected:
    void Awake() override;
};
