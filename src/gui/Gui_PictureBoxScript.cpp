// PictureBox: the script class "PictureBox".
#include "Gui_PictureBox.h"

#include "Gui_ScriptArguments.h"
#include "Lua_ScriptValues.h"

namespace GUI {

const char* const PictureBox::ScriptClassName = "PictureBox";

// The script methods of PictureBox: "SetPosition" here takes a vector, and the null pair ends the
// table.
const Script::MethodEntry<PictureBox> PictureBox::ScriptMethods[] = {
    {"SetPicture", &PictureBox::ScriptSetPicture},
    {"GetPicture", &PictureBox::ScriptGetPicture},
    {"SetShowOnlyPicture", &PictureBox::ScriptSetShowOnlyPicture},
    {"GetShowOnlyPicture", &PictureBox::ScriptGetShowOnlyPicture},
    {"SetPosition", &PictureBox::ScriptSetPositionFromVector},
    GUI_CONTROL_SCRIPT_METHODS(PictureBox),
    {"SetVisible", &PictureBox::ScriptSetVisible},
    {"SetModulationColor", &PictureBox::ScriptSetModulationColor},
    {"SetOpacity", &PictureBox::ScriptSetOpacity},
    {"SetEnabled", &PictureBox::ScriptSetEnabled},
    {"UpdatePosition", &PictureBox::ScriptUpdatePosition},
    {nullptr, nullptr},
};

int PictureBox::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

// The string goes to SetPicture as given, so the texture loads at once.
int PictureBox::ScriptSetPicture(lua_State* L) { return CallWithString(L, *this, &PictureBox::SetPicture); }

int PictureBox::ScriptGetPicture(lua_State* L)
{
    // Returns the name as it was set or loaded; passing its length keeps any embedded zero bytes.
    lua_pushlstring(L, pictureName_.data(), pictureName_.size());
    return 1;
}

int PictureBox::ScriptSetShowOnlyPicture(lua_State* L)
{
    // The flag only takes effect at the next Draw.
    return CallWithFlag(L, *this, &PictureBox::SetShowOnlyPicture);
}

int PictureBox::ScriptGetShowOnlyPicture(lua_State* L) { return Script::PushBoolean(L, showOnlyPicture_); }

} // namespace GUI
