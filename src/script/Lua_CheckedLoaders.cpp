// The base library's loaders and the package searcher for Lua files, put
// through the engine's checked loaders: a compiled chunk reaches the
// interpreter only after the bounds-checked walker has read it whole, so no
// count in a damaged chunk sizes an allocation, whichever way a script
// loads it.
#include "Lua_CheckedLoaders.h"

#include "Lua_Bytecode.h"
#include "PAL_FileSystem.h"

#include <lua.hpp>

#include <cstdio>
#include <string>

namespace Script {

namespace {

// Pushes nil and the message under it, as the base library's loaders answer
// a failure.
int LoadFailure(lua_State* L)
{
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// loadfile(name): the file's chunk as a function, or nil and a message. A
// script never reads standard input: a name is required.
int CheckedLoadFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    return LoadFile(L, path) == 0 ? 1 : LoadFailure(L);
}

// dofile(name): runs the file's chunk and answers what it returns; a load
// failure is an error.
int CheckedDoFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (LoadFile(L, path) != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// loadstring(text [, name]).
int CheckedLoadString(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    return LoadBuffer(L, text, size, name) == 0 ? 1 : LoadFailure(L);
}

// load(reader [, name]): the reader's pieces are gathered, then loaded as
// one chunk.
int CheckedLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const std::string name = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 1);
    std::string chunk;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        size_t size = 0;
        const char* piece = lua_tolstring(L, -1, &size);
        if (size == 0) {
            lua_pop(L, 1);
            break;
        }
        chunk.append(piece, size);
        lua_pop(L, 1);
    }
    return LoadBuffer(L, chunk.data(), chunk.size(), name.c_str()) == 0 ? 1 : LoadFailure(L);
}

// The package searcher for Lua files: each template of package.path with '?'
// replaced by the module name (dots as folder separators); the first file
// that opens is loaded through the checked loader.
int CheckedLuaSearcher(lua_State* L)
{
    std::string module = luaL_checkstring(L, 1);
    for (char& c : module)
        if (c == '.')
            c = '/';
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* templates = lua_tostring(L, -1);
    if (templates == nullptr)
        return luaL_error(L, "'package.path' must be a string");
    std::string tried;
    std::string paths = templates;
    size_t start = 0;
    while (start <= paths.size()) {
        size_t end = paths.find(';', start);
        if (end == std::string::npos)
            end = paths.size();
        std::string path = paths.substr(start, end - start);
        start = end + 1;
        if (path.empty())
            continue;
        for (size_t at = path.find('?'); at != std::string::npos; at = path.find('?', at + module.size()))
            path.replace(at, 1, module);
        if (FILE* file = PAL::OpenFile(path.c_str(), "rb")) {
            std::fclose(file);
            if (LoadFile(L, path.c_str()) != 0)
                return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1),
                                  path.c_str(), lua_tostring(L, -1));
            return 1;
        }
        tried += "\n\tno file '" + path + "'";
    }
    lua_pushstring(L, tried.c_str());
    return 1;
}

} // namespace

void InstallCheckedLoaders(lua_State* L)
{
    lua_register(L, "loadfile", CheckedLoadFile);
    lua_register(L, "dofile", CheckedDoFile);
    lua_register(L, "loadstring", CheckedLoadString);
    lua_register(L, "load", CheckedLoad);
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, CheckedLuaSearcher);
            lua_rawseti(L, -2, 2);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

} // namespace Script
