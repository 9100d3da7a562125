#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

// Keeps, per key, the inactive copies of one view template, so that views are reused instead of
// built and destroyed during play. One process-wide instance; main thread only.
//
// A copy handed out is still inactive and still under the pool's parent: the caller places and
// activates it. A copy given back is placed under the pool's parent, deactivated and its
// transform reset; the free copies of a key are handed out last in, first out.
class ObjectPool {
public:
    // The copies of one template.
    class PooledObject {
    public:
        // Copies made at creation when no count is given; copies made by a request on an empty pool.
        const int OBJECT_POOL__DEFAUL_INITIAL_POOL_SIZE = 5;
        const int OBJECT_POOL__DEFAUL_EXTEND_SIZE = 1;

        // Both end with Init(): the first makes OBJECT_POOL__DEFAUL_INITIAL_POOL_SIZE copies.
        PooledObject(std::string key, std::string prefabPath, bool extendWhenExhaust,
                     Engine::Transform* parent);
        PooledObject(std::string key, std::string prefabPath, bool extendWhenExhaust, int poolSize,
                     Engine::Transform* parent);
        PooledObject(const PooledObject&) = delete;
        PooledObject& operator=(const PooledObject&) = delete;

        // Loads the template and makes poolSize copies (none unless key and prefabPath are both set).
        void Init();
        // The last free copy; on an empty pool a new copy, made now. nullptr when the pool has no
        // list or no copy can be made (the engine's error is in its log).
        Engine::GameObject* GetObjectInstance();
        // Takes the object back: world position and rotation zero, local scale one, last in the
        // free list. Nothing for a missing object.
        void ReturnObjectInstance(Engine::GameObject* go);

        const std::string& key() const { return key_; }
        const std::string& prefabPath() const { return prefabPath_; }
        bool extendWhenExhaust() const { return extendWhenExhaust_; }
        int poolSize() const { return poolSize_; }
        Engine::Transform* parent() const { return parent_.Get(); }
        // The free copies, the one handed out next last.
        std::vector<Engine::GameObject*> freeObjects() const;

    private:
        // One copy of the template at the origin under the parent, inactive, with the pool's key.
        void CreateInstance();

        std::string key_;
        std::string prefabPath_;
        bool extendWhenExhaust_;
        int poolSize_;
        Engine::Ref<Engine::Transform> parent_;
        std::shared_ptr<const Engine::Template> prefab_;
        std::unique_ptr<std::vector<Engine::Ref<Engine::GameObject>>> gameObjectList_;

        // Held while a free copy is taken out of a list; one for every pool.
        static std::mutex _lock;
    };

    // The single instance, made on first call.
    static ObjectPool& GetInstance();

    // Forgets every pool (their objects stay where they are); new pools place their objects under tr.
    void Init(Engine::Transform* tr);
    // A free copy for the key, registering the key with its own name as the template path and one
    // copy on first use. nullptr when no copy can be made.
    Engine::GameObject* GetObject(const std::string& key);
    // Creates the pool of the key unless it exists; 0 copies means the default of 5.
    void RegisterObject(const std::string& prefabPath, const std::string& key, int numberOfInstances);
    // Gives back a live object made by the pool, under the key it carries; anything else is left alone.
    void ReturnObject(Engine::GameObject* go);
    // Gives back the object to the pool of the key. A key with no pool (dropped by a later Init)
    // gets an empty pool that takes the object, with a warning in the log.
    void ReturnObject(Engine::GameObject* go, const std::string& key);
    // Forgets the pool of the key; its free objects are not destroyed.
    void UnregisterObject(const std::string& key);

    Engine::Transform* parent() const { return parent_.Get(); }
    // The pool of the key, or nullptr.
    const PooledObject* FindPool(const std::string& key) const;
    int poolCount() const { return static_cast<int>(objectMap_.size()); }

private:
    ObjectPool() = default;

    // Places the object under the pool's parent, switches it off and hands it to the pool.
    void ReturnTo(Engine::GameObject* go, PooledObject& pool);

    Engine::Ref<Engine::Transform> parent_;
    std::unordered_map<std::string, std::unique_ptr<PooledObject>> objectMap_;
    // Counts the times pools were dropped, so that a remembered pool is known to be still there.
    std::uint64_t epoch_ = 1;
};
