#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Collision2D {

/// The references a moving object keeps to its current frame's shapes of
/// one kind (entries may name no shape). The first reference lies inside
/// the list, so that an object with one shape of the kind reads it among
/// its own fields instead of in a block of its own; further references
/// share one array. The list only grows, until it is cleared.
template <class Shape>
class ShapeRefs {
public:
    ShapeRefs() = default;
    ShapeRefs(const ShapeRefs&) = delete;
    ShapeRefs& operator=(const ShapeRefs&) = delete;

    /// The number of entries.
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// Entry k (below size()).
    Shape*& operator[](size_t k) { return k == 0 ? first_ : rest_[k - 1]; }
    Shape* operator[](size_t k) const { return k == 0 ? first_ : rest_[k - 1]; }
    /// Where the entries after the first lie (null when there are none).
    const void* Rest() const { return count_ > 1 ? rest_.get() : nullptr; }

    /// Lengthens the list to count entries, the new ones naming no shape;
    /// a longer list is left as it is.
    void Grow(size_t count)
    {
        if (count <= count_)
            return;
        if (count - 1 > restCapacity_) {
            std::unique_ptr<Shape*[]> grown(new Shape*[count - 1]);
            for (size_t k = 0; k + 1 < count_; ++k)
                grown[k] = rest_[k];
            rest_ = std::move(grown);
            restCapacity_ = count - 1;
        }
        for (size_t k = count_; k < count; ++k)
            (*this)[k] = nullptr;
        count_ = count;
    }
    /// Makes the list count entries that name no shape.
    void Reset(size_t count)
    {
        clear();
        Grow(count);
    }
    /// Drops every entry and releases the array.
    void clear()
    {
        rest_.reset();
        restCapacity_ = 0;
        count_ = 0;
        first_ = nullptr;
    }

private:
    Shape* first_ = nullptr;
    std::unique_ptr<Shape*[]> rest_;
    size_t count_ = 0;
    size_t restCapacity_ = 0;
};

} // namespace Collision2D
