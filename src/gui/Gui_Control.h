#pragma once
#include "Core_LiveRef.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_TextCharge.h"
#include "Gui_MemberFunction.h"
#include "Gui_NRectangle.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

namespace Engine {
class BitmapFont;
class StringRenderContext;
}

namespace GUI {

class Control;

/// What a mouse event passes: the button (0 left, 1 middle, 2 right, 3
/// none), two fields that are always 0 and the control's mouse position.
struct MouseEventArgs {
    int32_t Button = 3;
    int32_t Reserved1 = 0;
    int32_t Reserved2 = 0;
    Math::Vector2D Position;
};

/// An event of one control argument.
using ControlEvent = EventList<MemberFunctionBase1Param<Control*>>;
/// An event of a control and a mouse record.
using MouseEvent = EventList<MemberFunctionBase2Param<Control*, MouseEventArgs*>>;

/// The base of every widget: a node of the control tree (parent, children,
/// tab order), its geometry in GUI space, its appearance settings, its state
/// flags and its thirteen events. A plain control draws nothing. The HUD
/// walks the tree once a frame (UpdateTree), routing the mouse and the
/// keyboard and firing the events.
class Control : public Core::Object {
public:
    /// Tab cursor value meaning "no entry".
    static constexpr uint32_t NoTabStop = 0xFFFFFFFFu;
    /// Engine key codes the tree reacts to.
    static constexpr int TabKey = 7;
    static constexpr int EnterKey = 9;
    /// Deepest tree AddControl builds: a control without parent is at depth
    /// 0, its children at 1. Saved games nest each control in its parent.
    static constexpr int MaxTreeDepth = 1000;

    /// Defaults, at the position with the size; the arrow cursor; then the
    /// rectangles.
    Control(const Math::Vector2D& position, const Math::Vector2D& size);
    /// Control.new(position, size): the defaults; with two arguments the
    /// position (a vector table) and the size (a size table).
    explicit Control(lua_State* L);
    ~Control() override;

    // --- Virtual operations, in slot order --------------------------------
    int PushToScript(lua_State* L) override;
    /// None: controls are not copied through Create.
    Core::Object* Create() const override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Position = p, the children's UpdatePosition, the rectangles. The
    /// geometry and opacity setters take finite numbers only: a NaN or an
    /// infinity changes nothing.
    virtual void SetPosition(const Math::Vector2D& position);
    /// Keeps the text's first Core::MaxTextBytes, or less where the texts'
    /// budget leaves less (see Core::Utf8Prefix and Engine::TextCharge,
    /// at Engine::StringRenderContext::BytesPerCharacter a byte): no control
    /// holds a longer text, and Load refuses a longer saved one.
    virtual void SetText(const Core::String& text);
    virtual const Core::String& GetText() const;
    /// Stores the flag; a focused control that becomes unusable passes the
    /// selection on in its parent.
    virtual void SetVisible(bool visible);
    /// Looks the font up in the fonts folder when the name changes.
    virtual void SetFont(const Core::String& name);
    virtual void SetModulationColor(const Math::Color& color);
    /// Clamps to 0..1, then OnOpacityChanged over the subtree.
    virtual void SetOpacity(float opacity);
    /// Stores the flag, passes the selection on when needed, then
    /// OnEnabledChanged over the subtree.
    virtual void SetEnabled(bool enabled);
    virtual void OnClick();
    virtual void OnDoubleClick();
    virtual void OnReservedEvent();
    virtual void OnMouseClick();
    virtual void OnMouseDoubleClick();
    virtual void OnMouseEnter();
    virtual void OnMouseHover();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(MouseEventArgs* args);
    virtual void OnMouseUp(MouseEventArgs* args);
    /// Selection, activation and focus, then the MouseDown event.
    virtual void OnMouseDown(MouseEventArgs* args);
    virtual void OnReservedMouseEvent(MouseEventArgs* args);
    virtual void OnSizeChanged();
    virtual void OnSkinChanged();
    virtual void OnFontChanged();
    virtual void OnFormClicked();
    /// Runs before the children's pass.
    virtual void Update(float dt);
    /// Runs after the children's pass; widgets draw here.
    virtual void Draw(float dt);
    virtual bool IsMouseOver() const;
    /// The offset from the position to the origin children are placed from.
    virtual Math::Vector2D GetClientOffset() const;
    /// Refreshes the positions of the control's parts (a plain control has
    /// none: Position stays), then the children's.
    virtual void UpdatePosition();
    /// Depth = the HUD's running depth counter.
    virtual void UpdateDepth();
    virtual void OnEnabledChanged();
    virtual void OnOpacityChanged();
    virtual void OnGotFocus();
    virtual void OnLostFocus();
    virtual void FocusNextTabStop();
    virtual bool SelectNextTabStop();
    virtual bool SelectTabStop(uint32_t index);
    virtual void ApplyTabSelection();
    virtual void SelectFirstTabStop();
    /// Called on every form after its pass.
    virtual void OnFrame(float dt);
    /// ClientRectangle = Rectangle.
    virtual void UpdateClientRectangle();

    // --- Tree -------------------------------------------------------------
    /// Adopts the child: parent, children, tab order, position, registration
    /// with the HUD. Nothing for null, this control, a control that already
    /// has a parent or is one of the HUD's forms, one above this control, or
    /// one whose subtree would reach deeper than MaxTreeDepth below it.
    void AddControl(Control* child);
    Control* GetControl(size_t index) const;
    Control* GetControl(const Core::String& name) const;
    size_t GetControlsCount() const { return Controls.size(); }
    Control* GetParent() const { return Parent; }
    /// The topmost ancestor (this control without parent).
    Control* GetRoot();
    /// Queues the control for destruction at the end of the HUD's update.
    void Destroy();
    /// Takes the subtree out of the HUD and out of the parent (or the HUD's
    /// forms).
    void DestroyNow();
    /// Queues a child for removal at this control's next update.
    void QueueRemoval(Control* child);
    void SetTabStop(bool tabStop);
    bool GetTabStop() const { return TabStop; }
    void SetTabIndex(int32_t index) { TabIndex = index; }
    int32_t GetTabIndex() const { return TabIndex; }
    void SortTabOrder();
    void ResetTabCursor();
    uint32_t GetTabCursor() const { return TabCursor; }
    /// A child moved to the end of the children at the next update.
    void SetChildToFront(Control* child);

    // --- Geometry ---------------------------------------------------------
    const Math::Vector2D& GetPosition() const { return Position; }
    Math::Vector2D GetAbsolutePosition() const;
    /// Width and height, then OnSizeChanged (finite numbers only).
    void SetControlSize(const Math::Vector2D& size);
    void SetWidth(float width);
    void SetHeight(float height);
    Math::Vector2D GetControlSize() const { return Math::Vector2D(Width, Height); }
    float GetWidth() const { return Width; }
    float GetHeight() const { return Height; }
    void UpdateRectangles();
    /// The rectangle the control draws clipped to.
    NRectangle GetClipRegion() const;
    /// Effectively visible and the mouse within the clipped area.
    bool HitTest() const;
    const NRectangle& GetRectangle() const { return Rectangle; }
    const NRectangle& GetClientRectangle() const { return ClientRectangle; }
    const NRectangle& GetClippedRectangle() const { return ClippedRectangle; }
    const NRectangle& GetClippedClientRectangle() const { return ClippedClientRectangle; }
    int32_t GetClipMode() const { return ClipMode; }
    void SetClipMode(int32_t mode) { ClipMode = mode; }

    // --- Appearance and state ---------------------------------------------
    void SetSkin(const Core::String& skin);
    const Core::String& GetSkin() const { return Skin; }
    void SetName(const Core::String& name) { Name = name; }
    const Core::String& GetName() const { return Name; }
    const Core::String& GetFontName() const { return FontName; }
    /// The font (null when none).
    Engine::BitmapFont* GetFont() const;
    void SetTextModulationColor(const Math::Color& color) { TextModulationColor = color; }
    const Math::Color& GetTextModulationColor() const { return TextModulationColor; }
    const Math::Color& GetModulationColor() const { return ModulationColor; }
    float GetOpacity() const { return Opacity; }
    float GetEffectiveOpacity() const;
    bool IsVisible() const;
    bool IsEnabled() const;
    bool GetOwnVisible() const { return Visible; }
    bool GetFocused() const { return Focused; }
    /// Names an object for the control's user, without keeping it alive.
    void SetUserData(Core::Object* data) { UserData = Core::LiveRef<>(data); }
    /// The object SetUserData named; null when none was named or it has
    /// been deleted since.
    Core::Object* GetUserData() const { return UserData.Get(); }
    /// What a holder that names an object without keeping it (a control's
    /// user data, a list item's data) saves of it: the object while
    /// something keeps it (a layer, a form on the HUD, a parent control, a
    /// list, a managed object's keeper; for a control, whatever keeps the
    /// top of its tree), otherwise null, saved as no object.
    static Core::Object* KeptOrNone(Core::Object* object);
    /// The top of the control's tree; null when its parents run in a
    /// circle (as only a hostile saved game leaves them).
    static Control* TopOf(Control* control);
    void SetFocusParentOnClick(bool flag) { FocusParentOnClick = flag; }
    bool GetFocusParentOnClick() const { return FocusParentOnClick; }
    void SetEnterClicks(bool flag) { EnterClicks = flag; }
    float GetDepth() const { return Depth; }
    void SetCursor(const Core::ObjectPtr& cursor) { Cursor = cursor; }
    const Core::ObjectPtr& GetCursor() const { return Cursor; }
    /// The string render context of the control's text.
    Engine::StringRenderContext& GetTextContext() const;
    bool IsPressed() const { return Pressed; }
    bool IsMouseInside() const { return MouseInside; }
    /// Gives the HUD's keyboard focus to the control when it is usable.
    void SetFocus();
    /// Focuses the child that last had the focus, when it is still a child.
    void RestoreFocus();

    // --- Events and input -------------------------------------------------
    /// The per-frame pass over the control and its descendants.
    void UpdateTree(float dt);
    /// Sets every depth of the subtree to 0.
    void ResetDepth();
    /// Makes the control's root the HUD's active form.
    void ActivateForm();
    /// Selects the control in its parent's tab order.
    void SelectInParent();
    bool IsModalBlocked() const;
    bool IsHovered() const;
    bool IsCaptured() const;
    bool IsActiveForm() const;
    bool IsFocusedControl() const;

    ControlEvent Click;
    ControlEvent DoubleClick;
    ControlEvent ReservedEvent;
    ControlEvent MouseClick;
    ControlEvent MouseDoubleClick;
    ControlEvent MouseEnter;
    ControlEvent MouseHover;
    ControlEvent MouseLeave;
    MouseEvent MouseMove;
    MouseEvent MouseUp;
    MouseEvent MouseDown;
    MouseEvent ReservedMouseEvent;
    ControlEvent SizeChanged;

    // --- Script interface ---------------------------------------------------
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Control> ScriptMethods[];

    int ScriptSetPosition(lua_State* L);
    int ScriptSetPositionX(lua_State* L);
    int ScriptSetPositionY(lua_State* L);
    int ScriptGetPosition(lua_State* L);
    int ScriptGetPositionX(lua_State* L);
    int ScriptGetPositionY(lua_State* L);
    int ScriptSetWidth(lua_State* L);
    int ScriptGetWidth(lua_State* L);
    int ScriptSetHeight(lua_State* L);
    int ScriptGetHeight(lua_State* L);
    int ScriptSetControlSize(lua_State* L);
    int ScriptGetControlSize(lua_State* L);
    int ScriptSetSkin(lua_State* L);
    int ScriptGetSkin(lua_State* L);
    int ScriptSetText(lua_State* L);
    int ScriptGetText(lua_State* L);
    int ScriptSetVisible(lua_State* L);
    int ScriptGetVisible(lua_State* L);
    int ScriptSetFont(lua_State* L);
    int ScriptGetFont(lua_State* L);
    int ScriptSetModulationColor(lua_State* L);
    int ScriptGetModulationColor(lua_State* L);
    int ScriptSetTextModulationColor(lua_State* L);
    int ScriptGetTextModulationColor(lua_State* L);
    int ScriptSetOpacity(lua_State* L);
    int ScriptGetOpacity(lua_State* L);
    int ScriptSetEnabled(lua_State* L);
    int ScriptGetEnabled(lua_State* L);
    int ScriptSetName(lua_State* L);
    int ScriptGetName(lua_State* L);
    int ScriptSetTabStop(lua_State* L);
    int ScriptGetTabStop(lua_State* L);
    int ScriptSetTabIndex(lua_State* L);
    int ScriptGetTabIndex(lua_State* L);
    int ScriptDestroy(lua_State* L);
    int ScriptGetRectangle(lua_State* L);
    int ScriptGetClientRectangle(lua_State* L);
    int ScriptGetFocused(lua_State* L);
    int ScriptSetUserData(lua_State* L);
    int ScriptGetUserData(lua_State* L);
    int ScriptAddControl(lua_State* L);
    int ScriptGetControl(lua_State* L);
    int ScriptGetParent(lua_State* L);
    int ScriptGetControlsCount(lua_State* L);
    int ScriptUpdatePosition(lua_State* L);
    /// SetPosition with one vector table (a number reads as (0, 0));
    /// nothing without an argument. The widgets' own SetPosition method.
    int ScriptSetPositionFromVector(lua_State* L);

protected:
    /// Reads the script constructor's position and size arguments.
    void ApplyScriptArguments(lua_State* L);
    /// Pushes the control as a handle with the metatable of that name.
    int PushWithMetatable(lua_State* L, const char* name);
    /// Removes the pending children, at the start of the control's update.
    void ApplyPendingRemovals();
    /// Takes the subtree out of the HUD's registry and empties every
    /// children list below.
    void DestroyChildren();
    /// True when control is this control's parent or above it.
    bool IsBelow(const Control* control) const;
    /// The number of controls above this one, and of levels of controls
    /// below it.
    int LevelsAbove() const;
    int LevelsBelow() const;
    /// Forgets the parent when it is parent.
    void LeaveParent(const Control* parent);

    Math::Vector2D Position;
    NRectangle Rectangle;
    NRectangle ClientRectangle;
    NRectangle ClippedRectangle;
    NRectangle ClippedClientRectangle;
    std::vector<Core::ObjectPtr> Controls;
    std::vector<Core::ObjectPtr> PendingRemovals;
    Control* Parent = nullptr;
    Control* LastAddedControl = nullptr;
    Control* FocusedChild = nullptr;
    Core::String Name;
    Core::ObjectPtr Cursor;
    Math::Color ModulationColor{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color TextModulationColor{1.0f, 1.0f, 1.0f, 1.0f};
    float Opacity = 1.0f;
    bool Visible = true;
    bool Enabled = true;
    bool TabStop = true;
    bool Focused = false;
    bool FirstUpdate = true;
    int32_t TabIndex = 0;
    Core::String Text;
    Core::String FontName;
    Core::ObjectPtr Font;
    Core::ObjectPtr TextContext;
    Core::String Skin;
    float Depth = 0.0f;
    int32_t ClipMode = 2;
    uint32_t TabCursor = NoTabStop;
    uint32_t PreviousTabCursor = NoTabStop;
    Core::LiveRef<> UserData;
    std::vector<Core::ObjectPtr> TabOrder;
    float Width = 0.0f;
    float Height = 0.0f;
    Math::Vector2D PreviousMousePosition;
    bool MouseInside = false;
    bool Pressed = false;
    bool FocusParentOnClick = false;
    bool ClickPending = false;
    float DoubleClickMinTime = 0.1f;
    float DoubleClickMaxTime = 0.5f;
    float ClickTimer = 0.0f;
    bool EnterClicks = true;
    bool MouseOver = false;
    Math::Vector2D MousePosition;
    Core::ObjectPtr ChildToFront;

private:
    void InitialiseDefaults();
    Control* TabEntry(uint32_t index) const;
    static bool IsUsable(const Control* control);
    void UpdateMouseOver();
    void HandleKeys();
    void HandleMouse();
    void UpdateClickTimer(float dt);
    void CheckMouseUp();
    void UpdateCursor();
    bool IsChild(const Control* control) const;
    /// Drops pointers and children that a saved game got wrong: the
    /// children's parent is this control, the plain pointers name children.
    void RepairLoadedTree();

    // What Text holds of the texts' budget.
    Engine::TextCharge textCharge_;

    friend class HUD;
};

/// The Control script methods every widget table repeats, for class T.
#define GUI_CONTROL_SCRIPT_METHODS(T)                                                                               \
    {"SetPositionX", &T::ScriptSetPositionX}, {"SetPositionY", &T::ScriptSetPositionY},                             \
        {"GetPosition", &T::ScriptGetPosition}, {"GetPositionX", &T::ScriptGetPositionX},                           \
        {"GetPositionY", &T::ScriptGetPositionY}, {"SetWidth", &T::ScriptSetWidth}, {"GetWidth", &T::ScriptGetWidth}, \
        {"SetHeight", &T::ScriptSetHeight}, {"GetHeight", &T::ScriptGetHeight},                                     \
        {"SetControlSize", &T::ScriptSetControlSize}, {"GetControlSize", &T::ScriptGetControlSize},                 \
        {"SetSkin", &T::ScriptSetSkin}, {"GetSkin", &T::ScriptGetSkin}, {"SetText", &T::ScriptSetText},             \
        {"GetText", &T::ScriptGetText}, {"GetVisible", &T::ScriptGetVisible}, {"SetFont", &T::ScriptSetFont},       \
        {"GetFont", &T::ScriptGetFont}, {"GetModulationColor", &T::ScriptGetModulationColor},                       \
        {"SetTextModulationColor", &T::ScriptSetTextModulationColor},                                               \
        {"GetTextModulationColor", &T::ScriptGetTextModulationColor}, {"GetOpacity", &T::ScriptGetOpacity},         \
        {"GetEnabled", &T::ScriptGetEnabled}, {"SetName", &T::ScriptSetName}, {"GetName", &T::ScriptGetName},       \
        {"SetTabStop", &T::ScriptSetTabStop}, {"GetTabStop", &T::ScriptGetTabStop},                                 \
        {"SetTabIndex", &T::ScriptSetTabIndex}, {"GetTabIndex", &T::ScriptGetTabIndex},                             \
        {"Destroy", &T::ScriptDestroy}, {"GetRectangle", &T::ScriptGetRectangle},                                   \
        {"GetClientRectangle", &T::ScriptGetClientRectangle}, {"GetFocused", &T::ScriptGetFocused},                 \
        {"SetUserData", &T::ScriptSetUserData}, {"GetUserData", &T::ScriptGetUserData},                             \
        {"AddControl", &T::ScriptAddControl}, {"GetControl", &T::ScriptGetControl},                                 \
        {"GetParent", &T::ScriptGetParent}, {"GetControlsCount", &T::ScriptGetControlsCount}

} // namespace GUI
