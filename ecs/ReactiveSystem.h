#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "ecs/Collector.h"
#include "ecs/Systems.h"

namespace Ecs {

// A system that, at each run, serves the entities its collector recorded since the last run:
// each recorded entity that passes the filter, with its state at the run, in recording order.
// The execute step is called once per run with those entities, and only when there are some.
//
// The entities are retained for the step. However the step (or the filter) ends, by returning or
// by an error, the record is cleared, the entities are released and the buffer is emptied before
// the error goes on, so the next run starts afresh.
template <class TEntity>
class ReactiveSystem : public IReactiveSystem, public TrackingOwner {
public:
    void Activate() override { collector_->Activate(); }
    void Deactivate() override { collector_->Deactivate(); }
    void Clear() override { collector_->ClearCollectedEntities(); }

    void Execute() final {
        if (collector_->count() == 0) {
            return;
        }
        try {
            // The filter may change components, which records entities: walk by position.
            for (std::size_t i = 0; i < static_cast<std::size_t>(collector_->count()); ++i) {
                TEntity* e = static_cast<TEntity*>(collector_->At(i));
                if (Filter(*e)) {
                    buffer_.push_back(e);
                    Take(*e);
                }
            }
            collector_->ClearCollectedEntities();
            if (!buffer_.empty()) {
                Execute(buffer_);
            }
        } catch (...) {
            collector_->ClearCollectedEntities();
            ReleaseBuffer();
            throw;
        }
        ReleaseBuffer();
    }

    const Collector& collector() const { return *collector_; }

    // Whether the entity is served in the step that runs now.
    bool Holds(const Entity& entity) const override {
        return std::find_if(buffer_.begin(), buffer_.end(), [&entity](const TEntity* e) {
                   return static_cast<const Entity*>(e) == &entity;
               }) != buffer_.end();
    }

protected:
    explicit ReactiveSystem(std::unique_ptr<Collector> collector) : collector_(std::move(collector)) {
        if (Context* context = collector_->context()) {
            Track(*context, static_cast<const ReactiveSystem*>(this));
        }
    }

    virtual bool Filter(TEntity& entity) = 0;
    virtual void Execute(const std::vector<TEntity*>& entities) = 0;

private:
    void ReleaseBuffer() {
        std::vector<TEntity*> held;
        held.swap(buffer_);
        for (TEntity* e : held) {
            Drop(*e);
        }
        held.clear();
        if (buffer_.empty()) {
            buffer_.swap(held);  // keep the storage
        }
    }

    std::unique_ptr<Collector> collector_;
    std::vector<TEntity*> buffer_;
};

}  // namespace Ecs
