#pragma once
#include <lua.hpp>

/// Typed accessors for the property tables of bound classes. Each takes the
/// calling script state and the field's address inside the object. A getter
/// pushes the field's value and returns 1; a setter stores the value at stack
/// index 3 and returns 0.
namespace Script {

/// Pushes a 32-bit float field as a number.
int GetFloatField(lua_State* L, void* field);
/// Stores the number at index 3 as a 32-bit float (a script argument error
/// when it is not a number).
int SetFloatField(lua_State* L, void* field);

/// Pushes an unsigned byte field (0 to 255) as a number.
int GetByteField(lua_State* L, void* field);
/// Stores the low 8 bits of the number at index 3 truncated toward zero
/// (300 stores 44, -1 stores 255, 2.9 stores 2).
int SetByteField(lua_State* L, void* field);

/// Pushes a byte field as a boolean.
int GetBoolField(lua_State* L, void* field);
/// Stores the truth of the value at index 3 (only nil and false are false).
int SetBoolField(lua_State* L, void* field);

/// Pushes a 32-bit signed int field as an integer.
int GetIntField(lua_State* L, void* field);
/// Stores the integer at index 3 (a script argument error when it is not a
/// number).
int SetIntField(lua_State* L, void* field);

} // namespace Script
