// The GUI's script classes and its "GUI" library, registered in one step at
// the game's script start-up.
#include "Gui_ScriptClasses.h"

#include "Gui_Button.h"
#include "Gui_CheckBox.h"
#include "Gui_ComboBox.h"
#include "Gui_Control.h"
#include "Gui_Form.h"
#include "Gui_GroupBox.h"
#include "Gui_HUD.h"
#include "Gui_Label.h"
#include "Gui_ListBox.h"
#include "Gui_ListItem.h"
#include "Gui_NRectangle.h"
#include "Gui_Paths.h"
#include "Gui_PictureBox.h"
#include "Gui_ProgressBar.h"
#include "Gui_RadioButton.h"
#include "Gui_ScrollBar.h"
#include "Gui_TextBox.h"
#include "Gui_TextEdit.h"
#include "Lua_ClassBinding.h"

namespace GUI {

void RegisterScriptClasses(lua_State* L)
{
    Script::ClassBinding<HUD>::Register(L);
    Script::ClassBinding<Control>::Register(L);
    Script::ClassBinding<ListItem>::Register(L);
    Script::ClassBinding<Button>::Register(L);
    // Scripts build whole GUIs: forms and the rectangles the controls hand
    // out are script classes too.
    Script::ClassBinding<Form>::Register(L);
    Script::ClassBinding<NRectangle>::Register(L);
    Script::ClassBinding<ListBox>::Register(L);
    Script::ClassBinding<ComboBox>::Register(L);
    Script::ClassBinding<TextBox>::Register(L);
    Script::ClassBinding<Label>::Register(L);
    Script::ClassBinding<PictureBox>::Register(L);
    Script::ClassBinding<ScrollBar>::Register(L);
    Script::ClassBinding<ProgressBar>::Register(L);
    Script::ClassBinding<CheckBox>::Register(L);
    Script::ClassBinding<RadioButton>::Register(L);
    Script::ClassBinding<TextEdit>::Register(L);
    Script::ClassBinding<GroupBox>::Register(L);
    RegisterScriptLibrary(L);
}

} // namespace GUI
