#pragma once
#include "Collision2D_MainCollisionObject.h"
#include "Core_Object.h"

#include <cstdint>

namespace Collision2D {

/// What the fixed shapes of a collision layer share: their own number
/// (drawn from their kind's counter when they are made), the user id the
/// level's data or script chose, the z byte (collision depth group) and the
/// flag the layer's step sets once the shape was tested against the current
/// moving object. The layer deletes the shapes it holds.
class StaticCollisionShape : public Core::Object, public MainCollisionObject {
public:
    ~StaticCollisionShape() override;

    /// The shape's own number.
    int32_t GetId() const { return id; }
    uint32_t GetUserId() const { return userId; }
    void SetUserId(uint32_t value) { userId = value; }
    /// The z byte.
    uint8_t GetZ_Collision() const { return zCollision; }
    void SetZCollision(uint8_t value) { zCollision = value; }
    /// Whether the layer's step already tested the shape this time.
    bool IsTested() const { return tested; }
    void SetTested(bool value) { tested = value; }

    /// "SetZCollision" (number): low 8 bits of the number truncated toward
    /// zero to 32 bits.
    int ScriptSetZCollision(lua_State* L);
    /// "GetId": the own number.
    int ScriptGetId(lua_State* L);
    /// "SetUserId" (number): low 32 bits of the number truncated toward zero.
    int ScriptSetUserId(lua_State* L);
    /// "GetUserId": the user id as an unsigned number.
    int ScriptGetUserId(lua_State* L);
    /// "GetZ_Collision": the z byte (0-255).
    int ScriptGetZ_Collision(lua_State* L);

protected:
    /// A shape of objectKind numbered from counter (which moves on).
    StaticCollisionShape(int32_t objectKind, int32_t& counter);
    /// A copy of other's kind, owner, user id, z byte and flag, numbered
    /// from counter.
    StaticCollisionShape(const StaticCollisionShape& other, int32_t& counter);
    /// Takes other's owner, user id, z byte and flag; keeps its own number.
    StaticCollisionShape& operator=(const StaticCollisionShape& other);

    /// objectKind (4 bytes).
    void SaveKind(Core::File& file) const;
    /// Reads objectKind and forgets the owner; a kind other than the
    /// shape's own fails the file and keeps the shape's kind.
    void LoadKind(Core::File& file);
    /// counter, the own number, the user id (4 bytes each), the z byte and
    /// the flag (a byte each).
    void SaveNumbers(Core::File& file, int32_t counter) const;
    /// Reads what SaveNumbers wrote; counter takes the saved value.
    void LoadNumbers(Core::File& file, int32_t& counter);

private:
    int32_t id = 0;
    uint32_t userId = 0;
    uint8_t zCollision = 0;
    bool tested = false;
};

} // namespace Collision2D
