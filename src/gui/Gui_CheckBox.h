#pragma once
#include "Gui_CheckControl.h"

namespace GUI {

/// A box that a click toggles.
class CheckBox : public CheckControl {
public:
    /// 13 x 13, skin "DefaultCheckBoxSkin", unchecked.
    CheckBox();
    /// CheckBox.new(position, size): the default box, then the arguments.
    explicit CheckBox(lua_State* L);
    ~CheckBox() override;

    int PushToScript(lua_State* L) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Toggles the flag and fires CheckedChanged, then Click; the frame
    /// follows at the next mouse or focus change.
    void OnClick() override;
    /// Sets the flag and its resting frame; fires nothing.
    void SetChecked(bool checked) override;

    static const char* const ScriptClassName;
    static const Script::MethodEntry<CheckBox> ScriptMethods[];
};

} // namespace GUI
