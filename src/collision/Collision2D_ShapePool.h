#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Collision2D {

/// The world copies of one kind of a frame's shapes that a moving object
/// places every step (at the start pose, at the end pose or at a
/// sub-step). The first copy lies inside the pool, so that an object with
/// one shape of the kind keeps it among its own fields instead of in a
/// block of its own; further copies share one array. Items are reached
/// through pointers, as an array of owned shapes would give them; an
/// item's place holds until the pool grows past it or is cleared.
template <class Shape>
class ShapePool {
public:
    /// Walks the items in order, yielding a pointer to each.
    template <class Item>
    class Iterator {
    public:
        Iterator(Item* first, Item* rest, size_t at) : first_(first), rest_(rest), at_(at) {}
        Item* operator*() const { return at_ == 0 ? first_ : rest_ + (at_ - 1); }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Item* first_;
        Item* rest_;
        size_t at_;
    };

    ShapePool() = default;
    ShapePool(const ShapePool&) = delete;
    ShapePool& operator=(const ShapePool&) = delete;

    /// The number of items.
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// Item k (below size()).
    Shape* operator[](size_t k) { return k == 0 ? &first_ : rest_.get() + (k - 1); }
    const Shape* operator[](size_t k) const { return k == 0 ? &first_ : rest_.get() + (k - 1); }
    Iterator<Shape> begin() { return {&first_, rest_.get(), 0}; }
    Iterator<Shape> end() { return {&first_, rest_.get(), count_}; }
    Iterator<const Shape> begin() const { return {&first_, rest_.get(), 0}; }
    Iterator<const Shape> end() const { return {&first_, rest_.get(), count_}; }
    /// Where the items after the first lie (null when there are none).
    const Shape* Rest() const { return count_ > 1 ? rest_.get() : nullptr; }

    /// Adds a copy of shape after the last item.
    void Append(const Shape& shape)
    {
        if (count_ == 0) {
            first_ = shape;
            count_ = 1;
            return;
        }
        if (count_ - 1 == restCapacity_) {
            const uint32_t capacity = restCapacity_ == 0 ? 1 : 2 * restCapacity_;
            std::unique_ptr<Shape[]> grown(new Shape[capacity]);
            for (uint32_t k = 0; k + 1 < count_; ++k)
                grown[k] = rest_[k];
            rest_ = std::move(grown);
            restCapacity_ = capacity;
        }
        rest_[count_ - 1] = shape;
        ++count_;
    }
    /// Drops every item and releases the array.
    void clear()
    {
        rest_.reset();
        restCapacity_ = 0;
        count_ = 0;
        first_ = Shape();
    }

private:
    std::unique_ptr<Shape[]> rest_;
    uint32_t count_ = 0;
    uint32_t restCapacity_ = 0;
    Shape first_{};
};

} // namespace Collision2D
