#pragma once

#include "engine/Behaviour.h"

namespace Engine {

// Settings for the UI below its object (its own object included), while the group is live:
//   - alpha multiplies the alpha of every graphic below (groups nested multiply too);
//   - interactable false makes every control below not interactable;
//   - blocksRaycasts false lets ray-casts pass through every graphic below (they are not hit);
//   - ignoreParentGroups: the groups above it have no effect below it.
class CanvasGroup final : public Behaviour {
public:
    // 0..1 (clamped; a value that is not a number counts as 0).
    float alpha() const { return alpha_; }
    void alpha(float value);
    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Engine
