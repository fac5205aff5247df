#pragma once
#include "Core_ObjectPtr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

/// A group's ordered list of children: references kept in the list itself
/// while there is one, and in an allocation of their own, grown by doubling,
/// once there are more. Most groups hold a single leaf, so walking them reads
/// the group and its child but no separate block of references.
class ChildList {
public:
    /// An empty list.
    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;
    /// Releases the references in order.
    ~ChildList();

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// The first reference; the entries are contiguous.
    const Core::ObjectPtr* data() const { return data_; }
    const Core::ObjectPtr& operator[](size_t index) const { return data_[index]; }
    const Core::ObjectPtr* begin() const { return data_; }
    const Core::ObjectPtr* end() const { return data_ + size_; }

    /// Makes room for count entries without growing again.
    void reserve(size_t count);
    /// Appends a new reference to the object (which may be held by an entry
    /// of this list).
    void push_back(const Core::ObjectPtr& child);
    /// Removes the entry at the index (below size), moving the later ones
    /// down by one.
    void erase(size_t index);
    /// Releases every reference in order; the room is kept.
    void clear();
    /// Removes every entry for which drop(entry) holds, keeping the order of
    /// the others, in one pass; the removed references are released once the
    /// list is whole again.
    template <class Drop>
    void erase_if(Drop drop)
    {
        std::vector<Core::ObjectPtr> dropped;
        size_t kept = 0;
        for (size_t i = 0; i < size_; ++i) {
            if (drop(data_[i])) {
                dropped.push_back(data_[i]);
                continue;
            }
            if (kept != i)
                data_[kept] = data_[i];
            ++kept;
        }
        const uint32_t count = size_;
        size_ = static_cast<uint32_t>(kept);
        for (size_t i = kept; i < count; ++i)
            data_[i].~ObjectPtr();
    }

private:
    static constexpr uint32_t InlineCapacity = 1;

    // Moves the entries to a block of the given room, building the entry
    // `extra` (when not null) at the end first.
    void Grow(size_t capacity, const Core::ObjectPtr* extra);
    bool IsInline() const { return data_ == InlineEntries(); }
    Core::ObjectPtr* InlineEntries() { return reinterpret_cast<Core::ObjectPtr*>(inline_); }
    const Core::ObjectPtr* InlineEntries() const { return reinterpret_cast<const Core::ObjectPtr*>(inline_); }

    Core::ObjectPtr* data_ = InlineEntries();
    uint32_t size_ = 0;
    uint32_t capacity_ = InlineCapacity;
    alignas(Core::ObjectPtr) unsigned char inline_[sizeof(Core::ObjectPtr) * InlineCapacity];
};

} // namespace Engine
