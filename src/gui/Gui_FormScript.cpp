// Form: the script class "Form".
#include "Gui_Form.h"

#include "Lua_ScriptValues.h"

#include <lua.hpp>

namespace GUI {

namespace {

// A setter called with the first argument as a number; nothing without one.
int SetNumber(lua_State* L, Form& form, void (Form::*setter)(float))
{
    // With no arguments the setter is not called, and extra arguments are ignored. A non-number
    // first argument makes luaL_checknumber raise a Lua error. The value is narrowed to float
    // before the setter relays out the form.
    if (lua_gettop(L) >= 1)
        (form.*setter)(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

// A setter called with the first argument's truth; nothing without one.
int SetFlag(lua_State* L, Form& form, void (Form::*setter)(bool))
{
    // lua_toboolean treats only nil and false as false, so passing 0 from a script still sets the
    // flag.
    if (lua_gettop(L) >= 1)
        (form.*setter)(lua_toboolean(L, 1) != 0);
    return 0;
}

} // namespace

// The metatable name that PushToScript attaches to Form objects.
const char* const Form::ScriptClassName = "Form";

// Maps script method names to member functions and is read up to the closing {nullptr, nullptr}
// entry. Each Set entry goes through Form's own setter, so layout, the close button and the HUD's
// modal form stay consistent.
const Script::MethodEntry<Form> Form::ScriptMethods[] = {
    {"Close", &Form::ScriptClose},
    {"SetModal", &Form::ScriptSetModal},
    {"GetModal", &Form::ScriptGetModal},
    {"SetShowOnlyControls", &Form::ScriptSetShowOnlyControls},
    {"GetShowOnlyControls", &Form::ScriptGetShowOnlyControls},
    {"SetPicture", &Form::ScriptSetPicture},
    {"GetPicture", &Form::ScriptGetPicture},
    {"SetInactiveModulationColor", &Form::ScriptSetInactiveModulationColor},
    {"GetInactiveModulationColor", &Form::ScriptGetInactiveModulationColor},
    {"SetCloseButtonVisible", &Form::ScriptSetCloseButtonVisible},
    {"GetCloseButtonVisible", &Form::ScriptGetCloseButtonVisible},
    {"SetCaptionHeight", &Form::ScriptSetCaptionHeight},
    {"GetCaptionHeight", &Form::ScriptGetCaptionHeight},
    {"SetBottomBorderHeight", &Form::ScriptSetBottomBorderHeight},
    {"GetBottomBorderHeight", &Form::ScriptGetBottomBorderHeight},
    {"SetLeftBorderWidth", &Form::ScriptSetLeftBorderWidth},
    {"GetLeftBorderWidth", &Form::ScriptGetLeftBorderWidth},
    {"SetRightBorderWidth", &Form::ScriptSetRightBorderWidth},
    {"GetRightBorderWidth", &Form::ScriptGetRightBorderWidth},
    {"SetPosition", &Form::ScriptSetPosition},
    {"SetVisible", &Form::ScriptSetVisible},
    {"SetOpacity", &Form::ScriptSetOpacity},
    GUI_CONTROL_SCRIPT_METHODS(Form),
    {"SetModulationColor", &Form::ScriptSetModulationColor},
    {"SetEnabled", &Form::ScriptSetEnabled},
    {nullptr, nullptr},
};

// Returns the number of values PushWithMetatable left on the Lua stack.
int Form::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

// Same path as the close button, OnClosing then queued destruction. It returns no values to the
// script.
int Form::ScriptClose(lua_State*)
{
    Close();
    return 0;
}

// Goes through SetModal, so a script can take the HUD's modal slot from another form.
int Form::ScriptSetModal(lua_State* L) { return SetFlag(L, *this, &Form::SetModal); }

int Form::ScriptGetModal(lua_State* L) { return Script::PushBoolean(L, modal_); }

int Form::ScriptSetShowOnlyControls(lua_State* L) { return SetFlag(L, *this, &Form::SetShowOnlyControls); }

int Form::ScriptGetShowOnlyControls(lua_State* L) { return Script::PushBoolean(L, showOnlyControls_); }

int Form::ScriptSetPicture(lua_State* L)
{
    // luaL_checkstring raises a Lua error for an argument that is neither a string nor a number.
    // The path is stored as given and the picture reloads at once.
    if (lua_gettop(L) >= 1)
        SetPicture(Core::String(luaL_checkstring(L, 1)));
    return 0;
}

int Form::ScriptGetPicture(lua_State* L)
{
    // Pushes with an explicit length, so the whole stored path reaches the script.
    lua_pushlstring(L, pictureName_.data(), pictureName_.size());
    return 1;
}

int Form::ScriptSetInactiveModulationColor(lua_State* L)
{
    // Only the stored colour changes. Draw uses it on the next frame in which the form is inactive
    // or blinking.
    if (lua_gettop(L) >= 1)
        inactiveModulationColor_ = Script::ToColor(L, 1);
    return 0;
}

int Form::ScriptGetInactiveModulationColor(lua_State* L) { return Script::PushColor(L, inactiveModulationColor_); }

int Form::ScriptSetCloseButtonVisible(lua_State* L) { return SetFlag(L, *this, &Form::SetCloseButtonVisible); }

int Form::ScriptGetCloseButtonVisible(lua_State* L) { return Script::PushBoolean(L, closeButtonVisible_); }

// Each border setter reads its number through SetNumber; a script call without an argument leaves
// the border as it is.
int Form::ScriptSetCaptionHeight(lua_State* L) { return SetNumber(L, *this, &Form::SetCaptionHeight); }

// The getters push the stored values directly and take no arguments.
int Form::ScriptGetCaptionHeight(lua_State* L) { return Script::PushNumber(L, captionHeight_); }

int Form::ScriptSetBottomBorderHeight(lua_State* L) { return SetNumber(L, *this, &Form::SetBottomBorderHeight); }

int Form::ScriptGetBottomBorderHeight(lua_State* L) { return Script::PushNumber(L, bottomBorderHeight_); }

int Form::ScriptSetLeftBorderWidth(lua_State* L) { return SetNumber(L, *this, &Form::SetLeftBorderWidth); }

int Form::ScriptGetLeftBorderWidth(lua_State* L) { return Script::PushNumber(L, leftBorderWidth_); }

int Form::ScriptSetRightBorderWidth(lua_State* L) { return SetNumber(L, *this, &Form::SetRightBorderWidth); }

int Form::ScriptGetRightBorderWidth(lua_State* L) { return Script::PushNumber(L, rightBorderWidth_); }

} // namespace GUI
