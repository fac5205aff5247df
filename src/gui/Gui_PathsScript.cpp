// The script library "GUI": the GUI's resource paths, so that scripts build
// the same paths as the engine.
#include "Gui_Paths.h"

#include <lua.hpp>

namespace GUI {

namespace {

int PushPath(lua_State* L, const Core::String& path)
{
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

template <Core::String (*Folder)()>
int FolderFunction(lua_State* L)
{
    return PushPath(L, Folder());
}

// A name function: nothing without an argument; the first argument is read
// with the string check (a number is taken as its text).
template <Core::String (*FromName)(const Core::String&)>
int NameFunction(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    return PushPath(L, FromName(Core::String(luaL_checkstring(L, 1))));
}

const luaL_Reg Functions[] = {
    {"GetSkinsPath", &FolderFunction<&GetSkinsPath>},
    {"GetOverlaysPath", &FolderFunction<&GetOverlaysPath>},
    {"GetFontsPath", &FolderFunction<&GetFontsPath>},
    {"GetCursorsPath", &FolderFunction<&GetCursorsPath>},
    {"GetFormsPath", &FolderFunction<&GetFormsPath>},
    {"GetFontPathFromName", &NameFunction<&GetFontPathFromName>},
    {"GetSkinPathFromName", &NameFunction<&GetSkinPathFromName>},
    {"GetImagePathFromName", &NameFunction<&GetImagePathFromName>},
    {"GetCursorPathFromName", &NameFunction<&GetCursorPathFromName>},
    {"GetOverlayPathFromName", &NameFunction<&GetOverlayPathFromName>},
    {nullptr, nullptr},
};

} // namespace

void RegisterScriptLibrary(lua_State* L)
{
    luaL_register(L, "GUI", Functions);
    lua_pop(L, 1);
}

} // namespace GUI
