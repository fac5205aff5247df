#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Collision2D {

/// A list whose first item lies inside the list itself and whose further
/// items share one array, so that a list of one item, the commonest case
/// among a moving object's shapes, needs no block of its own. Items keep
/// their order; an item's place holds until the list grows past the array
/// or is cleared.
template <class Item>
class InlineFirstList {
public:
    InlineFirstList() = default;
    InlineFirstList(const InlineFirstList&) = delete;
    InlineFirstList& operator=(const InlineFirstList&) = delete;

    /// The number of items.
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// Item k (below size()).
    Item& operator[](size_t k) { return k == 0 ? first_ : rest_[k - 1]; }
    const Item& operator[](size_t k) const { return k == 0 ? first_ : rest_[k - 1]; }
    /// Where the items after the first lie (null when there are none).
    const Item* Rest() const { return count_ > 1 ? rest_.get() : nullptr; }

    /// Lengthens the list to count items, the new ones value-initialised; a
    /// longer list is left as it is. A full array at least doubles.
    void Grow(size_t count)
    {
        if (count <= count_)
            return;
        if (count - 1 > restCapacity_) {
            const size_t capacity = std::max(count - 1, 2 * size_t{restCapacity_});
            std::unique_ptr<Item[]> grown(new Item[capacity]);
            for (size_t k = 0; k + 1 < count_; ++k)
                grown[k] = rest_[k];
            rest_ = std::move(grown);
            restCapacity_ = static_cast<uint32_t>(capacity);
        }
        for (size_t k = count_; k < count; ++k)
            (*this)[k] = Item{};
        count_ = static_cast<uint32_t>(count);
    }
    /// Drops every item and releases the array.
    void clear()
    {
        rest_.reset();
        restCapacity_ = 0;
        count_ = 0;
        first_ = Item{};
    }

private:
    std::unique_ptr<Item[]> rest_;
    uint32_t count_ = 0;
    uint32_t restCapacity_ = 0;
    Item first_{};
};

} // namespace Collision2D
