/*
 * Creates views for entities whose Prefab was added. The collector gathers them, Filter drops
 * those that already have a View, and Execute takes an object from the pool, parents it, and then
 * attaches, links and shows its controller.
 */
#include "game/view/ViewSystem.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/model/Game/GameContext.h"
#include "game/view/ObjectPool.h"
#include "game/view/ViewController.h"

ViewSystem::ViewSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(
          contexts.game().CreateCollector(GameMatcher::Prefab(), Ecs::GroupEvent::Added)),
      _viewContainer(Engine::Scene::CreateObject("GameContainer")->transform()),
      _context(contexts.game()) {}

bool ViewSystem::Filter(GameEntity& entity) {
    return entity.hasPrefab() && !entity.hasView();
}

void ViewSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* entity : entities) {
        const std::string& name = entity->prefab().name;
        Engine::GameObject* go = ObjectPool::GetInstance().GetObject(name);
        if (!go) {
            Engine::Debug::LogError("ViewSystem: no view can be made from \"" + name + "\" for " +
                                    entity->ToString());
            // This entity stays without a View, while the rest of the batch still gets theirs.
            continue;
        }
        go->transform()->SetParent(_viewContainer.Get(), false);
        ViewController* controller = go->GetComponent<ViewController>();
        // An object that already carries a controller keeps it, so a second one is not added.
        if (!controller) {
            controller = go->AddComponent<ViewController>();
        }
        // The View is added before Link, so code that runs during linking already finds it on the
        // entity.
        entity->AddView(BehaviourRef(controller));
        controller->Link(*entity, _context);
        controller->Show();
    }
}
