#include "ecs/ComponentPool.h"

#include <algorithm>

namespace Ecs {

namespace {
constexpr std::size_t kFirstChunk = 16;
constexpr std::size_t kLargestChunk = 16384;
}  // namespace

ComponentPool::~ComponentPool() {
    for (Chunk& chunk : chunks_) {
        for (std::size_t i = 0; i < chunk.used; ++i) {
            type_->destroy(chunk.memory + i * type_->size);
        }
        ::operator delete(chunk.memory, std::align_val_t(type_->align));
    }
}

IComponent* ComponentPool::Make() {
    if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) {
        std::size_t capacity =
            chunks_.empty() ? kFirstChunk : std::min(chunks_.back().capacity * 2, kLargestChunk);
        auto* memory = static_cast<unsigned char*>(
            ::operator new(capacity * type_->size, std::align_val_t(type_->align)));
        chunks_.push_back(Chunk{memory, capacity, 0});
    }
    Chunk& chunk = chunks_.back();
    IComponent* c = type_->construct(chunk.memory + chunk.used * type_->size);
    ++chunk.used;
    return c;
}

}  // namespace Ecs
