#pragma once
#include "Math_Vector2D.h"

#include <cstdint>
#include <istream>
#include <vector>

namespace Zorvel {

/// The contents of a layer's static-collision text file: a label word, a
/// count and that many segment records "x1 c y1 c x2 c y2 c z c u", then a
/// label word, a count and that many circle records "x c y c r c z c u",
/// where every c is one separator character that is read and ignored.
/// Numbers are read in the C locale, whatever the process's locale is.
class StaticCollisionFile {
public:
    /// One static segment of the file.
    struct Segment {
        Math::Vector2D a;
        Math::Vector2D b;
        uint8_t z = 0;
        uint32_t userId = 0;
    };

    /// One static circle of the file.
    struct Circle {
        Math::Vector2D centre;
        float radius = 0.0f;
        uint8_t z = 0;
        uint32_t userId = 0;
    };

    /// Reads the file at path (the engine's path form, PAL::OpenFile);
    /// false when it cannot be opened, holds more than 64 MiB or is
    /// malformed (see Read).
    bool ReadFile(const char* path);

    /// Reads the layout from text. A record, label or count that cannot be
    /// read (a truncated or malformed file) ends the reading: the records
    /// read before it are kept, and the result is false. A count of 0 or
    /// less reads no records of that kind.
    bool Read(std::istream& text);

    /// The segment records read, in file order.
    const std::vector<Segment>& Segments() const { return segments_; }

    /// The circle records read, in file order.
    const std::vector<Circle>& Circles() const { return circles_; }

    /// The z byte of a record's z value: truncated toward zero through a
    /// 64-bit integer, low byte kept (258.7 -> 2, -1 -> 255); not a number
    /// gives 0.
    static uint8_t ZByte(double z);

private:
    bool ReadSegments(std::istream& text);
    bool ReadCircles(std::istream& text);

    std::vector<Segment> segments_;
    std::vector<Circle> circles_;
};

} // namespace Zorvel
