#pragma once

// References to engine objects that components hold. A reference to a scene object, a transform
// or a behaviour carries the object's lifetime token: once the scene has destroyed the object it
// reads back as none, and a behaviour is read back as the class it was made from with the checked
// cast As<T>(). Sprites are resources shared by whoever shows them: a component holds one of the
// owners, and two references are equal when they hold the same sprite.

#include <memory>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Engine {
class Sprite;
}

using GameObjectRef = Engine::Ref<Engine::GameObject>;
using TransformRef = Engine::Ref<Engine::Transform>;
using BehaviourRef = Engine::Ref<Engine::Behaviour>;
using SpriteRef = std::shared_ptr<const Engine::Sprite>;
