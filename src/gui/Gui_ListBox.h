#pragma once
#include "Gui_Control.h"
#include "Gui_ListItem.h"

namespace GUI {

class ListBox;
class ScrollBar;

/// An event of a list box and a row index.
using ListSelectionEvent = EventList<MemberFunctionBase2Param<ListBox*, unsigned int>>;

/// A vertical list of ListItems, one row each, with one selected row
/// highlighted and a vertical scroll bar shown when the rows do not fit.
/// A mouse press selects a row (SelectedIndexChanged); the Up and Down keys
/// move the selection of a focused list. Rows slide to a new scroll
/// position over 0.3 s.
class ListBox : public Control {
public:
    /// The default list: skin "DefaultListSkin", the default font, its
    /// scroll bar as a child. While the HUD loads a saved game only the
    /// control is built.
    ListBox();
    /// ListBox.new(position, size): the default list, then the position and
    /// size arguments as Control.new reads them.
    explicit ListBox(lua_State* L);
    ~ListBox() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    void SetVisible(bool visible) override;
    void OnMouseMove(MouseEventArgs* args) override;
    void OnMouseDown(MouseEventArgs* args) override;
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void OnFontChanged() override;
    void Update(float dt) override;
    void Draw(float dt) override;
    void UpdatePosition() override;
    void UpdateDepth() override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    void FocusNextTabStop() override;
    void ApplyTabSelection() override;
    void SelectFirstTabStop() override;
    /// Fires SelectedIndexChanged with the list and the index.
    virtual void OnSelectedIndexChanged(unsigned int index);

    /// Appends the item (null is ignored), then UpdateScrollBar.
    void AddItem(ListItem* item);
    /// Erases the first entry that is the item, then UpdateScrollBar; the
    /// selected index stays.
    void RemoveItem(ListItem* item);
    /// Erases every item and selects index 0.
    void ClearItems();
    /// The item at the index, or null past the end.
    ListItem* GetItem(size_t index) const;
    size_t GetItemsCount() const { return items_.size(); }
    /// May be at or past the end of the items.
    uint32_t GetSelectedIndex() const { return selectedIndex_; }
    /// The selected item's name, or "" when the index is past the end.
    Core::String GetSelectedString() const;
    /// The selected item's object, or null.
    Core::Object* GetSelectedData() const;
    /// The selection follows the mouse while it moves over the rows.
    void SetHoverSelect(bool hoverSelect) { hoverSelect_ = hoverSelect; }
    void SetBackgroundFrame(uint32_t frame) { backgroundFrame_ = frame; }
    /// The clip of the background, the rows and the scroll bar.
    void SetClipRectangle(const NRectangle& clip);
    /// Shows the scroll bar, ranging over the rows that do not fit, when
    /// the items do not fit; hides it otherwise.
    void UpdateScrollBar();
    /// The list's scroll bar (null while not built).
    ScrollBar* GetScrollBar() const;
    float GetItemHeight() const { return itemHeight_; }
    bool IsScrollBarShown() const { return scrollBarShown_; }
    /// The background (a GUI::GuiImage; empty while not built).
    const Core::ObjectPtr& GetSkinImage() const { return skinImage_; }

    ListSelectionEvent SelectedIndexChanged;

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ListBox> ScriptMethods[];
    int ScriptAddItem(lua_State* L);
    int ScriptRemoveItem(lua_State* L);
    int ScriptClearItems(lua_State* L);
    int ScriptGetItem(lua_State* L);
    int ScriptGetItemsCount(lua_State* L);
    int ScriptGetSelectedString(lua_State* L);
    int ScriptGetSelectedData(lua_State* L);
    int ScriptGetSelectedIndex(lua_State* L);

private:
    void Build();
    void PlaceScrollBar();
    /// The first visible row: the scroll bar's value, floored.
    int32_t FirstVisibleRow() const;
    /// The baseline of row 0 with that first visible row.
    float RowTop(int32_t first) const;
    /// Selects the row under the mouse, when there is an item there.
    void SelectRowUnderMouse();
    /// Moves the selection by one row (keys), scrolling it into view.
    void StepSelection(int step);
    bool IsSelectedItemVisible() const;
    NRectangle ItemArea(bool scrollBarShown) const;
    void DrawHighlight(const NRectangle& area, float top, float opacity);
    void DrawRows(const NRectangle& area, float top, float opacity);

    Core::ObjectPtr skinImage_;
    Core::ObjectPtr scrollBar_;
    Core::ObjectPtr selectionContext_;
    std::vector<Core::ObjectPtr> items_;
    NRectangle clip_;
    float itemHeight_ = 0.0f;
    float scrollTimer_ = 0.0f;
    int32_t shownFirstIndex_ = 0;
    float scrollStart_ = 0.0f;
    uint32_t reserved_ = 0;
    bool animating_ = false;
    bool hoverSelect_ = false;
    bool scrollBarShown_ = false;
    uint32_t selectedIndex_ = 0;
    uint32_t backgroundFrame_ = 0;
};

} // namespace GUI
