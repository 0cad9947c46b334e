/*
 * Builds a new list for an added or removed observer, never editing one a dispatch may hold, and
 * compiles the rx::Unit templates.
 */
#include "platform/rx/subject.h"

namespace rx::detail {

void ObserverListBase::Append(std::shared_ptr<EntryBase> entry) {
    auto next = std::make_shared<List>();
    if (list_) {
        next->reserve(list_->size() + 1);
        *next = *list_;
    }
    next->push_back(std::move(entry));
    list_ = std::move(next);
}

void ObserverListBase::Remove(const std::shared_ptr<EntryBase>& entry) {
    // Comes before the null check: while an end is dispatched list_ is already null, yet the flag
    // must still skip this entry.
    entry->active = false;
    if (!list_)
        return;
    auto next = std::make_shared<List>();
    next->reserve(list_->size());
    for (const auto& e : *list_) {
        if (e != entry)
            next->push_back(e);
    }
    list_ = next->empty() ? nullptr : Snapshot(std::move(next));
}

}  // namespace rx::detail

RX_DEFINE_SUBJECT_INSTANTIATIONS(::rx::Unit);
