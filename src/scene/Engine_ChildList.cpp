/*
 * Storage for the list: one entry fits in the inline buffer, and each push at full capacity moves
 * every entry to a heap block of twice the room (1, 2, 4, ...). The destructor frees that block
 * but not the inline buffer.
 */
#include "Engine_ChildList.h"

#include <new>

namespace Engine {

ChildList::~ChildList()
{
    clear();
    if (!IsInline())
        ::operator delete(data_);
}

void ChildList::reserve(size_t count)
{
    if (count > capacity_)
        Grow(count, nullptr);
}

void ChildList::push_back(const Core::ObjectPtr& child)
{
    if (size_ == capacity_) {
        // The new entry is built in the new block before the old entries are destroyed, so a child
        // held by an entry of this list is still alive when copied.
        Grow(size_t{capacity_} * 2, &child);
    } else {
        new (data_ + size_) Core::ObjectPtr(child);
    }
    ++size_;
}

void ChildList::erase(size_t index)
{
    for (size_t i = index; i + 1 < size_; ++i)
        data_[i] = data_[i + 1];
    --size_;
    data_[size_].~ObjectPtr();
}

void ChildList::clear()
{
    // The count drops first, so that a child released here finds the list
    // already without it.
    const uint32_t count = size_;
    size_ = 0;
    for (uint32_t i = 0; i < count; ++i)
        data_[i].~ObjectPtr();
}

void ChildList::Grow(size_t capacity, const Core::ObjectPtr* extra)
{
    auto* entries = static_cast<Core::ObjectPtr*>(::operator new(capacity * sizeof(Core::ObjectPtr)));
    if (extra)
        new (entries + size_) Core::ObjectPtr(*extra);
    for (uint32_t i = 0; i < size_; ++i) {
        new (entries + i) Core::ObjectPtr(data_[i]);
        data_[i].~ObjectPtr();
    }
    if (!IsInline())
        ::operator delete(data_);
    data_ = entries;
    capacity_ = static_cast<uint32_t>(capacity);
}

} // namespace Engine
