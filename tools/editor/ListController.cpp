#include "tools/editor/ListController.h"

void ListController::CreateList(int, const CreatedAt&, const Pooled&) {}
void ListController::AddElement(const Created&) {}
ListController::Row* ListController::GetElement() {
    return nullptr;
}
void ListController::ReturnElement(Row&) {}
void ListController::ClearList(const Pooled&) {}
std::vector<ListController::Row*> ListController::GetElements() const {
    return {};
}
std::vector<ListController::Row*> ListController::pooledListElements() const {
    return {};
}
