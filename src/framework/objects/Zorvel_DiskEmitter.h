#pragma once
#include "Zorvel_ParticleEmitter.h"

#include <cstdint>

namespace Math {
class Circle2D;
}

namespace Zorvel {

/// Emits from points inside a circle, each leaving straight outwards. The
/// distance from the centre is uniform, so particles crowd towards it.
class DiskEmitter : public ParticleEmitter {
public:
    /// Around the circle's centre, with its radius.
    explicit DiskEmitter(const Math::Circle2D& circle);
    /// The script constructor: centre (a table with "X" and "Y"), radius; each read only
    /// when given: (0, 0), 100 otherwise.
    explicit DiskEmitter(lua_State* L);
    DiskEmitter(const DiskEmitter& other) = default;

    /// The script class name: "DiskEmitter".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<DiskEmitter> ScriptMethods[];

    int PushToScript(lua_State* L) override;
    DiskEmitter* Create() const override;
    /// The script part, then the geometry.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::DiskEmitter".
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
