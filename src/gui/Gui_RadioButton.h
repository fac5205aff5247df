#pragma once
#include "Gui_CheckControl.h"

namespace GUI {

/// A box that a click checks; checking it unchecks the other radio buttons
/// among its parent's children (its group). A button without a parent is
/// alone in its group.
class RadioButton : public CheckControl {
public:
    /// 13 x 13, skin "DefaultRadioButtonSkin", unchecked.
    RadioButton();
    /// RadioButton.new(position, size): the default button, then the
    /// arguments.
    explicit RadioButton(lua_State* L);
    ~RadioButton() override;

    int PushToScript(lua_State* L) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// SetChecked(true), then Click.
    void OnClick() override;
    /// Checking an unchecked button fires CheckedChanged and unchecks its
    /// checked siblings (without their events); anything else only stores
    /// the flag.
    void SetChecked(bool checked) override;

    /// Checks the first effectively enabled radio button among the
    /// children of parent when none of them is checked.
    static void EnsureOneChecked(const Control& parent);

    static const char* const ScriptClassName;
    static const Script::MethodEntry<RadioButton> ScriptMethods[];
};

} // namespace GUI
