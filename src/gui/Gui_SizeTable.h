#pragma once
#include "Math_Vector2D.h"

struct lua_State;

namespace GUI {

/// The size held by the table at index (fields "Width" and "Height", read
/// with the number check); (0, 0) for a value that is not a table.
Math::Vector2D ReadSizeTable(lua_State* L, int index);

/// Pushes a table made by the script function "CreateSize" with "Width" and
/// "Height" set; a plain table when that function is missing or fails.
/// Returns 1.
int PushSizeTable(lua_State* L, float width, float height);

} // namespace GUI
