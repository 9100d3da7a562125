#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Templates.h"

// A list of rows made from one row template under the controller's own object. Rows are never
// destroyed: a returned row waits, inactive, in the free list and is reused oldest first.
class ListController final : public Engine::Behaviour {
public:
    using Row = Engine::GameObject;
    using CreatedAt = std::function<void(int index, Row& row)>;
    using Created = std::function<void(Row& row)>;
    using Pooled = std::function<void(Row& row)>;

    const std::shared_ptr<const Engine::Template>& rowTemplate() const { return rowTemplate_; }
    void rowTemplate(std::shared_ptr<const Engine::Template> value) { rowTemplate_ = std::move(value); }

    // ClearList(onElementPooled), then amount rows, each handed to onElementCreated with its index
    // 0, 1, ... as it is made.
    void CreateList(int amount, const CreatedAt& onElementCreated, const Pooled& onElementPooled = {});
    // A row (GetElement) made the last sibling, activated and handed to onElementCreated.
    void AddElement(const Created& onElementCreated);
    // The oldest free row, or a new copy of the row template under the controller (local scale 1,
    // local position 0); appended to the rows in use. Nullptr when no row can be made.
    Row* GetElement();
    // Deactivates the row, moves it from the rows in use to the end of the free list and makes it
    // the last sibling.
    void ReturnElement(Row& row);
    // Returns every row in use, in order, each then handed to onElementPooled when given.
    void ClearList(const Pooled& onElementPooled = {});
    // The rows in use, in display order.
    std::vector<Row*> GetElements() const;
    // The free rows, oldest first.
    std::vector<Row*> pooledListElements() const;

private:
    std::shared_ptr<const Engine::Template> rowTemplate_;
    std::vector<Engine::Ref<Row>> pooled_;
    std::vector<Engine::Ref<Row>> inUse_;
};
