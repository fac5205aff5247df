/*
 * Runs each bundled library script in a fixed order from the resource folder, skipping any that
 * fail to load or run, and restores the stack after each one.
 */
#include "Lua_LibraryScripts.h"

#include "Lua_Bytecode.h"
#include "PAL_Paths.h"

#include <cstring>

namespace Script {

namespace {

const char* const LibraryFolder = "\\Resources\\Scripts\\Library\\";

const char* const LibraryScripts[] = {
    "Vector2D.lua", "Point2D.lua", "Color.lua", "Input.lua", "Physics.lua",
    "Sound.lua", "ParticleSystem.lua", "Path.lua", "TileMap.lua", "Collision2D.lua",
    "Math.lua", "Matrix3x3.lua", "Matrix4x4.lua", "Network.lua", "GUI.lua",
};

// Free stack slots reserved on the state once the tile-map library has run.
constexpr int ReservedSlots = 100;

} // namespace

void RunLibraryScripts(lua_State* L)
{
    for (const char* name : LibraryScripts) {
        const int top = lua_gettop(L);
        const Core::String path = PAL::MakeResourcePath(LibraryFolder, name);
        if (LoadFile(L, path.c_str()) == 0)
            lua_pcall(L, 0, LUA_MULTRET, 0);
        // Resetting to the saved top drops the chunk's results or its error message, so nothing is
        // left behind for the next script.
        lua_settop(L, top);
        // Once the tile-map library has run, this only makes sure there are ReservedSlots free
        // stack slots; it pushes nothing.
        if (std::strcmp(name, "TileMap.lua") == 0)
            lua_checkstack(L, ReservedSlots);
    }
}

} // namespace Script
