#pragma once
#include "Core_String.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

#include <lua.hpp>

/// Values that cross between the engine and its scripts, and between the
/// threads of the main script state. Points, vectors and colours are plain
/// script tables made by the library scripts' global functions "CreatePoint",
/// "CreateVector" and "CreateColor" (field "className" "Point2D", "Vector2D"
/// or "Color"; number fields "X", "Y" or "R", "G", "B", "A").
namespace Script {

/// The most bytes of a text that a script sets on an object that lays it out
/// and draws it (the objects themselves keep their texts within it).
constexpr size_t MaxTextBytes = Core::MaxTextBytes;

/// The string argument at index up to its first zero byte, cut after
/// maxBytes on a UTF-8 boundary (see Core::Utf8Prefix); a script argument error when it is neither a string nor a
/// number. Names and texts from scripts go through it, so that no call
/// copies, searches or lays out more than a bound of them.
Core::String CheckString(lua_State* L, int index, size_t maxBytes);

/// Copies the values at positions first..last of from onto the top of to, in
/// order, and returns the number pushed. Between two different threads the
/// range ends at last - 1 (callers pass one past the final position); within
/// one thread it ends at last; last -1 means from's top. nil, booleans, light
/// userdata, numbers and strings (up to a first zero byte) cross as they are;
/// point, vector and colour tables are made anew by to's "Create..." function;
/// a live object handle crosses as a new handle of the same object; functions,
/// threads, other tables, dead handles and foreign userdata are not copied
/// and not counted. When the threads differ and the range held anything but
/// functions and threads, from's stack is emptied afterwards. Both threads
/// must belong to the main state. The copies are made on worker (from or to;
/// null means to), the thread that runs the copy inside its own protected
/// call: making them allocates, and so may run a collection step and with it
/// a finaliser, whose error is then worker's. The other thread only has
/// values moved off or onto it, which runs nothing. Nothing else here raises
/// a script error.
int CopyValues(lua_State* from, lua_State* to, int first, int last, lua_State* worker = nullptr);

/// Copies values for the "ObjectFunction" methods, as CopyValues converts
/// them, and returns the number pushed; from's stack is left unchanged. With
/// skip not 0: positions skip + 2 to from's top (nothing when from holds fewer
/// than two values). With skip 0: the top count values of from in stack order
/// (all of them when count is at least its height; none when count <= 0).
/// The copies are made on worker, as CopyValues makes them.
int CopyArguments(lua_State* from, lua_State* to, int skip, int count, lua_State* worker = nullptr);

/// The point held by the table at index (fields "X", "Y", each required to be
/// a number: a script argument error otherwise); (0, 0) for a non-table.
Math::Point2D ToPoint2D(lua_State* L, int index);

/// The vector held by the table at index, read as ToPoint2D reads a point.
Math::Vector2D ToVector2D(lua_State* L, int index);

/// The colour held by the table at index (fields "R", "G", "B", "A");
/// (0, 0, 0, 1) for a non-table.
Math::Color ToColor(lua_State* L, int index);

/// Pushes a new point table made by L's "CreatePoint" with "X" and "Y" set,
/// and returns its absolute stack index. When "CreatePoint" is missing, fails
/// or returns no table, what it left (nil or the error message) stands there
/// instead, unchanged.
int PushPoint2D(lua_State* L, const Math::Point2D& point);

/// Pushes a new vector table made by "CreateVector", as PushPoint2D does.
int PushVector2D(lua_State* L, const Math::Vector2D& vector);

/// Pushes a new colour table made by "CreateColor" with "R", "G", "B", "A"
/// set, as PushPoint2D does.
int PushColor(lua_State* L, const Math::Color& color);

/// Pushes value as a boolean; returns 1 (a script method's result count).
int PushBoolean(lua_State* L, bool value);

/// Pushes value as a number; returns 1.
int PushNumber(lua_State* L, double value);

/// Pushes table[key] for the table at index (pseudo-indices allowed),
/// following __index tables as the interpreter does but never calling a
/// function, so that a thread that is not running neither runs code nor
/// raises an error; pushes nil when nothing is found.
void PushFieldWithoutCalls(lua_State* L, int index, const char* key);

} // namespace Script
