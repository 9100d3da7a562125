#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Corvane::MenuSystem {

// The picture on a sound or haptics switch, drawn from plain shapes under the switch's icon: a
// speaker or a phone in white, with sound waves or vibration marks while the switch is on, and a
// red cross or slash instead while it is off. The icon's own sprite (the switch's sprites) stays
// behind it as a faint plate.
class SwitchGlyph final : public Engine::Behaviour {
public:
    enum class Kind { Sound, Haptic };

    // The glyph of that kind under the icon object, of the icon's size (canvas units), shown on.
    static SwitchGlyph* Build(Engine::GameObject& icon, Kind kind, float size);

    // Shows the on or the off picture.
    void Show(bool on);
    bool isOn() const { return on_; }

    Engine::Ref<Engine::GameObject> onPart;
    Engine::Ref<Engine::GameObject> offPart;

private:
    bool on_ = true;
};

}  // namespace Corvane::MenuSystem
