/*
 * Gives game code static access to the scene by passing each call to whichever player is current
 * at that moment. It holds no state of its own, so after a change of current player the next call
 * goes to the new one.
 */
#include "engine/Scene.h"

#include "engine/Player.h"

namespace Engine {

GameObject* Scene::CreateObject(std::string name) {
    return Player::Current().CreateObject(std::move(name));
}
GameObject* Scene::Find(std::string_view name) {
    return Player::Current().Find(name);
}
GameObject* Scene::FindWithTag(std::string_view tag) {
    return Player::Current().FindWithTag(tag);
}
std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) {
    return Player::Current().FindGameObjectsWithTag(tag);
}
std::vector<GameObject*> Scene::GetRootGameObjects() {
    // The list is a fresh one in the order of the player's roots, so objects added or removed
    // later do not alter it.
    std::vector<GameObject*> out;
    for (Transform* t : Player::Current().roots()) {
        out.push_back(t->gameObject());
    }
    return out;
}
void Scene::Destroy(GameObject* object) {
    Player::Current().Destroy(object);
}
void Scene::Destroy(Behaviour* behaviour) {
    Player::Current().Destroy(behaviour);
}
void Scene::DontDestroyOnLoad(GameObject* object) {
    Player::Current().DontDestroyOnLoad(object);
}
void Scene::DontDestroyOnLoad(Behaviour* behaviour) {
    // A null behaviour is ignored, because its object has to be fetched before the player can be
    // asked.
    if (behaviour) {
        Player::Current().DontDestroyOnLoad(behaviour->gameObject());
    }
}
void Scene::LoadScene(std::string name) {
    Player::Current().LoadScene(std::move(name));
}
std::string Scene::activeSceneName() {
    return Player::Current().activeSceneName();
}
Base::Event<const std::string&, const std::string&>& Scene::activeSceneChanged() {
    return Player::Current().activeSceneChanged();
}

}  // namespace Engine
