// Control: the per-frame pass over the tree, mouse and keyboard routing,
// the event operations, focus, activation and the tab order.
#include "Gui_Control.h"

#include "Gui_CursorManager.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "Gui_RadioButton.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

#include <algorithm>

namespace GUI {

namespace {

// Button indices passed to the Input::Mouse queries; ButtonOf returns the same numbers, so a
// MouseEventArgs::Button of 0, 1 or 2 names these buttons.
constexpr int LeftButton = 0;
constexpr int MiddleButton = 1;
constexpr int RightButton = 2;

// True when the given member query (IsDown or IsUp here) reports any of the three buttons.
bool AnyButton(const Input::Mouse& mouse, bool (Input::Mouse::*query)(int) const)
{
    return (mouse.*query)(LeftButton) || (mouse.*query)(MiddleButton) || (mouse.*query)(RightButton);
}

// 0 for the left button, else 1 for the middle, else 2.
int32_t ButtonOf(const Input::Mouse& mouse, bool (Input::Mouse::*query)(int) const)
{
    // Falls back to 2 even when no button matches, so both callers first check AnyButton with the
    // same query.
    if ((mouse.*query)(LeftButton))
        return 0;
    return (mouse.*query)(MiddleButton) ? 1 : 2;
}

} // namespace

// --- Event operations ----------------------------------------------------------------

void Control::OnClick() { Click.FireEvent(this); }
// Each event operation only fires its matching event with this control as sender; the mouse ones
// pass their arguments on unchanged.
void Control::OnDoubleClick() { DoubleClick.FireEvent(this); }
void Control::OnReservedEvent() { ReservedEvent.FireEvent(this); }
void Control::OnMouseClick() { MouseClick.FireEvent(this); }
void Control::OnMouseDoubleClick() { MouseDoubleClick.FireEvent(this); }
void Control::OnMouseEnter() { MouseEnter.FireEvent(this); }
void Control::OnMouseHover() { MouseHover.FireEvent(this); }
void Control::OnMouseLeave() { MouseLeave.FireEvent(this); }
void Control::OnMouseMove(MouseEventArgs* args) { MouseMove.FireEvent(this, args); }
void Control::OnMouseUp(MouseEventArgs* args) { MouseUp.FireEvent(this, args); }
void Control::OnReservedMouseEvent(MouseEventArgs* args) { ReservedMouseEvent.FireEvent(this, args); }
void Control::OnSizeChanged() { SizeChanged.FireEvent(this); }

// Moves selection and focus before firing MouseDown. With FocusParentOnClick the parent is
// selected in its own parent's tab order and becomes the target; otherwise this control selects
// itself in its parent. A control with no parent instead tells the HUD's selected control that its
// form was clicked.
void Control::OnMouseDown(MouseEventArgs* args)
{
    HUD* hud = HUD::Instance();
    Control* parent = Parent;
    const bool toParent = FocusParentOnClick;
    if (toParent) {
        if (parent != nullptr)
            parent->SelectInParent();
    } else if (parent != nullptr) {
        SelectInParent();
    } else if (hud != nullptr && hud->GetSelectedControl() != nullptr) {
        hud->GetSelectedControl()->OnFormClicked();
    }
    // Null only when FocusParentOnClick is set on a control with no parent; then only MouseDown
    // fires.
    Control* target = toParent ? parent : this;
    if (target != nullptr) {
        target->ActivateForm();
        // A control inside a form takes focus directly; a root restores whatever focus it held
        // before.
        if (target->Parent != nullptr)
            target->SetFocus();
        else
            target->RestoreFocus();
    }
    // Fired last, so handlers see the focus and active form already changed.
    MouseDown.FireEvent(this, args);
}

// --- The per-frame pass ------------------------------------------------------------

void Control::UpdateTree(float dt)
{
    // Children may be destroyed or removed by the events fired below.
    const Core::ObjectPtr keep(this);
    // The rotation moves the requested child to the end of Controls and keeps the others in order;
    // for example [A, B, C] with A to front gives [B, C, A], so A is passed last. If the child is
    // not found, the request stays pending for a later frame.
    if (ChildToFront) {
        const auto found = std::find(Controls.begin(), Controls.end(), ChildToFront);
        if (found != Controls.end()) {
            std::rotate(found, found + 1, Controls.end());
            ChildToFront.Reset();
        }
    }
    // The shared counter rises once per control visited, before this control's UpdateDepth, so it
    // follows the order of the pass: a parent before its children, earlier siblings before later
    // ones.
    HUD::DepthCounter() += 1.0f;
    UpdateDepth();
    ApplyPendingRemovals();
    // Runs on the first pass only, after pending removals, so a removed child is never picked as
    // the first tab stop or as the checked radio button.
    if (FirstUpdate) {
        SelectFirstTabStop();
        RadioButton::EnsureOneChecked(*this);
        FirstUpdate = false;
    }
    // Mouse-over state and position are refreshed before HandleMouse, which compares MousePosition
    // with the position stored from the previous frame.
    UpdateMouseOver();
    HandleKeys();
    HandleMouse();
    UpdateClickTimer(dt);
    // Releases are checked only while the HUD reports this control as the captured one.
    if (IsCaptured())
        CheckMouseUp();
    // Stored after the mouse handling so the next frame can tell a move from a still pointer.
    PreviousMousePosition = MousePosition;
    Update(dt);
    // Iterates a copy because a child's update may add or remove entries in Controls; the copy
    // also keeps each child referenced until the loop ends. This control's Draw runs after all
    // children have been passed.
    const std::vector<Core::ObjectPtr> children = Controls;
    for (const Core::ObjectPtr& child : children)
        child.GetAs<Control>()->UpdateTree(dt);
    Draw(dt);
}

// Zeroes Depth across the whole subtree, depth first.
void Control::ResetDepth()
{
    Depth = 0.0f;
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->ResetDepth();
}

// MouseOver mirrors the HUD's hovered control, so at most one control per frame sees itself as
// under the pointer.
void Control::UpdateMouseOver()
{
    const HUD* hud = HUD::Instance();
    MouseOver = hud != nullptr && hud->GetHoveredControl() == this;
    MousePosition = GetMousePosition();
}

// Tab is handled only by a root control that is the active form; Enter clicks this control when it
// is focused, allows Enter clicks and is not blocked by a modal form.
void Control::HandleKeys()
{
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    if (keyboard == nullptr)
        return;
    if (Parent == nullptr && IsActiveForm() && keyboard->IsTriggered(TabKey))
        FocusNextTabStop();
    if (!IsModalBlocked() && Focused && EnterClicks && keyboard->IsTriggered(EnterKey))
        OnClick();
}

// The cursor is changed only for an enabled control under the pointer.
void Control::UpdateCursor()
{
    if (!IsEnabled() || !MouseOver)
        return;
    if (CursorManager* manager = CursorManager::Instance())
        manager->SetCursor(Cursor);
}

// "free" means no other control holds the mouse capture. Enter fires once when the pointer
// arrives; Leave fires when MouseOver drops while MouseInside is still set, even if the control is
// no longer hovered. Hover fires each frame the pointer stays still, Move each frame it changes.
void Control::HandleMouse()
{
    const HUD* hud = HUD::Instance();
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    if (hud == nullptr || mouse == nullptr)
        return;
    const bool hovered = hud->GetHoveredControl() == this;
    const bool free = hud->GetCapturedControl() == this || hud->GetCapturedControl() == nullptr;
    const bool blocked = IsModalBlocked();
    if (hovered && free) {
        UpdateCursor();
        if (!blocked && MouseOver && !MouseInside) {
            MouseInside = true;
            OnMouseEnter();
        }
    }
    if (free && !blocked && !MouseOver && MouseInside) {
        MouseInside = false;
        OnMouseLeave();
    }
    if (!hovered || !free || !MouseOver)
        return;
    if (!blocked && MousePosition == PreviousMousePosition)
        OnMouseHover();
    if (!blocked && MousePosition != PreviousMousePosition) {
        MouseEventArgs args;
        // Left takes precedence and is tested with IsPressed, right and middle with IsDown; with
        // no button, args.Button keeps its default.
        if (mouse->IsPressed(LeftButton))
            args.Button = 0;
        else if (mouse->IsDown(RightButton))
            args.Button = 2;
        else if (mouse->IsDown(MiddleButton))
            args.Button = 1;
        args.Position = MousePosition;
        OnMouseMove(&args);
    }
    // While blocked by a modal form, a button press only makes the HUD blink that form. Otherwise
    // Pressed is set for CheckMouseUp and MouseDown fires for each frame IsDown reports a button.
    if (AnyButton(*mouse, &Input::Mouse::IsDown)) {
        if (blocked) {
            if (HUD* root = HUD::Instance())
                root->BlinkModalForm();
            return;
        }
        Pressed = true;
        MouseEventArgs args;
        args.Button = ButtonOf(*mouse, &Input::Mouse::IsDown);
        args.Position = MousePosition;
        OnMouseDown(&args);
    }
}

// The timer runs only while a click is pending; once past DoubleClickMaxTime the pending click is
// dropped and the next click counts as a single one. The limit is tested before adding dt, so
// expiry is seen one frame after it passes.
void Control::UpdateClickTimer(float dt)
{
    if (ClickTimer > DoubleClickMaxTime) {
        ClickPending = false;
        ClickTimer = 0.0f;
    } else if (ClickPending) {
        ClickTimer += dt;
    }
}

// Needs Pressed from HandleMouse. Pressed is cleared even when a modal form blocks, so one release
// is consumed only once.
void Control::CheckMouseUp()
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    if (mouse == nullptr || !Pressed || !AnyButton(*mouse, &Input::Mouse::IsUp))
        return;
    Pressed = false;
    if (IsModalBlocked())
        return;
    // A click counts only if the pointer is still inside. A second release within
    // [DoubleClickMinTime, DoubleClickMaxTime] of the first, e.g. 0.2 s later with both bounds
    // around it, fires the double click and clears the pending flag, so a third click starts over
    // as a single click.
    if (MouseInside) {
        if (ClickPending && DoubleClickMinTime <= ClickTimer && ClickTimer <= DoubleClickMaxTime) {
            ClickPending = false;
            OnDoubleClick();
            OnMouseDoubleClick();
        } else {
            ClickPending = true;
            OnClick();
            OnMouseClick();
        }
        ClickTimer = 0.0f;
    }
    // MouseUp fires whether or not the pointer is still inside.
    MouseEventArgs args;
    args.Button = ButtonOf(*mouse, &Input::Mouse::IsUp);
    args.Position = MousePosition;
    OnMouseUp(&args);
}

// --- Queries ------------------------------------------------------------------------

bool Control::IsModalBlocked() const
{
    const HUD* hud = HUD::Instance();
    const Control* modal = hud != nullptr ? hud->GetModalForm() : nullptr;
    // Blocked while a modal form exists; only the modal form itself and its direct children are
    // exempt from this test.
    return modal != nullptr && modal != this && modal != Parent;
}

bool Control::IsHovered() const
{
    const HUD* hud = HUD::Instance();
    return hud != nullptr && hud->GetHoveredControl() == this;
}

bool Control::IsCaptured() const
{
    const HUD* hud = HUD::Instance();
    return hud != nullptr && hud->GetCapturedControl() == this;
}

bool Control::IsActiveForm() const
{
    const HUD* hud = HUD::Instance();
    return hud != nullptr && hud->GetActiveForm() == this;
}

bool Control::IsFocusedControl() const
{
    const HUD* hud = HUD::Instance();
    return hud != nullptr && hud->GetFocusedControl() == this;
}

// --- Focus and activation -------------------------------------------------------------

void Control::ActivateForm()
{
    // Makes this control's root the active form; nothing happens when it already is.
    HUD* hud = HUD::Instance();
    if (hud == nullptr)
        return;
    Control* root = GetRoot();
    if (hud->GetActiveForm() == root)
        return;
    // The form is brought to front only when the HUD finds a top form.
    if (hud->FindTopForm() != nullptr)
        hud->SetFormToFront(root);
    // The old form loses focus before the new root gains it, so the HUD's selected control is
    // cleared before being set again.
    if (Control* previous = hud->GetActiveForm())
        previous->OnLostFocus();
    hud->SetActiveForm(root);
    root->OnGotFocus();
}

void Control::SelectInParent()
{
    // TabIndex must be this control's position in the parent's TabOrder; nothing happens when it
    // is already selected, out of range or not usable.
    if (Parent != nullptr && Parent->SelectTabStop(static_cast<uint32_t>(TabIndex)))
        Parent->ApplyTabSelection();
}

void Control::OnGotFocus()
{
    // A disabled control ignores focus changes and keeps its Focused flag and HUD selection.
    if (!IsEnabled())
        return;
    Focused = true;
    if (HUD* hud = HUD::Instance())
        hud->SetSelectedControl(this);
}

void Control::OnLostFocus()
{
    if (!IsEnabled())
        return;
    Focused = false;
    HUD* hud = HUD::Instance();
    if (hud != nullptr && hud->GetSelectedControl() == this)
        hud->SetSelectedControl(nullptr);
}

// --- Tab order ----------------------------------------------------------------------

Control* Control::TabEntry(uint32_t index) const
{
    // Null for an index outside TabOrder.
    return index < TabOrder.size() ? TabOrder[index].GetAs<Control>() : nullptr;
}

bool Control::IsUsable(const Control* control)
{
    return control != nullptr && control->IsEnabled() && control->IsVisible();
}

// The usability check stops the loop from running forever and prevents a modulo by zero on an
// empty TabOrder. For example, with 4 entries, cursor 3 and entry 0 unusable, the cursor moves to
// 0 and then to 1. It returns false when the only usable entry is the current one.
bool Control::SelectNextTabStop()
{
    const uint32_t count = static_cast<uint32_t>(TabOrder.size());
    if (std::none_of(TabOrder.begin(), TabOrder.end(),
                     [](const Core::ObjectPtr& entry) { return IsUsable(entry.GetAs<Control>()); }))
        return false;
    PreviousTabCursor = TabCursor;
    do {
        TabCursor = (TabCursor + 1u) % count;
    } while (!IsUsable(TabEntry(TabCursor)));
    return TabCursor != PreviousTabCursor;
}

bool Control::SelectTabStop(uint32_t index)
{
    // Rejects the current stop, out-of-range indices and unusable entries; only then does
    // PreviousTabCursor change.
    if (index == TabCursor || index >= TabOrder.size() || !IsUsable(TabEntry(index)))
        return false;
    PreviousTabCursor = TabCursor;
    TabCursor = index;
    return true;
}

void Control::ApplyTabSelection()
{
    // The previous entry gets OnLostFocus only if the cursor really moved, even when that entry is
    // no longer usable.
    Control* selected = TabEntry(TabCursor);
    if (!IsUsable(selected))
        return;
    if (PreviousTabCursor != TabCursor) {
        if (Control* previous = TabEntry(PreviousTabCursor))
            previous->OnLostFocus();
    }
    selected->OnGotFocus();
}

void Control::SelectFirstTabStop()
{
    for (uint32_t i = 0; i < TabOrder.size(); ++i) {
        if (Control* entry = TabEntry(i); IsUsable(entry)) {
            // Both cursors are set alike, so a later ApplyTabSelection calls OnLostFocus on
            // nothing. With no usable entry, the cursors stay as they were.
            TabCursor = PreviousTabCursor = i;
            entry->OnGotFocus();
            return;
        }
    }
}

void Control::FocusNextTabStop()
{
    if (SelectNextTabStop())
        ApplyTabSelection();
}

} // namespace GUI
