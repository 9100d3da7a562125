/*
 * Keeps rows in two lists, in use and free, and moves them between the two instead of destroying
 * them. CreateList first empties the old list through ClearList and ReturnElement, then AddElement
 * takes each row from GetElement, free ones before new copies. Both lists hold references that can
 * outlive their row, so a row is used only after Get() has given a non-null pointer.
 */
#include "tools/editor/ListController.h"

#include <algorithm>

#include "engine/Math/Vector3.h"
#include "engine/Transform.h"

namespace {

bool Holds(const std::vector<Engine::Ref<ListController::Row>>& list, const ListController::Row* row) {
    return std::any_of(list.begin(), list.end(),
                       [row](const Engine::Ref<ListController::Row>& r) { return r.Get() == row; });
}

}  // namespace

void ListController::CreateList(int amount, const CreatedAt& onElementCreated,
                                const Pooled& onElementPooled) {
    // Clearing first lets the old rows serve the new list: with three rows in use and none free,
    // an amount of 5 reuses three and makes two. onElementPooled, when given, has thus run for a
    // returned row before onElementCreated sees it again.
    ClearList(onElementPooled);
    for (int i = 0; i < amount; ++i) {
        AddElement([&onElementCreated, i](Row& row) {
            if (onElementCreated) {
                onElementCreated(i, row);
            }
        });
    }
}

void ListController::AddElement(const Created& onElementCreated) {
    Row* row = GetElement();
    if (!row) {
        return;
    }
    // A reused row may sit elsewhere among the siblings; moving it keeps the display order equal
    // to the order of inUse_.
    row->transform()->SetAsLastSibling();
    row->SetActive(true);
    if (onElementCreated) {
        onElementCreated(*row);
    }
}

ListController::Row* ListController::GetElement() {
    Row* row = nullptr;
    while (!row && !pooled_.empty()) {
        row = pooled_.front().Get();  // a row destroyed from outside is skipped
        pooled_.erase(pooled_.begin());
    }
    if (!row) {
        if (!rowTemplate_) {
            return nullptr;
        }
        row = rowTemplate_->Instantiate(transform());
        if (!row) {
            return nullptr;
        }
        row->transform()->localScale(Engine::Vector3::one());
        row->transform()->localPosition(Engine::Vector3());
    }
    inUse_.emplace_back(row);
    return row;
}

void ListController::ReturnElement(Row& row) {
    row.SetActive(false);
    // A row handed back on its own leaves the rows in use, so that it is never listed twice.
    std::erase_if(inUse_, [&row](const Engine::Ref<Row>& r) { return r.Get() == &row; });
    // A second return of the same row must not list it twice, or GetElement would hand it out for
    // two entries.
    if (!Holds(pooled_, &row)) {
        pooled_.emplace_back(&row);
    }
    row.transform()->SetAsLastSibling();
}

void ListController::ClearList(const Pooled& onElementPooled) {
    // The loop runs over a copy because ReturnElement erases from inUse_.
    const std::vector<Engine::Ref<Row>> rows = inUse_;
    for (const Engine::Ref<Row>& ref : rows) {
        if (Row* row = ref.Get()) {
            ReturnElement(*row);
            if (onElementPooled) {
                onElementPooled(*row);
            }
        }
    }
    // Drops the references whose row is gone, which the loop skipped.
    inUse_.clear();
}

std::vector<ListController::Row*> ListController::GetElements() const {
    std::vector<Row*> rows;
    rows.reserve(inUse_.size());
    for (const Engine::Ref<Row>& r : inUse_) {
        if (Row* row = r.Get()) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<ListController::Row*> ListController::pooledListElements() const {
    std::vector<Row*> rows;
    rows.reserve(pooled_.size());
    for (const Engine::Ref<Row>& r : pooled_) {
        if (Row* row = r.Get()) {
            rows.push_back(row);
        }
    }
    return rows;
}
