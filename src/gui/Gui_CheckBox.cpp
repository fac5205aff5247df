/*
 * Turns CheckControl into a plain toggle: a click flips the flag and fires events, while
 * SetChecked sets the flag silently. The class also registers its factory and its script method
 * table.
 */
#include "Gui_CheckBox.h"

#include "Core_ClassRegistry.h"

namespace GUI {

namespace {

Core::Object* NewCheckBox() { return new CheckBox(); }
const Core::ClassRegistration registration("GUI::CheckBox", &NewCheckBox);

const char* const DefaultSkin = "DefaultCheckBoxSkin";

} // namespace

CheckBox::CheckBox() : CheckControl(DefaultSkin) {}
CheckBox::CheckBox(lua_State* L) : CheckControl(DefaultSkin, L) {}
CheckBox::~CheckBox() = default;

const char* CheckBox::GetClassName() const { return "GUI::CheckBox"; }
int CheckBox::GetSize() const { return static_cast<int>(sizeof(CheckBox)); }

void CheckBox::OnClick()
{
    // A disabled box ignores clicks entirely: no toggle, no CheckedChanged and no Click.
    if (!IsEnabled())
        return;
    checked_ = !checked_;
    OnCheckedChanged();
    // CheckedChanged fires before Click, so Click handlers already see the new flag.
    Control::OnClick();
}

void CheckBox::SetChecked(bool checked) { StoreChecked(checked); }

const char* const CheckBox::ScriptClassName = "CheckBox";

// The null pair ends the table.
const Script::MethodEntry<CheckBox> CheckBox::ScriptMethods[] = {
    GUI_CHECK_CONTROL_SCRIPT_METHODS(CheckBox),
    {nullptr, nullptr},
};

int CheckBox::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

} // namespace GUI
