#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ecs/EntityRef.h"
#include "game/model/Game/GameListeners.h"
#include "game/model/Player/PlayerEntity.h"
#include "game/model/Player/PlayerListeners.h"
#include "game/view/ViewController.h"

struct ThemeData;

// A view that follows its entity: position, scale and angle are copied onto the object's local
// transform, the parent follows ViewParent and ParentGrid (keeping the world position), and the
// object goes back to the pool when the entity is flagged Destroyed.
class GameElementViewController : public ViewController,
                                  public IPositionListener,
                                  public IScaleListener,
                                  public IAngleListener,
                                  public IDestroyedListener,
                                  public IViewParentListener,
                                  public IViewParentRemovedListener,
                                  public IParentGridListener,
                                  public IParentGridRemovedListener {
public:
    // The base link, then listener of Position, Scale, Angle, Destroyed, ParentGrid,
    // ParentGridRemoved, ViewParent and ViewParentRemoved, in that order.
    void Link(GameEntity& entity, GameContext& context) override;
    // Activates the object only while it is linked to an entity.
    void Show() override;

    void OnPosition(GameEntity& entity, Vector3 value) override;
    void OnScale(GameEntity& entity, Vector3 value) override;
    void OnAngle(GameEntity& entity, Vector3 value) override;
    // Unlinks the object and gives it back to the pool.
    void OnDestroyed(GameEntity& entity) override;
    void OnViewParent(GameEntity& entity, const GameObjectRef& value) override;
    void OnViewParentRemoved(GameEntity& entity) override;
    void OnParentGrid(GameEntity& entity, GameEntityRef value) override;
    void OnParentGridRemoved(GameEntity& entity) override;

    // The entity the object is linked to; nullptr when unlinked.
    GameEntity* gameEntity() const;

protected:
    // Remembers a listener list the controller joined, so that a controller destroyed with its
    // object leaves no dangling pointer in a list of a live entity.
    template <class L>
    void Joined(L* self, const Ecs::ListenerList<L>& list) {
        std::weak_ptr<std::vector<L*>> held = list;
        joined_.push_back([held, self] {
            if (auto l = held.lock()) {
                std::erase(*l, self);
            }
        });
    }
    // Joins the theme listeners on the player context's theme entity (nothing without one).
    void ListenToTheme(IThemeListener* self);
    // Leaves the theme listeners it joined; the listener component goes when its list empties.
    void StopListeningToTheme(IThemeListener* self);
    // The current theme's colours; nullptr when the theme data service is not up or has none.
    static std::shared_ptr<const ThemeData> CurrentTheme();

    void OnDestroy() override;

private:
    std::vector<std::function<void()>> joined_;
    Ecs::EntityRef<PlayerEntity> themeEntity_;
    IThemeListener* themeListener_ = nullptr;
};
