/*
 * Hands out and takes back copies of view templates, with one PooledObject per key. GetObject
 * finds or registers the key's pool and takes a copy from the back of its free list; ReturnObject
 * reads the key from the copy's PooledObjectMonoExtension and puts it back. That extension also
 * remembers the pool's address with the epoch it was seen in, which saves the map lookup on later
 * returns. Whatever drops a pool must therefore raise epoch_.
 */
#include "game/view/ObjectPool.h"

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"
#include "game/view/PooledObjectMonoExtension.h"

std::mutex ObjectPool::PooledObject::_lock;

namespace {

// The default count of RegisterObject when it is asked for no copies.
constexpr int kDefaultInstances = 5;

std::unique_ptr<ObjectPool>& TheInstance() {
    static std::unique_ptr<ObjectPool> instance;
    // A function-local static is initialised once, so the reset is registered on the first call
    // only. After the reset runs, GetInstance builds a new pool with no keys and no parent.
    static const bool reset = Base::RegisterReset("ObjectPool", [] { instance.reset(); });
    (void)reset;  // registered once; the flag itself is not needed
    return instance;
}

}  // namespace

// poolSize_ can be set from the constant because members are initialised in declaration order and
// the constant is declared first.
ObjectPool::PooledObject::PooledObject(std::string key, std::string prefabPath, bool extendWhenExhaust,
                                       Engine::Transform* parent)
    : key_(std::move(key)),
      prefabPath_(std::move(prefabPath)),
      extendWhenExhaust_(extendWhenExhaust),
      poolSize_(OBJECT_POOL__DEFAUL_INITIAL_POOL_SIZE),
      parent_(parent) {
    Init();
}

ObjectPool::PooledObject::PooledObject(std::string key, std::string prefabPath, bool extendWhenExhaust,
                                       int poolSize, Engine::Transform* parent)
    : key_(std::move(key)),
      prefabPath_(std::move(prefabPath)),
      extendWhenExhaust_(extendWhenExhaust),
      poolSize_(poolSize),
      parent_(parent) {
    Init();
}

void ObjectPool::PooledObject::Init() {
    // A missing template is reported when a copy of it is asked for (CreateInstance).
    prefab_ = Engine::Templates::Contains(prefabPath_) ? Engine::Templates::Load(prefabPath_) : nullptr;
    // The list must exist before the loop, as CreateInstance appends to it.
    gameObjectList_ = std::make_unique<std::vector<Engine::Ref<Engine::GameObject>>>();
    if (!key_.empty() && !prefabPath_.empty()) {
        for (int i = 0; i < poolSize_; ++i) {
            CreateInstance();
        }
    }
}

void ObjectPool::PooledObject::CreateInstance() {
    if (!prefab_) {
        Engine::Debug::LogError("ObjectPool: no template \"" + prefabPath_ + "\" to make a copy of for \"" +
                                key_ + "\"");
        return;
    }
    // Instantiate logs an engine error itself and gives nullptr when the template fails.
    Engine::GameObject* go = prefab_->Instantiate(nullptr);
    // A failed copy is skipped, so a pool can start with fewer than poolSize_ free copies.
    if (!go) {
        return;
    }
    Engine::Transform* t = go->transform();
    t->position(Engine::Vector3::zero());
    t->rotation(Engine::Quaternion::identity());
    // Passing true keeps the world place: under an unrotated, unscaled parent at (10, 0, 0) the
    // copy stays at the world origin with local position (-10, 0, 0).
    t->SetParent(parent_.Get(), true);
    go->SetActive(false);
    go->AddComponent<PooledObjectMonoExtension>()->SetKey(key_);
    gameObjectList_->emplace_back(go);
}

Engine::GameObject* ObjectPool::PooledObject::GetObjectInstance() {
    if (!gameObjectList_) {
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(_lock);
        // A free copy that something else destroyed meanwhile is dropped, not handed out.
        while (!gameObjectList_->empty()) {
            Engine::GameObject* go = gameObjectList_->back().Get();
            gameObjectList_->pop_back();
            if (go) {
                return go;
            }
        }
    }
    Engine::GameObject* last = nullptr;
    // With an extend size of 1 this makes a single copy, which CreateInstance appends and the next
    // lines take out again, leaving the list empty. If the copy fails, last stays nullptr.
    for (int i = 0; i < OBJECT_POOL__DEFAUL_EXTEND_SIZE; ++i) {
        CreateInstance();
        if (!gameObjectList_->empty()) {
            last = gameObjectList_->back().Get();
            gameObjectList_->pop_back();
        }
    }
    return last;
}

void ObjectPool::PooledObject::ReturnObjectInstance(Engine::GameObject* go) {
    if (!go || !go->alive()) {
        return;
    }
    if (!gameObjectList_) {
        gameObjectList_ = std::make_unique<std::vector<Engine::Ref<Engine::GameObject>>>();
    }
    Engine::Transform* t = go->transform();
    t->position(Engine::Vector3::zero());
    t->localScale(Engine::Vector3::one());
    t->rotation(Engine::Quaternion::identity());
    gameObjectList_->emplace_back(go);
}

// Destroyed copies are left out of the result but stay in the list until GetObjectInstance reaches
// them.
std::vector<Engine::GameObject*> ObjectPool::PooledObject::freeObjects() const {
    std::vector<Engine::GameObject*> out;
    if (gameObjectList_) {
        for (const auto& ref : *gameObjectList_) {
            if (Engine::GameObject* go = ref.Get()) {
                out.push_back(go);
            }
        }
    }
    return out;
}

ObjectPool& ObjectPool::GetInstance() {
    std::unique_ptr<ObjectPool>& instance = TheInstance();
    if (!instance) {
        instance.reset(new ObjectPool());
    }
    return *instance;
}

void ObjectPool::Init(Engine::Transform* tr) {
    parent_ = tr;
    objectMap_.clear();
    // Addresses remembered by copies now point to deleted pools. A copy that noted epoch 1 no
    // longer matches epoch 2, so its next return goes by key.
    ++epoch_;
}

Engine::GameObject* ObjectPool::GetObject(const std::string& key) {
    auto it = objectMap_.find(key);
    if (it == objectMap_.end()) {
        RegisterObject(key, key, 1);
        // This always finds an entry, because RegisterObject adds the pool even when its template
        // is missing; GetObjectInstance then gives nullptr.
        it = objectMap_.find(key);
    }
    return it->second->GetObjectInstance();
}

void ObjectPool::RegisterObject(const std::string& prefabPath, const std::string& key,
                                int numberOfInstances) {
    // The first registration wins: a later call with another path or count changes nothing.
    if (objectMap_.contains(key)) {
        return;
    }
    const int count = numberOfInstances == 0 ? kDefaultInstances : numberOfInstances;
    auto pool = std::make_unique<PooledObject>(key, prefabPath, true, count, parent_.Get());
    objectMap_.emplace(key, std::move(pool));
}

void ObjectPool::ReturnObject(Engine::GameObject* go) {
    if (!go || !go->alive()) {
        return;
    }
    auto* extension = go->GetComponent<PooledObjectMonoExtension>();
    if (!extension) {
        return;
    }
    auto* remembered = static_cast<PooledObject*>(const_cast<void*>(extension->pool_));
    // The epoch must be compared before remembered->key() is read, since the pool behind an
    // outdated address has been deleted. Adding keys needs no new epoch: the map holds pools by
    // unique_ptr, so they keep their address when it grows.
    if (remembered && extension->poolEpoch_ == epoch_ && remembered->key() == extension->GetKey()) {
        ReturnTo(go, *remembered);
        return;
    }
    ReturnObject(go, extension->GetKey());
    // The return by key has made a pool if there was none, so the address noted here serves the
    // next return in the same epoch.
    auto it = objectMap_.find(extension->GetKey());
    extension->pool_ = it == objectMap_.end() ? nullptr : it->second.get();
    extension->poolEpoch_ = epoch_;
}

void ObjectPool::ReturnObject(Engine::GameObject* go, const std::string& key) {
    if (!go || !go->alive()) {
        return;
    }
    auto it = objectMap_.find(key);
    if (it == objectMap_.end()) {
        Engine::Debug::LogWarning("ObjectPool: \"" + key +
                                  "\" has no pool (the pools were set up again since); an empty one takes "
                                  "the object back");
        // Built directly because RegisterObject would turn a count of 0 into 5 copies.
        auto pool = std::make_unique<PooledObject>(key, key, true, 0, parent_.Get());
        it = objectMap_.emplace(key, std::move(pool)).first;
    }
    ReturnTo(go, *it->second);
}

void ObjectPool::ReturnTo(Engine::GameObject* go, PooledObject& pool) {
    // The pool resets the world place right after, so the move keeps the local values rather
    // than converting them to keep a world place that is about to go.
    go->transform()->SetParent(parent_.Get(), false);
    go->SetActive(false);
    pool.ReturnObjectInstance(go);
}

void ObjectPool::UnregisterObject(const std::string& key) {
    if (objectMap_.erase(key) != 0) {
        // Raised only when a pool was really dropped. Copies of other keys then also miss once,
        // look up their pool by key and remember it again.
        ++epoch_;
    }
}

const ObjectPool::PooledObject* ObjectPool::FindPool(const std::string& key) const {
    auto it = objectMap_.find(key);
    return it == objectMap_.end() ? nullptr : it->second.get();
}
