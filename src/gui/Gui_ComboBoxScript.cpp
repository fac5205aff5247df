// ComboBox: the script class "ComboBox"; the item methods are the list
// box's, applied to the combo's list.
#include "Gui_ComboBox.h"

#include "Gui_TextBox.h"

#include <lua.hpp>

namespace GUI {

const char* const ComboBox::ScriptClassName = "ComboBox";

// Maps script method names to member functions. SetVisible, SetModulationColor, SetOpacity,
// SetEnabled, UpdatePosition and ComboBox's own SetPosition are listed apart from the shared macro
// because the macro has none of them. The {nullptr, nullptr} entry marks the end of the table.
const Script::MethodEntry<ComboBox> ComboBox::ScriptMethods[] = {
    {"SetPosition", &ComboBox::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(ComboBox),
    {"SetVisible", &ComboBox::ScriptSetVisible},
    {"SetModulationColor", &ComboBox::ScriptSetModulationColor},
    {"SetOpacity", &ComboBox::ScriptSetOpacity},
    {"SetEnabled", &ComboBox::ScriptSetEnabled},
    {"UpdatePosition", &ComboBox::ScriptUpdatePosition},
    {"AddItem", &ComboBox::ScriptAddItem},
    {"RemoveItem", &ComboBox::ScriptRemoveItem},
    {"ClearItems", &ComboBox::ScriptClearItems},
    {"GetItem", &ComboBox::ScriptGetItem},
    {"GetItemsCount", &ComboBox::ScriptGetItemsCount},
    {"GetSelectedString", &ComboBox::ScriptGetSelectedString},
    {"GetSelectedData", &ComboBox::ScriptGetSelectedData},
    {"GetSelectedIndex", &ComboBox::ScriptGetSelectedIndex},
    {nullptr, nullptr},
};

// Clears through the combo box itself instead of forwarding to the list, takes no script arguments
// and returns no values.
int ComboBox::ScriptClearItems(lua_State*)
{
    ClearItems();
    return 0;
}

// The list's own script methods read the same arguments; a combo box
// without its list (none was built) answers with nothing.
#define GUI_COMBO_FORWARD_TO_LIST(Method)                                                                              \
    int ComboBox::Method(lua_State* L)                                                                                 \
    {                                                                                                                  \
        ListBox* list = GetListBox();                                                                                  \
        return list != nullptr ? list->Method(L) : 0;                                                                  \
    }

// Each forwarder returns the count of values the list's method pushed. Without a list it pushes
// nothing and returns 0, so the script receives no values.
GUI_COMBO_FORWARD_TO_LIST(ScriptAddItem)
GUI_COMBO_FORWARD_TO_LIST(ScriptRemoveItem)
GUI_COMBO_FORWARD_TO_LIST(ScriptGetItem)
GUI_COMBO_FORWARD_TO_LIST(ScriptGetItemsCount)
GUI_COMBO_FORWARD_TO_LIST(ScriptGetSelectedString)
GUI_COMBO_FORWARD_TO_LIST(ScriptGetSelectedData)
GUI_COMBO_FORWARD_TO_LIST(ScriptGetSelectedIndex)

#undef GUI_COMBO_FORWARD_TO_LIST

} // namespace GUI
