#pragma once
#include "Engine_Node.h"
#include "Internal_LineList.h"
#include "Math_Color.h"

#include <cstdint>

namespace Engine {

/// A scene leaf that draws a circle outline of plain coloured line
/// segments around its origin, in its own frame, placed by the world
/// transform its update copies from the parent. It is never culled. Saved,
/// it is a plain Engine::Node.
class Circle : public Node {
public:
    /// The outline of the radius in steps of the angle (degrees), colour
    /// white, opacity 1.
    Circle(float radius, int32_t step);
    /// Copies node part, points, colour and opacity.
    Circle(const Circle& other);
    ~Circle() override;

    /// A copy made by the copy constructor.
    Circle* Create() const override;

    /// Copies the parent's world transform; nothing else.
    void Update(float dt) override;
    /// All three submit the outline as one line-list item.
    void RenderSubtree(const Math::Frustum& frustum) override;
    void Render() override;
    void RenderRecursive() override;

    /// Replaces the points with the outline: segments from the point at
    /// angle a - step to the point at angle a, for a = 0, step, ... up to
    /// 360 (the first has zero length); counter-clockwise seen from +z. A
    /// step of 0 or less leaves no points.
    void BuildOutline(float radius, int32_t step);

    /// The colour's red, green and blue; the opacity is drawn as alpha.
    void SetModulationColor(const Math::Color& color) { color_ = color; }
    const Math::Color& GetModulationColor() const { return color_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }

    /// The outline's points, in pairs.
    const LinePoints& GetPoints() const { return points_; }

private:
    LinePoints points_;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
};

} // namespace Engine
