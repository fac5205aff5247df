#pragma once
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

namespace Core { class File; }

namespace Physics2D {

/// How a rigid body resists motion: mass, moment of inertia about the centre
/// of mass, their inverses and the centre of mass in the body's frame. A
/// value type, copied by value. A mass or inertia of 0 means infinitely
/// heavy: its inverse is 0, so forces and constraints neither move nor turn
/// the body. Negative values are accepted and give negative inverses.
class MassProperties {
public:
    /// Mass, inertia and both inverses 0, centre (0, 0).
    MassProperties() = default;
    /// Stores the values and computes both inverses.
    MassProperties(float mass, float inertia, const Math::Vector2D& centerOfMass);
    /// Copies mass, inertia and centre and computes the inverses afresh.
    MassProperties(const MassProperties& other);
    /// Script constructor MassProperties(mass, inertia, {X, Y}): with fewer
    /// than three arguments the default object; a non-number raises a script
    /// error.
    explicit MassProperties(lua_State* L);
    /// Copies all five values as stored, inverses included.
    MassProperties& operator=(const MassProperties& other) = default;

    /// Sets the mass and its inverse.
    void SetMass(float mass);
    float GetMass() const { return mass_; }
    float GetInverseMass() const { return inverseMass_; }
    /// Sets the inertia and its inverse.
    void SetInertia(float inertia);
    float GetInertia() const { return inertia_; }
    float GetInverseInertia() const { return inverseInertia_; }
    void SetCenterOfMass(const Math::Vector2D& center) { centerOfMass_ = center; }
    const Math::Vector2D& GetCenterOfMass() const { return centerOfMass_; }

    /// Mass, inverse mass, inertia, inverse inertia, centre x, centre y as
    /// six 4-byte floats.
    void Save(Core::File& file) const;
    /// Reads what Save wrote, the inverses as stored.
    void Load(Core::File& file);

    /// 0 for 0 and for a value whose reciprocal is not a finite float (a
    /// NaN, or a magnitude so small that 1 / value overflows); else 1 / value.
    static float Inverse(float value);

    /// The mass properties of the script handle at index, which must carry
    /// the "MassProperties" metatable; null for any other value.
    static MassProperties* FromScript(lua_State* L, int index);

    /// The script class name: "MassProperties".
    static const char* const ScriptClassName;
    /// SetMass, GetMass, GetInverseMass, SetInertia, GetInertia,
    /// GetInverseInertia, SetCenterOfMass, GetCenterOfMass.
    static const Script::MethodEntry<MassProperties> ScriptMethods[];

    int ScriptSetMass(lua_State* L);
    int ScriptGetMass(lua_State* L);
    int ScriptGetInverseMass(lua_State* L);
    int ScriptSetInertia(lua_State* L);
    int ScriptGetInertia(lua_State* L);
    int ScriptGetInverseInertia(lua_State* L);
    int ScriptSetCenterOfMass(lua_State* L);
    int ScriptGetCenterOfMass(lua_State* L);

private:
    float mass_ = 0.0f;
    float inverseMass_ = 0.0f;
    float inertia_ = 0.0f;
    float inverseInertia_ = 0.0f;
    Math::Vector2D centerOfMass_;
};

} // namespace Physics2D
