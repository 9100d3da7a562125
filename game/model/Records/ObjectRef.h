#pragma once

// References to objects that live in the engine or in the presentation, held by components
// without the data model knowing their classes.

// The base of every view; components hold a view by pointer.
class ViewController;

// An engine object (a scene object, its transform, a sprite), by address. The data model only
// stores and compares it; the side that made it reads it back as the class it was made from.
template <class Tag>
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(void* object) : object_(object) {}

    void* Get() const { return object_; }
    template <class T>
    T* As() const {
        return static_cast<T*>(object_);
    }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

private:
    void* object_ = nullptr;
};

struct GameObjectTag;
struct TransformTag;
struct SpriteTag;

using GameObjectRef = ObjectRef<GameObjectTag>;
using TransformRef = ObjectRef<TransformTag>;
using SpriteRef = ObjectRef<SpriteTag>;
