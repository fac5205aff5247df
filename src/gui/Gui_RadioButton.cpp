/*
 * Radio buttons built on CheckControl with their own default skin, registered under
 * "GUI::RadioButton" with a factory that makes a default button. A group is the set of radio
 * buttons among one parent's children. Checking a button by a click or by SetChecked(true)
 * unchecks every other checked button in that group. EnsureOneChecked lets a container check one
 * button of a group that has none checked.
 */
#include "Gui_RadioButton.h"

#include "Core_ClassRegistry.h"

namespace GUI {

namespace {

// Factory handed to the class registry: a default button, built with the default skin.
Core::Object* NewRadioButton() { return new RadioButton(); }
const Core::ClassRegistration registration("GUI::RadioButton", &NewRadioButton);

const char* const DefaultSkin = "DefaultRadioButtonSkin";

} // namespace

RadioButton::RadioButton() : CheckControl(DefaultSkin) {}
RadioButton::RadioButton(lua_State* L) : CheckControl(DefaultSkin, L) {}
RadioButton::~RadioButton() = default;

const char* RadioButton::GetClassName() const { return "GUI::RadioButton"; }
int RadioButton::GetSize() const { return static_cast<int>(sizeof(RadioButton)); }

void RadioButton::OnClick()
{
    // A disabled button ignores the click completely: it is not checked and no Click event fires.
    if (!IsEnabled())
        return;
    // The check happens before Click fires, so Click handlers already see the button checked.
    SetChecked(true);
    Control::OnClick();
}

void RadioButton::SetChecked(bool checked)
{
    // Only the change from unchecked to checked fires CheckedChanged and clears the group.
    // Checking an already checked button, or unchecking one, goes straight to StoreChecked with no
    // event.
    if (!checked_ && checked) {
        // checked_ is set before the event fires, so CheckedChanged handlers already read the
        // button as checked.
        checked_ = true;
        OnCheckedChanged();
        if (const Control* parent = GetParent()) {
            for (size_t i = 0; i < parent->GetControlsCount(); ++i) {
                auto* sibling = dynamic_cast<RadioButton*>(parent->GetControl(i));
                // Siblings are unchecked through SetChecked(false), which skips the branch above,
                // so they fire no CheckedChanged. Children that are not radio buttons are skipped
                // by the dynamic_cast.
                if (sibling != nullptr && sibling != this && sibling->GetChecked())
                    sibling->SetChecked(false);
            }
        }
    }
    // Runs on every call, including the unchecked-to-checked path above.
    StoreChecked(checked);
}

void RadioButton::EnsureOneChecked(const Control& parent)
{
    RadioButton* first = nullptr;
    // Returns as soon as any radio button is found checked, even a disabled one. Otherwise it
    // remembers the first enabled one. Example: children [Label, disabled button, enabled button
    // A, enabled button B], none checked: A is checked.
    for (size_t i = 0; i < parent.GetControlsCount(); ++i) {
        auto* button = dynamic_cast<RadioButton*>(parent.GetControl(i));
        if (button == nullptr)
            continue;
        if (button->GetChecked())
            return;
        if (first == nullptr && button->IsEnabled())
            first = button;
    }
    // With no enabled radio button among the children, nothing is checked.
    if (first != nullptr)
        first->SetChecked(true);
}

const char* const RadioButton::ScriptClassName = "RadioButton";

// The only entries are the shared check-control methods from GUI_CHECK_CONTROL_SCRIPT_METHODS,
// ended by the null entry.
const Script::MethodEntry<RadioButton> RadioButton::ScriptMethods[] = {
    GUI_CHECK_CONTROL_SCRIPT_METHODS(RadioButton),
    {nullptr, nullptr},
};

int RadioButton::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

} // namespace GUI
