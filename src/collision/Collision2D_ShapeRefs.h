#pragma once
#include "Collision2D_InlineFirstList.h"

namespace Collision2D {

/// The references a moving object keeps to its current frame's shapes of
/// one kind (entries may name no shape), the first inside the list. The
/// list only grows, until it is cleared.
template <class Shape>
class ShapeRefs : public InlineFirstList<Shape*> {
public:
    /// Makes the list count entries that name no shape.
    void Reset(size_t count)
    {
        this->clear();
        this->Grow(count);
    }
};

} // namespace Collision2D
