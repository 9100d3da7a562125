#pragma once

#include <map>
#include <string>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input/KeyCode.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/RichLabel.h"

class DebugOptions;

// A plain overlay of the game window that lists the debug options by category: actions as
// buttons, read-only values as "name: value" lines, refreshed when the options report a change and
// whenever the console opens. It stays hidden until opened; the backquote key (`) opens and closes
// it. Debug builds of the program make one. Main thread only.
class DebugConsole final : public Engine::Behaviour {
public:
    static constexpr Engine::KeyCode ToggleKey = Engine::KeyCode::BackQuote;

    // The console's root object with its own overlay canvas, hidden, as the last scene root (drawn
    // over the game's canvases).
    static DebugConsole* Create();

    void Open();
    void Close();
    void Toggle();
    bool isOpen() const;

    // The button of an action and the line of a value, by member name (nullptr for other names).
    Engine::Button* ButtonOf(const std::string& member) const;
    Engine::RichLabel* ValueLabelOf(const std::string& member) const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void Refresh(const std::string& member);
    void RefreshAll();

    Engine::Ref<Engine::GameObject> panel_;
    std::map<std::string, Engine::Ref<Engine::Button>> buttons_;
    std::map<std::string, Engine::Ref<Engine::RichLabel>> values_;
    Base::HandlerId changed_ = 0;
};
