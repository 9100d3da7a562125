/*
 * Keeps an engine object in step with the game entity it is linked to. Link joins the entity's
 * listener lists, and from then on the On... handlers write the changes they receive straight to
 * the transform. Two kinds of registration are tracked apart: joined_ holds callbacks that leave
 * the entity's lists, while themeEntity_ and themeListener_ cover the theme, which lives on
 * another entity. OnDestroyed ends a link and pools the object; OnDestroy cleans up when the
 * object itself goes.
 */
#include "game/view/GameElementViewController.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/EntityLink.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "game/view/ObjectPool.h"

// Pooled controllers are linked again and again, so the callbacks kept for an earlier entity are
// dropped before new ones are added. Joined comes after the matching Add call because it takes a
// weak reference to the list that call has joined.
void GameElementViewController::Link(GameEntity& entity, GameContext& context) {
    ViewController::Link(entity, context);
    joined_.clear();
    entity.AddPositionListener(static_cast<IPositionListener*>(this));
    Joined(static_cast<IPositionListener*>(this), entity.positionListener().value);
    entity.AddScaleListener(static_cast<IScaleListener*>(this));
    Joined(static_cast<IScaleListener*>(this), entity.scaleListener().value);
    entity.AddAngleListener(static_cast<IAngleListener*>(this));
    Joined(static_cast<IAngleListener*>(this), entity.angleListener().value);
    entity.AddDestroyedListener(static_cast<IDestroyedListener*>(this));
    Joined(static_cast<IDestroyedListener*>(this), entity.destroyedListener().value);
    entity.AddParentGridListener(static_cast<IParentGridListener*>(this));
    Joined(static_cast<IParentGridListener*>(this), entity.parentGridListener().value);
    entity.AddParentGridRemovedListener(static_cast<IParentGridRemovedListener*>(this));
    Joined(static_cast<IParentGridRemovedListener*>(this), entity.parentGridRemovedListener().value);
    entity.AddViewParentListener(static_cast<IViewParentListener*>(this));
    Joined(static_cast<IViewParentListener*>(this), entity.viewParentListener().value);
    entity.AddViewParentRemovedListener(static_cast<IViewParentRemovedListener*>(this));
    Joined(static_cast<IViewParentRemovedListener*>(this), entity.viewParentRemovedListener().value);
}

void GameElementViewController::Show() {
    if (gameEntity()) {
        ViewController::Show();
    }
}

void GameElementViewController::OnPosition(GameEntity& /*entity*/, Vector3 value) {
    transform()->localPosition(value);
}

void GameElementViewController::OnScale(GameEntity& /*entity*/, Vector3 value) {
    transform()->localScale(value);
}

void GameElementViewController::OnAngle(GameEntity& /*entity*/, Vector3 value) {
    transform()->localEulerAngles(value);
}

void GameElementViewController::OnDestroyed(GameEntity& /*entity*/) {
    // The entity's listener lists go with its components: nothing to leave.
    joined_.clear();
    // Unlinking comes before pooling, so a free copy no longer leads to the dead entity and Show
    // does nothing until the next Link.
    EntityLink::Unlink(*gameObject());
    ObjectPool::GetInstance().ReturnObject(gameObject());
}

void GameElementViewController::OnViewParent(GameEntity& /*entity*/, const GameObjectRef& value) {
    if (Engine::GameObject* parent = value.Get()) {
        transform()->SetParent(parent->transform(), true);
    }
}

void GameElementViewController::OnViewParentRemoved(GameEntity& /*entity*/) {
    transform()->SetParent(nullptr, true);
}

// The parent stays as it was when the grid entity is gone, has no view component, or its view
// controller no longer exists.
void GameElementViewController::OnParentGrid(GameEntity& /*entity*/, GameEntityRef value) {
    GameEntity* grid = value.Get();
    if (!grid || !grid->hasView()) {
        return;
    }
    if (Engine::Behaviour* view = grid->view().controller.Get()) {
        transform()->SetParent(view->transform(), true);
    }
}

// ViewParent and ParentGrid write the same transform parent, so the latest event wins: this
// detaches the object even if OnViewParent set the parent.
void GameElementViewController::OnParentGridRemoved(GameEntity& /*entity*/) {
    transform()->SetParent(nullptr, true);
}

GameEntity* GameElementViewController::gameEntity() const {
    return EntityLink::GetEntity(*gameObject());
}

void GameElementViewController::ListenToTheme(IThemeListener* self) {
    PlayerContext& player = Contexts::sharedInstance().player();
    PlayerEntity* entity = player.themeEntity();
    if (!entity) {
        return;
    }
    entity->AddThemeListener(self);
    // The entity is remembered so that leaving goes to the one that was joined, without asking the
    // player context again.
    themeEntity_ = Ecs::EntityRef<PlayerEntity>(entity);
    themeListener_ = self;
}

void GameElementViewController::StopListeningToTheme(IThemeListener* self) {
    // A second call is harmless: the first one clears themeEntity_, so Get gives nullptr and only
    // the fields are reset.
    if (PlayerEntity* entity = themeEntity_.Get(); entity && entity->hasThemeListener()) {
        entity->RemoveThemeListener(self, true);
    }
    themeEntity_ = nullptr;
    themeListener_ = nullptr;
}

std::shared_ptr<const ThemeData> GameElementViewController::CurrentTheme() {
    auto themes = GameServices::Find<ThemeDataService>();
    return themes ? themes->GetCurrentThemeData() : nullptr;
}

// Covers an object destroyed while its entity may still live. Callbacks whose list has already
// gone do nothing, since their weak reference no longer locks; after OnDestroyed there are none
// left to run.
void GameElementViewController::OnDestroy() {
    for (auto& leave : joined_) {
        leave();
    }
    joined_.clear();
    if (themeListener_) {
        StopListeningToTheme(themeListener_);
    }
}
