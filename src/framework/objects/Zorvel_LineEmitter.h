#pragma once
#include "Zorvel_ParticleEmitter.h"

#include <cstdint>

namespace Zorvel {

/// Emits from points spread evenly along the segment A-B, all leaving along
/// the segment's left normal (B - A turned by +90 degrees, unit length; a
/// segment too short to normalise gives the direction (0, 0)).
class LineEmitter : public ParticleEmitter {
public:
    /// Along the segment from a to b.
    LineEmitter(const Math::Point2D& a, const Math::Point2D& b);
    /// The script constructor: A and B (tables with "X" and "Y"), each read only when
    /// given: (0, 0) otherwise.
    explicit LineEmitter(lua_State* L);
    LineEmitter(const LineEmitter& other) = default;

    /// The script class name: "LineEmitter".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<LineEmitter> ScriptMethods[];

    int PushToScript(lua_State* L) override;
    LineEmitter* Create() const override;
    /// The script part, then the geometry.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::LineEmitter".
    const char* GetClassName() const override;
    int GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& A() const { return a_; }
    const Math::Point2D& B() const { return b_; }
private:
    Math::Point2D a_ = Math::Point2D();
    Math::Point2D b_ = Math::Point2D();
};

} // namespace Zorvel
