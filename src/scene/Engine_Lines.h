#pragma once
#include "Engine_Node.h"
#include "Internal_LineList.h"
#include "Math_Color.h"
#include "Math_Vector3.h"

#include <cstddef>

namespace Engine {

/// A scene leaf that draws a list of free line segments in one colour, in
/// its own frame, placed by the world transform its update copies from the
/// parent. It is never culled. Saved, it is a plain Engine::Node.
class Lines : public Node {
public:
    /// No segments, colour white, opacity 1.
    Lines();
    /// Copies node part and points; the copy starts white with opacity 1.
    Lines(const Lines& other);
    ~Lines() override;

    /// A copy made by the copy constructor.
    Lines* Create() const override;

    /// Copies the parent's world transform; nothing else.
    void Update(float dt) override;
    /// All three submit the segments as one line-list item.
    void RenderSubtree(const Math::Frustum& frustum) override;
    void Render() override;
    void RenderRecursive() override;

    /// Appends a segment (its index is the previous segment count). The
    /// colour is not kept: every segment is drawn in the node's colour.
    void AddLine(const Math::Vector3& start, const Math::Vector3& end, const Math::Color& color);
    /// Move the start or end of an existing segment; an index that names
    /// no segment changes nothing.
    void SetStart(size_t index, const Math::Vector3& point);
    void SetEnd(size_t index, const Math::Vector3& point);
    /// The start or end point of a segment by address; null for an index
    /// that names no segment.
    Math::Vector3* GetStart(size_t index);
    Math::Vector3* GetEnd(size_t index);
    /// Number of segments.
    size_t GetLineCount() const { return points_.size() / 2; }

    /// The colour's red, green and blue; the opacity is drawn as alpha.
    void SetModulationColor(const Math::Color& color) { color_ = color; }
    const Math::Color& GetModulationColor() const { return color_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }

    /// The points, in pairs.
    const LinePoints& GetPoints() const { return points_; }

private:
    // Point i by address, or null past the end.
    Math::Vector3* PointAt(size_t index, size_t which);

    LinePoints points_;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
};

} // namespace Engine
