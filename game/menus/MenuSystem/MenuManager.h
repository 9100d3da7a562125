#pragma once

#include <list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "game/menus/MenuSystem/Menu.h"

namespace Corvane::MenuSystem {

// Get<T> found no menu of the type under the manager.
class MenuNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The scene's one menu manager: it owns every menu placed below it, knows the full-screen menu that
// is current and keeps the open popups in the order they were presented (the last is the topmost).
// Menus are looked up by type (Present<T>, Close<T>) or by class name (Present, Close: the names of
// Menus.h). Main thread only.
//
// When it is created it initialises every menu of its subtree (inactive ones included) in hierarchy
// order; when it starts, it calls each menu's InitBeforeEnable. Present of a full menu replaces the
// current menu (at once, or with waitAnimationEnd once the current one has disappeared) and leaves
// the popups open; Present of a popup overlays the topmost popup, else the current menu; Close of a
// popup reveals the topmost remaining popup, else the current menu. A full menu that waits for the
// current one's disappear appears only if it is still the current menu by then.
class MenuManager final : public Engine::Behaviour {
public:
    // One call of Present or Close, by class name, as it was asked (whether or not it found a menu).
    struct Request {
        enum class Kind { Present, Close };
        Kind kind = Kind::Present;
        std::string menu;
        bool waitAnimationEnd = false;
        bool operator==(const Request&) const = default;
    };

    // Raised at the start of every Present and Close, before the menu is looked up.
    Base::Event<const Request&>& requested() { return requested_; }

    template <class T>
    void Present(bool waitAnimationEnd) {
        if (!requested_.Empty()) {
            Announce(Request::Kind::Present, ClassNameOf(typeid(T)), waitAnimationEnd);
        }
        if (Menu* menu = Find<T>()) {
            PresentMenu(menu, waitAnimationEnd);
        }
    }
    template <class T>
    void Close() {
        if (!requested_.Empty()) {
            Announce(Request::Kind::Close, ClassNameOf(typeid(T)), false);
        }
        if (Menu* menu = Find<T>()) {
            CloseMenu(menu);
        }
    }
    // The first menu that is a T (of type T or derived from it). Throws MenuNotFoundError when
    // there is none.
    template <class T>
    T* Get() const {
        for (const Entry& entry : menus_) {
            if (T* menu = entry.ref.template As<T>()) {
                return menu;
            }
        }
        throw MenuNotFoundError("No menu of type " + ClassNameOf(typeid(T)) + " under the menu manager");
    }

    // The same by class name; a name without a menu is logged and does nothing.
    void Present(std::string_view menu, bool waitAnimationEnd);
    void Close(std::string_view menu);

    // Every menu of the subtree, inactive ones included, in hierarchy order.
    std::vector<Menu*> GetAll() const;
    // The topmost open popup, or nullptr.
    Menu* GetPresentingPopup() const;
    // The current full menu, or nullptr.
    Menu* GetPresentingMenu() const { return currentMenu_.Get(); }
    Menu* currentMenu() const { return currentMenu_.Get(); }
    // The menus found at start-up, in hierarchy order (destroyed ones read as nullptr).
    std::vector<Menu*> menus() const;
    // The open popups, oldest first.
    std::vector<Menu*> popups() const;

    // Puts the menu last in the popup list (taking it out first when it is there); Dequeue takes
    // it out.
    void Enqueue(Menu* menu);
    void Dequeue(Menu* menu);
    // Starts the disappear of every open popup, without callbacks; the list stays as it is.
    void CloseAll();

    // The two start-up steps.
    void InitializeMenus();
    void InitBeforeEnable();

protected:
    void Awake() override { InitializeMenus(); }
    void Start() override { InitBeforeEnable(); }

private:
    struct Entry {
        Engine::Ref<Menu> ref;
        std::string className;
    };

    // The first live T; nullptr when the T it would be has been destroyed. Throws like Get when
    // there never was one.
    template <class T>
    Menu* Find() const {
        for (const Entry& entry : menus_) {
            if (T* menu = entry.ref.template As<T>()) {
                return menu;
            }
        }
        const std::string wanted = ClassNameOf(typeid(T));
        for (const Entry& entry : menus_) {
            if (!entry.ref && entry.className == wanted) {
                return nullptr;
            }
        }
        return Get<T>();
    }
    // The menu's entry by class name; nullptr when there is none.
    const Entry* FindEntry(std::string_view className) const;
    void CollectMenus();
    void Announce(Request::Kind kind, std::string_view menu, bool waitAnimationEnd);
    void PresentMenu(Menu* menu, bool waitAnimationEnd);
    void CloseMenu(Menu* menu);

    Engine::Ref<Menu> currentMenu_;
    std::vector<Entry> menus_;
    std::list<Engine::Ref<Menu>> popups_;
    Base::Event<const Request&> requested_;
};

}  // namespace Corvane::MenuSystem
