/*
 * Flies pooled pictures from one place of the screen to another. Awake publishes the component as
 * the instance and turns the target list into a lookup by key. The two keyed FlyObject overloads
 * resolve places through GetPosition and hand on to the point-to-point one, which runs a scale
 * tween and a path tween side by side. The path tween decides when the picture returns to the
 * pool.
 */
#include "game/view/FloatingImage.h"

#include <stdexcept>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "engine/Tween/Tween.h"
#include "game/rules/Util.h"
#include "game/view/FlightPath.h"
#include "game/view/ObjectPool.h"

namespace {

// How far the picture grows in the first half of its flight.
constexpr float kPeakScale = 1.2f;

Engine::Ref<FloatingImage>& TheInstance() {
    static Engine::Ref<FloatingImage> instance;
    // Registered on the first call, before a caller can store an instance, so a stored one can be
    // cleared by the reset.
    static const bool reset = Base::RegisterReset("FloatingImage", [] { instance = nullptr; });
    (void)reset;  // registered once; the flag itself is not needed
    return instance;
}

}  // namespace

FloatingImage* FloatingImage::Instance() {
    return TheInstance().Get();
}

void FloatingImage::Awake() {
    TheInstance() = this;
    targetPairs.clear();
    for (const FlyingTarget& t : targets) {
        // emplace leaves an existing entry alone and returns false, which is how a repeated key is
        // noticed without losing the first object.
        if (!targetPairs.emplace(t.key, t.target).second) {
            Engine::Debug::LogError("FloatingImage: the place \"" + t.key +
                                    "\" is named twice; the first stays");
        }
    }
}

Engine::Vector2 FloatingImage::GetPosition(const std::string& key) const {
    auto it = targetPairs.find(key);
    if (it == targetPairs.end()) {
        throw std::out_of_range("FloatingImage: no place \"" + key + "\"");
    }
    Engine::GameObject* target = it->second.Get();
    if (!target) {
        throw std::out_of_range("FloatingImage: the object of the place \"" + key + "\" is gone");
    }
    const Engine::Vector3 p = target->transform()->position();
    return {p.x, p.y};
}

void FloatingImage::FlyObject(const std::string& prefabPath, const std::string& startKey,
                              const std::string& endKey, float startScale, float endScale, float duration,
                              float delay, float endDelay, Callback onArrive) {
    // Both places are looked up before a picture is taken from the pool, so a key that throws
    // leaves no picture behind.
    FlyObject(prefabPath, GetPosition(startKey), GetPosition(endKey), startScale, endScale, duration, delay,
              endDelay, std::move(onArrive));
}

void FloatingImage::FlyObject(const std::string& prefabPath, Engine::Vector3 startPosition,
                              const std::string& endKey, float startScale, float endScale, float duration,
                              float delay, float endDelay, Callback onArrive) {
    FlyObject(prefabPath, Engine::Vector2{startPosition.x, startPosition.y}, GetPosition(endKey), startScale,
              endScale, duration, delay, endDelay, std::move(onArrive));
}

void FloatingImage::FlyObject(const std::string& prefabPath, Engine::Vector2 start, Engine::Vector2 end,
                              float startScale, float endScale, float duration, float delay, float endDelay,
                              Callback onArrive) {
    Engine::GameObject* go = ObjectPool::GetInstance().GetObject(prefabPath);
    // Without a picture there is no flight, and onArrive is not called; a caller must not wait for
    // it alone.
    if (!go) {
        Engine::Debug::LogError("FloatingImage: no picture of \"" + prefabPath + "\" to fly");
        return;
    }
    Engine::Transform* t = go->transform();
    t->SetParent(transform(), true);
    // Scale and position are set for every flight, since a pooled object may still carry the
    // values of its last one. The scale comes after the parenting because it is relative to the
    // parent.
    t->localScale({startScale, startScale, 0.0f});
    t->position({start.x, start.y, 0.0f});
    // Switched on after it is placed, so that an object that comes inactive does not show at an
    // old spot.
    go->SetActive(true);

    const Engine::BezierPath path = FlightPath::CreateBezierPath(start, end, Util::RandomSign());
    const Engine::Ref<Engine::GameObject> object(go);
    // Growing and shrinking take half the flight each. With duration 1 and delay 0.2 the picture
    // grows from 0.2 to 0.7 and shrinks until 1.2, when the move ends too.
    const float half = duration * 0.5f;
    Engine::Tween::Scale(go, {kPeakScale, kPeakScale, 0.0f}, half)
        .SetEase(Engine::Ease::OutCubic)
        .SetDelay(delay)
        .SetOnComplete([object, endScale, half] {
            // The picture can be destroyed during the first half, so it is looked up again before
            // the second tween starts.
            if (Engine::GameObject* o = object.Get()) {
                Engine::Tween::Scale(o, {endScale, endScale, 0.0f}, half).SetEase(Engine::Ease::InCubic);
            }
        });
    Engine::Tween::Move(go, path, duration)
        .SetEase(Engine::Ease::InQuint)
        .SetDelay(delay)
        .SetOnComplete([object, endDelay, onArrive = std::move(onArrive)] {
            // The wait begins when the move completes: with delay 0.2, duration 1 and endDelay 0.5
            // the picture goes back 1.7 seconds after the call.
            Engine::Tween::DelayedCall(endDelay, [object, onArrive] {
                ObjectPool::GetInstance().ReturnObject(object.Get());
                if (onArrive) {
                    onArrive();
                }
            });
        });
}
