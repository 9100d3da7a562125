#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class GameObject;
class Transform;

// An object template, loaded by its resource path ("Prefabs/GameElement"): a factory that builds
// the object, its children and their behaviours. Each Instantiate builds a fresh copy.
class Template {
public:
    // Fills the root object that the engine made for the copy (named after the last segment of the
    // path): sets its placement, adds behaviours, creates children (Scene::CreateObject and SetParent
    // under the root). The factory may leave the root or children inactive (SetActive(false)).
    using Factory = std::function<void(GameObject& root)>;

    Template(std::string path, Factory factory);

    const std::string& path() const { return path_; }

    // A new copy in the current player's scene: under the parent when given (its local placement is
    // then relative to the parent), else at the scene's root. Every object the factory makes stays
    // inactive while it runs; afterwards the active ones wake in hierarchy order (Awake and
    // OnEnable of each), so a behaviour's Awake sees the whole copy. An exception from the factory
    // is logged (exception channel and an error line naming the template), every object it made is
    // destroyed at the end of the frame without waking, and the result is nullptr.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    std::string path_;
    std::string name_;
    Factory factory_;
};

// The templates of the process, keyed by resource path. Register them at start-up; a path that is
// registered again gets the new factory.
class Templates {
public:
    static void Register(std::string path, Template::Factory factory);
    // False when the path was not registered.
    static bool Unregister(std::string_view path);
    static bool Contains(std::string_view path);
    // The template at the path, or nullptr and an error line naming the path.
    static std::shared_ptr<const Template> Load(std::string_view path);
    // Load(path)->Instantiate(parent), or nullptr (with the error line of Load).
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
};

}  // namespace Engine
