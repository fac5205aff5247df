#pragma once
#include <lua.hpp>

namespace Script {

/// Runs the library scripts in L, in their fixed order: "Vector2D.lua",
/// "Point2D.lua", "Color.lua", "Input.lua", "Physics.lua", "Sound.lua",
/// "ParticleSystem.lua", "Path.lua", "TileMap.lua", "Collision2D.lua",
/// "Math.lua", "Matrix3x3.lua", "Matrix4x4.lua", "Network.lua" and "GUI.lua",
/// each from "\Resources\Scripts\Library\" below the executable's directory.
/// Each file is compiled and run at once (protected, no arguments); a file
/// that is missing, does not compile or fails while running is skipped and
/// the next one follows. L's stack is left as it was.
void RunLibraryScripts(lua_State* L);

} // namespace Script
