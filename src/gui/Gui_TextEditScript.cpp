// TextEdit: the script class "TextEdit".
#include "Gui_TextEdit.h"

#include <lua.hpp>

namespace GUI {

// The name under which this class is exposed to scripts.
const char* const TextEdit::ScriptClassName = "TextEdit";

// A null pair ends the table; SetTextFromFile is the only entry particular to the editor.
const Script::MethodEntry<TextEdit> TextEdit::ScriptMethods[] = {
    {"SetPosition", &TextEdit::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(TextEdit),
    {"SetVisible", &TextEdit::ScriptSetVisible},
    {"SetModulationColor", &TextEdit::ScriptSetModulationColor},
    {"SetOpacity", &TextEdit::ScriptSetOpacity},
    {"SetEnabled", &TextEdit::ScriptSetEnabled},
    {"UpdatePosition", &TextEdit::ScriptUpdatePosition},
    {"SetTextFromFile", &TextEdit::ScriptSetTextFromFile},
    {nullptr, nullptr},
};

// With no argument the call does nothing; a non-string first argument raises a Lua error. The path
// keeps its full length, so embedded zero bytes stay, and SetTextFromFile's result is dropped,
// with no values returned.
int TextEdit::ScriptSetTextFromFile(lua_State* L)
{
    if (lua_gettop(L) >= 1) {
        size_t length = 0;
        const char* path = luaL_checklstring(L, 1, &length);
        SetTextFromFile(Core::String(path, length));
    }
    return 0;
}

} // namespace GUI
