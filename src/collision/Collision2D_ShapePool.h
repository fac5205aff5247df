#pragma once
#include "Collision2D_InlineFirstList.h"

namespace Collision2D {

/// The world copies of one kind of a frame's shapes that a moving object
/// places every step (at the start pose, at the end pose or at a
/// sub-step), the first copy inside the pool. Items are reached through
/// pointers, as an array of owned shapes would give them.
template <class Shape>
class ShapePool {
public:
    /// Walks the items in order, yielding a pointer to each.
    template <class Item, class List>
    class Iterator {
    public:
        Iterator(List& list, size_t at) : list_(&list), at_(at) {}
        Item* operator*() const { return &(*list_)[at_]; }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        List* list_;
        size_t at_;
    };
    using List = InlineFirstList<Shape>;

    /// The number of items.
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// Item k (below size()).
    Shape* operator[](size_t k) { return &items_[k]; }
    const Shape* operator[](size_t k) const { return &items_[k]; }
    Iterator<Shape, List> begin() { return {items_, 0}; }
    Iterator<Shape, List> end() { return {items_, items_.size()}; }
    Iterator<const Shape, const List> begin() const { return {items_, 0}; }
    Iterator<const Shape, const List> end() const { return {items_, items_.size()}; }
    /// Where the items after the first lie (null when there are none).
    const Shape* Rest() const { return items_.Rest(); }

    /// Adds a copy of shape after the last item.
    void Append(const Shape& shape)
    {
        items_.Grow(items_.size() + 1);
        items_[items_.size() - 1] = shape;
    }
    /// Drops every item and releases the array.
    void clear() { items_.clear(); }

private:
    List items_;
};

} // namespace Collision2D
