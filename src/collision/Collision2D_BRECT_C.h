#pragma once
#include "Collision2D_ZorRect.h"
#include "Math_Point2D.h"

#include <cstdint>

namespace Core {
class File;
}
namespace Zorvel {
class GameObject;
}

namespace Collision2D {

/// A bounding-rectangle contact between two moving objects in rectangle
/// mode: the other object, the intersection of the two rectangles and the
/// recording object's pose.
struct BRECT_C {
    /// Owner of the other moving object; not saved, null after Load.
    Zorvel::GameObject* otherOwner = nullptr;
    /// Collision id of the other moving object.
    int32_t id = 0;
    ZorRect rectangleIntersection;
    Math::Point2D contactPosition;
    /// Degrees.
    float contactOrientation = 0.0f;

    /// id, rectangleIntersection (top, left, right, bottom),
    /// contactPosition, contactOrientation.
    void Save(Core::File& file) const;
    /// Reads what Save wrote and forgets otherOwner; false when the file
    /// came up short.
    bool Load(Core::File& file);

    /// Bytes of a saved record.
    static constexpr uint64_t SavedBytes = 32;
};

} // namespace Collision2D
