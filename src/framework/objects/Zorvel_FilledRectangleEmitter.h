#pragma once
#include "Zorvel_ParticleEmitter.h"

#include <cstdint>

namespace Zorvel {

/// Emits from points inside a rectangle, leaving along the direction of a
/// side drawn as the outline emitter draws it.
class FilledRectangleEmitter : public ParticleEmitter {
public:
    /// Corners (x, y), (x + width, y), (x + width, y + height), (x, y + height).
    FilledRectangleEmitter(float x, float y, float width, float height);
    /// The script constructor: x, y, width, height (numbers), each read only when given:
    /// 0, 0, 100, 100 otherwise.
    explicit FilledRectangleEmitter(lua_State* L);
    FilledRectangleEmitter(const FilledRectangleEmitter& other) = default;

    /// The script class name: "FilledRectangleEmitter".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<FilledRectangleEmitter> ScriptMethods[];

    int PushToScript(lua_State* L) override;
    FilledRectangleEmitter* Create() const override;
    /// The script part, then the geometry.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::FilledRectangleEmitter".
    const char* GetClassName() const override;
    int GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    /// Corner index 0 to 3.
    const Math::Point2D& Corner(int index) const { return corners_[index]; }
private:
    Math::Point2D corners_[4];
};

} // namespace Zorvel
