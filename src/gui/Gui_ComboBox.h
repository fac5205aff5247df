#pragma once
#include "Gui_Control.h"
#include "Gui_ListBox.h"

namespace GUI {

class Button;
class TextBox;

/// A drop-down list made of three children: a text box showing the chosen
/// text, a small button that opens and closes the list, and a list box
/// that rolls down below the combo box. Choosing an item (a click or
/// Enter) puts its name into the text box and closes the list; Escape, a
/// press elsewhere and the loss of focus close it too. The combo box draws
/// nothing itself.
class ComboBox : public Control {
public:
    /// Pixels a second the list rolls down.
    static constexpr float DropSpeed = 780.0f;

    /// The parts in skin "DefaultComboBoxSkin" with the default font, laid
    /// out for a box 200 wide. While the HUD loads a saved game only the
    /// control is built.
    ComboBox();
    /// ComboBox.new(position, size): the default combo box, then the
    /// position and size arguments as Control.new reads them; the parts are
    /// laid out for the box's width (64 without a size).
    explicit ComboBox(lua_State* L);
    ~ComboBox() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Shows the text in the text box; the combo's own text stays.
    void SetText(const Core::String& text) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void OnFontChanged() override;
    void OnFormClicked() override;
    void Update(float dt) override;
    void Draw(float dt) override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    void FocusNextTabStop() override;
    void ApplyTabSelection() override;
    void SelectFirstTabStop() override;

    /// Empties the list and the text box.
    void ClearItems();
    bool IsDroppedDown() const { return droppedDown_; }
    bool IsAnimating() const { return animating_; }
    float GetDropHeight() const { return dropHeight_; }
    /// Null before they are built.
    TextBox* GetTextBox() const;
    ListBox* GetListBox() const;
    Button* GetDropButton() const;

    /// Fired with the combo's list box (whose user data is the combo box)
    /// and the new index when the list reports a selection.
    ListSelectionEvent SelectedIndexChanged;

    int ScriptAddItem(lua_State* L);
    int ScriptRemoveItem(lua_State* L);
    int ScriptClearItems(lua_State* L);
    int ScriptGetItem(lua_State* L);
    int ScriptGetItemsCount(lua_State* L);
    int ScriptGetSelectedString(lua_State* L);
    int ScriptGetSelectedData(lua_State* L);
    int ScriptGetSelectedIndex(lua_State* L);

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ComboBox> ScriptMethods[];

private:
    void Build();
    void AttachHandlers();
    void OnButtonClick(Control* sender);
    void OnListClick(Control* sender);
    void OnListSelection(ListBox* list, unsigned int index);
    void Close();
    bool IsOverParts() const;
    void MoveList(float dt);

    NRectangle dropClip_;
    Core::ObjectPtr textBox_;
    Core::ObjectPtr listBox_;
    Core::ObjectPtr dropButton_;
    float dropHeight_ = 0.0f;
    bool droppedDown_ = false;
    bool animating_ = false;
};

} // namespace GUI
