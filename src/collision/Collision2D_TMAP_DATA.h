#pragma once
#include "Collision2D_TMAP_DATA_BASE.h"
#include "Math_Point2D.h"

namespace Collision2D {

/// One hit cell of a collision tile map with the contact's geometry.
struct TMAP_DATA : TMAP_DATA_BASE {
    Math::Point2D position;
    Math::Vector2D normal;
    float zAngle = 0.0f;

    /// The base part, position, normal, zAngle.
    void Save(Core::File& file) const;
    /// Reads what Save wrote; false when the file came up short.
    bool Load(Core::File& file);

    /// Bytes of a saved entry.
    static constexpr uint64_t SavedBytes = TMAP_DATA_BASE::SavedBytes + 20;
};

} // namespace Collision2D
