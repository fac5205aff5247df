#pragma once
#include "Zorvel_ParticleEmitter.h"

#include <cstdint>

namespace Zorvel {

/// Emits from points of a rectangle's outline. A side is drawn by rounding a
/// uniform value in 0..3, so sides 1 and 2 come twice as often as 0 and 3;
/// side k leaves along its fixed direction: (0, -1), (1, 0), (0, 1), (-1, 0).
class RectangleEmitter : public ParticleEmitter {
public:
    /// Corners (x, y), (x + width, y), (x + width, y + height), (x, y + height).
    RectangleEmitter(float x, float y, float width, float height);
    /// The script constructor: x, y, width, height (numbers), each read only when given:
    /// 0, 0, 100, 100 otherwise.
    explicit RectangleEmitter(lua_State* L);
    RectangleEmitter(const RectangleEmitter& other) = default;

    /// The script class name: "RectangleEmitter".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<RectangleEmitter> ScriptMethods[];

    int PushToScript(lua_State* L) override;
    RectangleEmitter* Create() const override;
    /// The script part, then the geometry.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::RectangleEmitter".
    const char* GetClassName() const override;
    int GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    /// Corner index 0 to 3.
    const Math::Point2D& Corner(int index) const { return corners_[index]; }

    /// Fills corners with (x, y), (x + width, y), (x + width, y + height),
    /// (x, y + height).
    static void MakeCorners(float x, float y, float width, float height, Math::Point2D corners[4]);
    /// The fixed direction of side 0 to 3: (0, -1), (1, 0), (0, 1), (-1, 0).
    static Math::Vector2D SideDirection(int32_t side);

private:
    Math::Point2D corners_[4];
};

} // namespace Zorvel
