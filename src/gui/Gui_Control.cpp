// Control: construction, the tree, geometry, appearance and the saved body.
// Input, events and focus are in Gui_ControlEvents.cpp, the script methods
// in Gui_ControlScript.cpp.
//
// A control has one place in the tree at a time: in one parent's children
// (Parent names that parent) or among the HUD's forms, never in both and
// never below itself. Parent is cleared when the control leaves its parent
// or the parent goes, so it never names a deleted control.
#include "Gui_Control.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Gui_SizeTable.h"
#include "Lua_ScriptValues.h"
#include "PAL_Paths.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <lua.hpp>

namespace GUI {

namespace {

// Lets the class registry build a blank control by the name "GUI::Control": at (0, 0) with size 64
// by 64.
Core::Object* NewControl() { return new Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f)); }
const Core::ClassRegistration registration("GUI::Control", &NewControl);

// The arrow cursor of every control and of the HUD: its top-left corner on
// the mouse.
const Math::Vector2D ArrowHotSpot(0.0f, 32.0f);

// The layout is a 32-bit count, then one object per entry. ReadList reads the same layout back.
void WriteList(Core::File& file, const std::vector<Core::ObjectPtr>& list)
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(list.size()));
    for (const Core::ObjectPtr& entry : list)
        file.WriteObject(entry.Get());
}

// Reads a counted list of control references; references that are not
// controls are dropped.
void ReadList(Core::File& file, std::vector<Core::ObjectPtr>& list)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // When the file's check rejects the count, no entry is read and the list keeps what it held.
    if (!file.CheckCount(count, 1))
        return;
    // Stops at the first failed read, so a large count in a truncated file ends early.
    for (uint32_t i = 0; i < count && !file.HasReadFailed(); ++i) {
        // Null entries and objects of other classes are skipped, so the list can end up shorter
        // than the count.
        if (Control* control = file.ReadObjectAs<Control>())
            list.emplace_back(control);
    }
}

Control* ReadControlPointer(Core::File& file) { return file.ReadObjectAs<Control>(); }

bool IsFinite(const Math::Vector2D& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A font name read from a file, or "" when it would leave the fonts folder.
Core::String SafeFontName(const Core::String& name)
{
    // Load passes the saved font name through here before building a path from it.
    return PAL::IsNameBelowFolder(name.c_str()) ? name : Core::String();
}

} // namespace

Control::Control(const Math::Vector2D& position, const Math::Vector2D& size)
    : Position(position), Width(size.x), Height(size.y)
{
    // The defaults come before UpdateRectangles, so the first rectangles already use the given
    // position and size.
    InitialiseDefaults();
    UpdateRectangles();
}

Control::Control(lua_State* L) : Width(64.0f), Height(64.0f)
{
    // Until ApplyScriptArguments runs, the control sits at the origin with size 64 by 64. With
    // fewer than two arguments it stays that way.
    InitialiseDefaults();
    UpdateRectangles();
    ApplyScriptArguments(L);
}

Control::~Control()
{
    // Clears each child's Parent so that none keeps pointing at this control after it is deleted.
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->LeaveParent(this);
    // Lets the HUD drop whatever it still holds of this control.
    if (HUD* hud = HUD::Instance())
        hud->OnControlDeleted(this);
}

void Control::InitialiseDefaults()
{
    // Each control gets its own render context for its text and its own arrow cursor.
    TextContext = CORE_NEW Engine::StringRenderContext();
    Cursor = MakeCursor("Arrow.png", ArrowHotSpot);
}

void Control::ApplyScriptArguments(lua_State* L)
{
    // Stack index 1 holds the position and index 2 the size. Both must be present, or neither is
    // read.
    if (lua_gettop(L) < 2)
        return;
    SetPosition(Script::ToVector2D(L, 1));
    const Math::Vector2D size = ReadSizeTable(L, 2);
    Width = size.x;
    Height = size.y;
    // Width and Height are stored directly here, then OnSizeChanged runs once for both.
    OnSizeChanged();
}

Core::Object* Control::Create() const { return nullptr; }
const char* Control::GetClassName() const { return "GUI::Control"; }
int Control::GetSize() const { return static_cast<int>(sizeof(Control)); }

// --- Virtual setters ---------------------------------------------------------

void Control::SetPosition(const Math::Vector2D& position)
{
    // A NaN or infinite coordinate is ignored and leaves the control where it was.
    if (!IsFinite(position))
        return;
    Position = position;
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->UpdatePosition();
    // UpdateRectangles recurses into the children, so their rectangles follow the new absolute
    // position.
    UpdateRectangles();
}

void Control::SetText(const Core::String& text)
{
    // Keep returns the part of the text that the budget allows, and that part is what gets stored.
    Text = textCharge_.Keep(text, Engine::StringRenderContext::BytesPerCharacter);
}
const Core::String& Control::GetText() const { return Text; }

void Control::SetVisible(bool visible)
{
    Visible = visible;
    // A focused control hands the selection on in its parent when both are enabled and the parent
    // finds a next tab stop. The selection is applied only when one is found.
    if (Parent != nullptr && Focused && IsEnabled() && Parent->IsEnabled() && Parent->SelectNextTabStop())
        Parent->ApplyTabSelection();
}

void Control::SetFont(const Core::String& name)
{
    // An unchanged name returns early, so the font is not looked up again.
    if (name == FontName)
        return;
    FontName = name;
    Font = Engine::GetBitmapFont(GetFontPathFromName(name));
    OnFontChanged();
}

void Control::SetModulationColor(const Math::Color& color) { ModulationColor = color; }

namespace {

// Calls the operation on the control and every descendant, parents first.
void ForSubtree(Control& control, void (Control::*operation)())
{
    (control.*operation)();
    // The recursion follows the children lists, whose depth AddControl limits to MaxTreeDepth.
    for (size_t i = 0; i < control.GetControlsCount(); ++i)
        ForSubtree(*control.GetControl(i), operation);
}

} // namespace

void Control::SetOpacity(float opacity)
{
    if (!std::isfinite(opacity))
        return;
    // For example, 1.5 becomes 1 and -0.2 becomes 0.
    Opacity = std::clamp(opacity, 0.0f, 1.0f);
    // Runs on every descendant as well, since GetEffectiveOpacity multiplies down the parent
    // chain.
    ForSubtree(*this, &Control::OnOpacityChanged);
}

void Control::SetEnabled(bool enabled)
{
    Enabled = enabled;
    // The selection moves on when a focused control is disabled or its parent is not enabled, and
    // only when the parent finds a next tab stop.
    if (Parent != nullptr && Focused && (!enabled || !Parent->IsEnabled()) && Parent->SelectNextTabStop())
        Parent->ApplyTabSelection();
    // Descendants are notified too, because IsEnabled checks every ancestor.
    ForSubtree(*this, &Control::OnEnabledChanged);
}

void Control::OnSkinChanged() {}
void Control::OnFontChanged() {}
void Control::OnFormClicked() {}
void Control::Update(float) {}
void Control::Draw(float) {}
bool Control::IsMouseOver() const { return MouseOver; }
Math::Vector2D Control::GetClientOffset() const { return Math::Vector2D(0.0f, 0.0f); }

void Control::UpdatePosition()
{
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->UpdatePosition();
}

void Control::UpdateDepth() { Depth = HUD::DepthCounter(); }
void Control::OnEnabledChanged() {}
void Control::OnOpacityChanged() {}
void Control::OnFrame(float) {}
void Control::UpdateClientRectangle() { ClientRectangle = Rectangle; }

// --- Tree ------------------------------------------------------------------------

void Control::AddControl(Control* child)
{
    // Rejecting a child that this control is below keeps the parent chain from forming a circle.
    if (child == nullptr || child == this || child->Parent != nullptr || IsBelow(child))
        return;
    // A HUD form cannot also become a child, so each control stays in one place in the tree.
    if (const HUD* hud = HUD::Instance(); hud != nullptr && hud->HasForm(child))
        return;
    // Example: with this control 998 levels down and a child one level deep, 998 + 1 + 1 = 1000 is
    // accepted. A child two levels deep gives 1001 and is refused.
    if (LevelsAbove() + 1 + child->LevelsBelow() > MaxTreeDepth)
        return;
    child->Parent = this;
    Controls.emplace_back(child);
    if (child->TabStop)
        TabOrder.emplace_back(child);
    // Sorting also renumbers TabIndex from 0, so the new child gets its place in the order.
    SortTabOrder();
    child->UpdatePosition();
    LastAddedControl = child;
    // Below a control placed nowhere, it is registered when that is placed.
    if (HUD* hud = HUD::Instance(); hud != nullptr && hud->IsPlaced(this))
        hud->RegisterControl(child);
}

Control* Control::GetControl(size_t index) const
{
    // An index past the end gives null.
    return index < Controls.size() ? Controls[index].GetAs<Control>() : nullptr;
}

Control* Control::GetControl(const Core::String& name) const
{
    // Returns the first child with the name, or null when no child has it.
    for (const Core::ObjectPtr& child : Controls) {
        if (child.GetAs<Control>()->Name == name)
            return child.GetAs<Control>();
    }
    return nullptr;
}

bool Control::IsBelow(const Control* control) const
{
    // Walks only the ancestors. A control is not counted as below itself.
    for (const Control* above = Parent; above != nullptr; above = above->Parent) {
        if (above == control)
            return true;
    }
    return false;
}

// A saved game nests a tree's controls one inside the next, below the few
// levels of the HUD's lists.
static_assert(Control::MaxTreeDepth + 100 <= Core::File::MaxReadDepth, "a tree of controls must read back");

int Control::LevelsAbove() const
{
    // A control without a parent gives 0.
    int levels = 0;
    for (const Control* above = Parent; above != nullptr; above = above->Parent)
        ++levels;
    return levels;
}

// Counts level by level without recursion. A leaf gives 0, and a control with grandchildren gives
// 2.
int Control::LevelsBelow() const
{
    int levels = 0;
    std::vector<const Control*> level{this};
    std::vector<const Control*> next;
    for (;;) {
        next.clear();
        for (const Control* control : level) {
            for (const Core::ObjectPtr& child : control->Controls)
                next.push_back(child.GetAs<Control>());
        }
        if (next.empty())
            return levels;
        ++levels;
        level.swap(next);
    }
}

void Control::LeaveParent(const Control* parent)
{
    // The parent is cleared only when it matches, so an old parent cannot detach a control that is
    // now held elsewhere.
    if (Parent == parent)
        Parent = nullptr;
}

Control* Control::GetRoot()
{
    Control* root = this;
    while (root->Parent != nullptr)
        root = root->Parent;
    return root;
}

Control* Control::TopOf(Control* control)
{
    // Unlike GetRoot, this remembers the controls it has passed, so parents that run in a circle
    // return null instead of looping forever.
    std::set<const Control*> met;
    while (control->Parent != nullptr) {
        if (!met.insert(control).second)
            return nullptr;
        control = control->Parent;
    }
    return control;
}

Core::Object* Control::KeptOrNone(Core::Object* object)
{
    // A control counts as kept when the top of its tree has references. Any other object counts as
    // kept when it has references itself.
    const Core::Object* keeper = object;
    if (auto* control = dynamic_cast<Control*>(object))
        keeper = TopOf(control);
    // Example: user data naming a control in a form that nothing references saves as null.
    return keeper != nullptr && keeper->GetReferenceCount() > 0 ? object : nullptr;
}

void Control::Destroy()
{
    // Nothing is destroyed here. The HUD performs the destruction later, and only while there is a
    // HUD.
    if (HUD* hud = HUD::Instance())
        hud->QueueDestroy(this);
}

void Control::DestroyChildren()
{
    // Empties the grandchildren before detaching each child, so the whole subtree loses its parent
    // links.
    for (const Core::ObjectPtr& child : Controls) {
        child.GetAs<Control>()->DestroyChildren();
        child.GetAs<Control>()->LeaveParent(this);
    }
    if (HUD* hud = HUD::Instance())
        hud->UnregisterControl(this);
    // Releasing the references may delete the children. FocusedChild and LastAddedControl are
    // cleared next because they are plain pointers into that list.
    Controls.clear();
    FocusedChild = nullptr;
    LastAddedControl = nullptr;
}

void Control::DestroyNow()
{
    // The children list is emptied below: keep this control alive meanwhile.
    const Core::ObjectPtr keep(this);
    DestroyChildren();
    HUD* hud = HUD::Instance();
    // A child leaves its parent at the parent's next update. A form leaves the HUD's forms at
    // once.
    if (Parent != nullptr)
        Parent->QueueRemoval(this);
    else if (hud != nullptr)
        hud->RemoveForm(this);
    if (hud != nullptr)
        hud->ForgetControl(this);
}

void Control::QueueRemoval(Control* child)
{
    // The queued reference keeps the child alive until ApplyPendingRemovals takes it out.
    PendingRemovals.emplace_back(child);
    if (HUD* hud = HUD::Instance())
        hud->ForgetControl(child);
}

void Control::ApplyPendingRemovals()
{
    if (PendingRemovals.empty())
        return;
    std::vector<Core::ObjectPtr> removals;
    // Moves the queue aside first, so removals queued during this loop wait for the next call.
    removals.swap(PendingRemovals);
    for (const Core::ObjectPtr& entry : removals) {
        // An entry naming this control is skipped, because a control is never among its own
        // children.
        if (entry.Get() == this)
            continue;
        for (std::vector<Core::ObjectPtr>* list : {&Controls, &TabOrder}) {
            const auto found = std::find(list->begin(), list->end(), entry);
            if (found != list->end())
                list->erase(found);
        }
        // Renumbers TabIndex after each removal, leaving no gaps.
        SortTabOrder();
        if (HUD* hud = HUD::Instance())
            hud->UnregisterControl(entry.GetAs<Control>());
        // Plain pointers to the removed child are cleared so they never name a released control.
        if (FocusedChild == entry.Get())
            FocusedChild = nullptr;
        if (LastAddedControl == entry.Get())
            LastAddedControl = nullptr;
        // LeaveParent runs last, while the local list still holds the child.
        entry.GetAs<Control>()->LeaveParent(this);
    }
}

void Control::SetTabStop(bool tabStop)
{
    if (tabStop == TabStop)
        return;
    TabStop = tabStop;
    // Without a parent only the flag changes. AddControl reads it when the control is adopted.
    if (Parent == nullptr)
        return;
    std::vector<Core::ObjectPtr>& order = Parent->TabOrder;
    if (tabStop) {
        order.emplace_back(this);
    } else {
        const auto found = std::find(order.begin(), order.end(), this);
        if (found != order.end())
            order.erase(found);
    }
    // Re-sorts and renumbers the parent's tab order after adding or removing this control.
    Parent->SortTabOrder();
}

void Control::SortTabOrder()
{
    // The stable sort keeps list order among equal indices. Example: indices 5, 2, 5 sort to 2, 5,
    // 5 (the two 5s in their old order) and are renumbered 0, 1, 2.
    std::stable_sort(TabOrder.begin(), TabOrder.end(), [](const Core::ObjectPtr& a, const Core::ObjectPtr& b) {
        return a.GetAs<Control>()->TabIndex < b.GetAs<Control>()->TabIndex;
    });
    for (size_t i = 0; i < TabOrder.size(); ++i)
        TabOrder[i].GetAs<Control>()->TabIndex = static_cast<int32_t>(i);
}

void Control::ResetTabCursor()
{
    TabCursor = NoTabStop;
    PreviousTabCursor = NoTabStop;
}

void Control::SetChildToFront(Control* child) { ChildToFront = child; }

bool Control::IsChild(const Control* control) const
{
    return std::any_of(Controls.begin(), Controls.end(),
                       [control](const Core::ObjectPtr& child) { return child.Get() == control; });
}

// --- Geometry --------------------------------------------------------------------

Math::Vector2D Control::GetAbsolutePosition() const
{
    if (Parent == nullptr)
        return Position;
    // Example: a parent at (10, 20) with a client offset of (4, 6) places a child at (5, 5) at
    // (19, 31).
    return Parent->GetAbsolutePosition() + Parent->GetClientOffset() + Position;
}

void Control::SetControlSize(const Math::Vector2D& size)
{
    // Non-finite sizes are ignored without notifying anyone.
    if (!IsFinite(size))
        return;
    Width = size.x;
    Height = size.y;
    OnSizeChanged();
}

void Control::SetWidth(float width)
{
    if (!std::isfinite(width))
        return;
    Width = width;
    OnSizeChanged();
}

void Control::SetHeight(float height)
{
    if (!std::isfinite(height))
        return;
    Height = height;
    OnSizeChanged();
}

void Control::UpdateRectangles()
{
    const Math::Vector2D absolute = GetAbsolutePosition();
    // Uses the absolute position, so the rectangles are in screen space and not relative to the
    // parent.
    Rectangle = NRectangle(absolute.x, absolute.y, Width, Height);
    UpdateClientRectangle();
    ClippedRectangle = Rectangle;
    ClippedClientRectangle = ClientRectangle;
    // Mode 2 clips to the parent's clipped client area and mode 1 to its clipped full rectangle.
    // Mode 0, or a control without a parent, is not clipped.
    if (ClipMode != 0 && Parent != nullptr) {
        NRectangle region;
        if (ClipMode == 2)
            region = Parent->ClippedClientRectangle;
        else if (ClipMode == 1)
            region = Parent->ClippedRectangle;
        // When the control lies outside the region, its clipped rectangle becomes an empty one.
        if (!NRectangle::Intersect(ClippedRectangle, Rectangle, region))
            ClippedRectangle = NRectangle();
        if (!NRectangle::Intersect(ClippedClientRectangle, ClientRectangle, region))
            ClippedClientRectangle = NRectangle();
    }
    // Children come after this control because their clipping reads this control's clipped
    // rectangles.
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->UpdateRectangles();
}

NRectangle Control::GetClipRegion() const
{
    // A control without a parent clips to the whole screen.
    if (Parent == nullptr)
        return GetScreenRectangle();
    return ClipMode == 2 ? Parent->ClippedClientRectangle : Parent->ClippedRectangle;
}

bool Control::HitTest() const
{
    if (!IsVisible())
        return false;
    const Math::Vector2D absolute = GetAbsolutePosition();
    // The area is computed from the current position and size, not taken from the stored
    // Rectangle.
    NRectangle area(absolute.x, absolute.y, Width, Height);
    // ClipMode 0 tests the whole area. Under modes 1 and 2, a control clipped away entirely cannot
    // be hit.
    if (Parent != nullptr && (ClipMode == 1 || ClipMode == 2)) {
        const NRectangle& region = ClipMode == 2 ? Parent->ClippedClientRectangle : Parent->ClippedRectangle;
        NRectangle clipped;
        if (!NRectangle::Intersect(clipped, area, region))
            return false;
        area = clipped;
    }
    const Math::Vector2D mouse = GetMousePosition();
    return area.IsInside(mouse.x, mouse.y);
}

// --- Appearance and state ------------------------------------------------------------

void Control::SetSkin(const Core::String& skin)
{
    if (skin == Skin)
        return;
    Skin = skin;
    OnSkinChanged();
}

Engine::BitmapFont* Control::GetFont() const { return Font.GetAs<Engine::BitmapFont>(); }

Engine::StringRenderContext& Control::GetTextContext() const
{
    return *TextContext.GetAs<Engine::StringRenderContext>();
}

float Control::GetEffectiveOpacity() const
{
    if (Parent == nullptr)
        return Opacity;
    const float parent = Parent->GetEffectiveOpacity();
    // Example: a parent at 0.5 and an own opacity of 0.8 give 0.4. A parent at 1 leaves the own
    // value unchanged.
    return parent >= 1.0f ? Opacity : parent * Opacity;
}

bool Control::IsVisible() const
{
    // Any hidden ancestor hides the control, whatever its own flag says.
    for (const Control* control = this; control != nullptr; control = control->Parent) {
        if (!control->Visible)
            return false;
    }
    return true;
}

bool Control::IsEnabled() const
{
    for (const Control* control = this; control != nullptr; control = control->Parent) {
        if (!control->Enabled)
            return false;
    }
    return true;
}

void Control::SetFocus()
{
    // Unusable controls ignore the request, leaving the focus where it was.
    if (!IsEnabled() || !IsVisible())
        return;
    if (HUD* hud = HUD::Instance())
        hud->SetFocusedControl(this);
    // The parent remembers this child so that RestoreFocus can return the focus to it.
    if (Parent != nullptr)
        Parent->FocusedChild = this;
}

void Control::RestoreFocus()
{
    // FocusedChild is a plain pointer, so it is checked against the current children before use
    // and dropped when it no longer matches.
    if (FocusedChild != nullptr && IsChild(FocusedChild))
        FocusedChild->SetFocus();
    else
        FocusedChild = nullptr;
}

// --- Saved body ----------------------------------------------------------------------

void Control::Save(Core::File* file)
{
    // The write order must match Load field for field, since nothing in the data marks where a
    // field begins.
    Core::File& f = *file;
    Core::File::WriteVector2D(f, Position);
    for (const NRectangle* rectangle : {&Rectangle, &ClientRectangle, &ClippedRectangle, &ClippedClientRectangle})
        WriteRectangle(f, *rectangle);
    WriteList(f, Controls);
    WriteList(f, PendingRemovals);
    for (Control* pointer : {Parent, LastAddedControl, FocusedChild})
        f.WriteObject(pointer);
    Core::File::WriteString(f, Name);
    f.WriteObject(Cursor.Get());
    Core::File::WriteColor(f, ModulationColor);
    Core::File::WriteColor(f, TextModulationColor);
    Core::File::WriteInt32(f, Opacity);
    for (const bool flag : {Visible, Enabled, TabStop, Focused, FirstUpdate})
        Core::File::WriteByte(f, flag);
    Core::File::WriteInt32(f, TabIndex);
    textCharge_.Write(f, Text);
    for (const Core::String* name : {&FontName, &Skin})
        Core::File::WriteString(f, *name);
    Core::File::WriteInt32(f, Depth);
    Core::File::WriteInt32(f, ClipMode);
    Core::File::WriteInt32(f, TabCursor);
    Core::File::WriteInt32(f, PreviousTabCursor);
    // User data is saved only while something keeps it, and as no object otherwise.
    f.WriteObject(KeptOrNone(GetUserData()));
    WriteList(f, TabOrder);
    Core::File::WriteInt32(f, Width);
    Core::File::WriteInt32(f, Height);
    Core::File::WriteVector2D(f, PreviousMousePosition);
    for (const bool flag : {MouseInside, Pressed, FocusParentOnClick, ClickPending})
        Core::File::WriteByte(f, flag);
    for (const float value : {DoubleClickMinTime, DoubleClickMaxTime, ClickTimer})
        Core::File::WriteInt32(f, value);
    Core::File::WriteByte(f, EnterClicks);
    Core::File::WriteByte(f, MouseOver);
    Core::File::WriteVector2D(f, MousePosition);
    f.WriteObject(ChildToFront.Get());
}

void Control::Load(Core::File* file)
{
    Core::File& f = *file;
    // Reads in Save's order. The plain pointers are taken as they come, and RepairLoadedTree
    // checks them against the children afterwards.
    Core::File::ReadVector2D(f, Position);
    for (NRectangle* rectangle : {&Rectangle, &ClientRectangle, &ClippedRectangle, &ClippedClientRectangle})
        ReadRectangle(f, *rectangle);
    ReadList(f, Controls);
    ReadList(f, PendingRemovals);
    Parent = ReadControlPointer(f);
    LastAddedControl = ReadControlPointer(f);
    FocusedChild = ReadControlPointer(f);
    Core::File::ReadString(f, Name);
    Cursor = f.ReadObjectAs<GUI::Cursor>();
    Core::File::ReadColor(f, ModulationColor);
    Core::File::ReadColor(f, TextModulationColor);
    Core::File::ReadInt32(f, Opacity);
    for (bool* flag : {&Visible, &Enabled, &TabStop, &Focused, &FirstUpdate})
        Core::File::ReadByte(f, *flag);
    Core::File::ReadInt32(f, TabIndex);
    // The saved text is read through the budget, which leaves the text length limited just as
    // SetText does.
    textCharge_.Read(f, Text, Engine::StringRenderContext::BytesPerCharacter);
    for (Core::String* name : {&FontName, &Skin})
        Core::File::ReadString(f, *name);
    Core::File::ReadInt32(f, Depth);
    Core::File::ReadInt32(f, ClipMode);
    Core::File::ReadInt32(f, TabCursor);
    Core::File::ReadInt32(f, PreviousTabCursor);
    // Only an object that something else of the saved game keeps stays
    // (see HUD::Load).
    SetUserData(f.ReadObject());
    ReadList(f, TabOrder);
    Core::File::ReadInt32(f, Width);
    Core::File::ReadInt32(f, Height);
    Core::File::ReadVector2D(f, PreviousMousePosition);
    for (bool* flag : {&MouseInside, &Pressed, &FocusParentOnClick, &ClickPending})
        Core::File::ReadByte(f, *flag);
    for (float* value : {&DoubleClickMinTime, &DoubleClickMaxTime, &ClickTimer})
        Core::File::ReadInt32(f, *value);
    Core::File::ReadByte(f, EnterClicks);
    Core::File::ReadByte(f, MouseOver);
    Core::File::ReadVector2D(f, MousePosition);
    ChildToFront = ReadControlPointer(f);
    // The font is looked up only after the name has been checked against the fonts folder.
    Font = Engine::GetBitmapFont(GetFontPathFromName(SafeFontName(FontName)));
    // The position, size and opacity go through their setters' checks.
    if (!IsFinite(Position) || !std::isfinite(Width) || !std::isfinite(Height) || !std::isfinite(Opacity))
        f.RefuseValue();
    // Example: a saved opacity of 3 loads as 1.
    Opacity = std::clamp(Opacity, 0.0f, 1.0f);
}

void Control::RepairLoadedTree()
{
    // Points each child back at this control, whatever Parent the file held.
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->Parent = this;
    if (!IsChild(LastAddedControl))
        LastAddedControl = nullptr;
    if (!IsChild(FocusedChild))
        FocusedChild = nullptr;
    if (!IsChild(ChildToFront.GetAs<Control>()))
        ChildToFront.Reset();
    auto notChild = [this](const Core::ObjectPtr& entry) { return !IsChild(entry.GetAs<Control>()); };
    // Tab order and pending removals keep only entries that are real children.
    TabOrder.erase(std::remove_if(TabOrder.begin(), TabOrder.end(), notChild), TabOrder.end());
    PendingRemovals.erase(std::remove_if(PendingRemovals.begin(), PendingRemovals.end(), notChild),
                          PendingRemovals.end());
    // Recurses downward, so a call on the top of a tree repairs the whole tree.
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->RepairLoadedTree();
}

} // namespace GUI
