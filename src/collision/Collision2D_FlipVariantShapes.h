#pragma once
#include "Collision2D_FlipVariant.h"
#include "Collision2D_HeldShapes.h"

namespace Collision2D {

/// One shape of a collision frame in its four flip variants (NoFlip,
/// HVFlip, HFlip, VFlip), each a held Geometry (a circle, a segment or a
/// point) or null. Copies hold copies of the source's shapes.
template <class Geometry>
class FlipVariantShapes {
public:
    /// The shape in each flip variant, in FlipVariant order.
    Geometry* variants[FlipVariantCount] = {};

    /// No shape in any variant.
    FlipVariantShapes() = default;
    FlipVariantShapes(const FlipVariantShapes& other) { CopyFrom(other); }
    FlipVariantShapes& operator=(const FlipVariantShapes& other)
    {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~FlipVariantShapes() { Clear(); }

    /// The shape of variant, or null.
    Geometry* Get(FlipVariant variant) const { return variants[variant]; }
    /// Makes variant's shape a copy of value.
    void Set(FlipVariant variant, const Geometry& value) { AssignHeldShape(variants[variant], value); }

    /// The four shapes in variant order.
    void Save(Core::File& file) const
    {
        for (const Geometry* shape : variants)
            WriteHeldShape(file, shape);
    }
    /// Reads the four shapes into new held ones.
    void Load(Core::File& file)
    {
        for (Geometry*& shape : variants)
            ReadHeldShape(file, shape);
    }

private:
    void CopyFrom(const FlipVariantShapes& other)
    {
        for (int v = 0; v < FlipVariantCount; ++v)
            variants[v] = CopyHeldShape(other.variants[v]);
    }
    void Clear()
    {
        for (Geometry*& shape : variants)
            DeleteHeldShape(shape);
    }
};

} // namespace Collision2D
