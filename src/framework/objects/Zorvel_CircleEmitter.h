#pragma once
#include "Zorvel_ParticleEmitter.h"

#include <cstdint>

namespace Math {
class Circle2D;
}

namespace Zorvel {

/// Emits from points of a circle's outline, each leaving straight outwards.
class CircleEmitter : public ParticleEmitter {
public:
    /// Around the circle's centre, with its radius.
    explicit CircleEmitter(const Math::Circle2D& circle);
    /// The script constructor: centre (a table with "X" and "Y"), radius; each read only
    /// when given: (0, 0), 100 otherwise.
    explicit CircleEmitter(lua_State* L);
    CircleEmitter(const CircleEmitter& other) = default;

    /// The script class name: "CircleEmitter".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<CircleEmitter> ScriptMethods[];

    int PushToScript(lua_State* L) override;
    CircleEmitter* Create() const override;
    /// The script part, then the geometry.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::CircleEmitter".
    const char* GetClassName() const override;
    int GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& Center() const { return center_; }
    float Radius() const { return radius_; }
private:
    Math::Point2D center_ = Math::Point2D();
    float radius_ = 100.0f;
};

} // namespace Zorvel
