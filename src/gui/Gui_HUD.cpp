/*
 * Runs the GUI root. It keeps the forms in drawing order and a flat registry of placed controls
 * that hit tests walk. Two queues hold back form removal and control destruction until Update
 * reaches them, and seven pointers to single controls must be cleared whenever a control is
 * removed or deleted. Update fixes the order of a frame: system cursor, pending removals,
 * bring-to-front, depth reset, per-form update and layout, cursor drawing, hover, capture, then
 * queued destruction. Save writes only what hangs under a form, and Load reads it back in the same
 * order before DropForeignControls trims everything outside the loaded trees.
 */
#include "Gui_HUD.h"

#include "Core_File.h"
#include "Core_LiveRef.h"
#include "Core_ScriptHandle.h"
#include "Gui_Control.h"
#include "Gui_Cursor.h"
#include "Gui_CursorManager.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Gui_ListBox.h"
#include "Gui_SavedReferences.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace GUI {

namespace {

// Set only by the default constructor, so destroying a script-made HUD leaves this slot alone.
HUD* instance = nullptr;
// Handed out by reference through DepthCounter; Update zeroes it every frame before the forms
// reset their depths, and Save and Load carry its value.
float depthCounter = 0.0f;

// Removes every element equal to value, not only the first, by erase-remove; an absent value
// leaves the list unchanged.
template <class List, class Value>
void EraseAll(List& list, const Value& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Does nothing when no mouse device exists, so the HUD can be built or cleared before input is
// ready.
void ShowSystemCursor(bool show)
{
    if (Input::Mouse* mouse = Input::Mouse::GetInstance())
        mouse->ShowCursor(show);
}

// A count followed by each control as an object, the form Load reads back for the registry and the
// destruction queue.
void WriteControls(Core::File& file, const std::vector<Control*>& list)
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(list.size()));
    for (Control* control : list)
        file.WriteObject(control);
}

// A name that a control's user data or a list item's data read from file:
// the object while something the file brought keeps it (Control::KeptOrNone);
// otherwise none, and the object (a control with the top of its tree) goes
// with the file unless something takes it meanwhile.
Core::Object* KeptAfterLoad(Core::File& file, Core::Object* object)
{
    if (object == nullptr || Control::KeptOrNone(object) != nullptr)
        return object;
    Core::Object* top = object;
    if (auto* control = dynamic_cast<Control*>(object))
        top = Control::TopOf(control);
    // TopOf may yield null; then nothing is dropped, but the name is still cleared to null.
    if (top != nullptr)
        file.DropObject(top);
    return nullptr;
}

} // namespace

// Becomes the live instance and publishes its Graphics before it builds the cursor manager and the
// default arrow cursor; the system cursor is hidden because the HUD draws its own.
HUD::HUD() : graphics_(std::make_unique<Graphics>())
{
    instance = this;
    Core::RegisterLiveObject(this);
    Graphics::SetInstance(graphics_.get());
    cursorManager_ = CORE_NEW CursorManager();
    ShowSystemCursor(false);
    cursor_ = MakeCursor("Arrow.png", Math::Vector2D(0.0f, 32.0f));
}

// Leaves graphics_, the cursor manager and the cursor empty and does not become the instance;
// scriptMade_ makes Update return at once and keeps Clear from touching the system cursor.
HUD::HUD(lua_State*) : scriptMade_(true) {}

HUD::~HUD()
{
    // Only the HUD that holds the slot releases it and its live registration.
    if (instance == this) {
        instance = nullptr;
        Core::UnregisterLiveObject(this);
    }
    // The Graphics singleton is cleared only while it is still this HUD's; graphics_ is empty for
    // a script-made HUD.
    if (graphics_ && Graphics::Instance() == graphics_.get())
        Graphics::SetInstance(nullptr);
    // The controls are released before the drawing state they use.
    forms_.clear();
    formsToRemove_.clear();
    cursor_.Reset();
    cursorManager_.Reset();
}

LuaScript* HUD::GetScript() { return nullptr; }

int HUD::PushToScript(lua_State* L) { return Core::PushScriptHandle(L, this, ScriptClassName); }

HUD* HUD::Instance() { return instance; }

// Returned by reference so controls read and advance the one counter that Update zeroes each
// frame.
float& HUD::DepthCounter() { return depthCounter; }

// False when no HUD instance exists, so widgets built with no game HUD take their normal
// construction path.
bool IsHudLoading()
{
    const HUD* hud = HUD::Instance();
    return hud != nullptr && hud->IsLoading();
}

CursorManager* HUD::GetCursorManager() const { return cursorManager_.GetAs<CursorManager>(); }

// --- The frame -------------------------------------------------------------------

void HUD::Update(float dt)
{
    // A script-made HUD has no graphics or cursor manager, so it does no frame work at all.
    if (scriptMade_)
        return;
    UpdateSystemCursor();
    // Removals requested earlier are applied before anything walks forms_, so a removed form is
    // neither updated nor laid out this frame.
    ApplyFormRemovals();
    depthCounter = 0.0f;
    // Moves the requested form to the end of forms_, which is the front in drawing order; a form
    // not in forms_ is appended. The ObjectPtr copy keeps the form alive between the erase and the
    // push_back.
    if (formToFront_ != nullptr) {
        const Core::ObjectPtr front(formToFront_);
        EraseAll(forms_, front);
        forms_.push_back(front);
        formToFront_ = nullptr;
    }
    for (const Core::ObjectPtr& form : forms_)
        form.GetAs<Control>()->ResetDepth();
    // Iterates over a copy because a form's update or OnFrame may add or remove forms, which would
    // invalidate iterators over forms_; the copy's references also keep each form alive during its
    // own update.
    const std::vector<Core::ObjectPtr> forms = forms_;
    for (const Core::ObjectPtr& form : forms) {
        form.GetAs<Control>()->UpdateTree(dt);
        form.GetAs<Control>()->OnFrame(dt);
    }
    // Layout runs over the live list after every form has updated, so rectangles reflect this
    // frame's changes.
    for (const Core::ObjectPtr& form : forms_)
        form.GetAs<Control>()->UpdateRectangles();
    CursorManager* manager = GetCursorManager();
    if (manager != nullptr)
        manager->DrawCursor(dt);
    // Hover is found after layout so hit tests use this frame's rectangles. When nothing is
    // hovered, the HUD's own cursor is shown, or no cursor when ShowCursor(false) hid it.
    hoveredControl_ = FindHoveredControl();
    if (hoveredControl_ == nullptr && manager != nullptr)
        manager->SetCursor(cursorVisible_ ? cursor_ : Core::ObjectPtr());
    // Capture follows hover, and destruction comes last so no earlier step touches a control
    // destroyed this frame.
    UpdateCapture();
    DestroyQueued();
}

// Calls the device only when the state changes. For example, the mouse leaving the window while
// the system cursor is hidden shows it once, and re-entering hides it; systemCursorShown_
// remembers the last call.
void HUD::UpdateSystemCursor()
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    if (mouse == nullptr)
        return;
    if (mouse->IsInWindow() && systemCursorShown_) {
        systemCursorShown_ = false;
        ShowSystemCursor(false);
    } else if (!mouse->IsInWindow() && !systemCursorShown_) {
        systemCursorShown_ = true;
        ShowSystemCursor(true);
    }
}

void HUD::ApplyFormRemovals()
{
    std::vector<Core::ObjectPtr> removals;
    // Swapping empties the queue in one step, and the swapped-out references keep each form alive
    // while it is erased from forms_.
    removals.swap(formsToRemove_);
    for (const Core::ObjectPtr& form : removals)
        EraseAll(forms_, form);
}

// Capture is taken from the hovered control on the first frame that any of buttons 0, 1 or 2 is
// held, and kept while one stays held, so dragging off a control keeps it captured. If nothing is
// hovered at the press, a later hovered control is captured while the button is still held.
// Releasing every button clears the capture.
void HUD::UpdateCapture()
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    const bool held = mouse != nullptr && (mouse->IsPressed(0) || mouse->IsPressed(1) || mouse->IsPressed(2));
    if (!held)
        capturedControl_ = nullptr;
    else if (capturedControl_ == nullptr)
        capturedControl_ = hoveredControl_;
}

void HUD::DestroyQueued()
{
    if (controlsToDestroy_.empty())
        return;
    // Wherever each stands: on a form, below a control placed nowhere or
    // without parent. The queue names them without keeping them, so one
    // that an earlier entry's destruction deleted (a control inside a
    // subtree destroyed before it) is skipped, and one queued twice is
    // destroyed once.
    std::vector<Core::LiveRef<Control>> queue;
    // Copied out and cleared before anything is destroyed, because OnControlDeleted erases from
    // controlsToDestroy_ and would change the list under this loop.
    for (Control* control : controlsToDestroy_)
        queue.emplace_back(control);
    controlsToDestroy_.clear();
    std::set<Control*> done;
    for (const Core::LiveRef<Control>& entry : queue) {
        Control* control = entry.Get();
        if (control != nullptr && done.insert(control).second)
            control->DestroyNow();
    }
}

void HUD::Render()
{
    // The HUD issues no draw calls of its own; without a render queue nothing is drawn.
    if (Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance())
        queue->DrawScreenObjects();
}

void HUD::Clear()
{
    controlsToDestroy_.clear();
    registeredControls_.clear();
    formsToRemove_.clear();
    forms_.clear();
    // The pointers are cleared after the lists, so none is left naming a form whose last reference
    // forms_.clear() may have dropped.
    ForgetAll();
    // The flag matches the hide call that follows; for a script-made HUD only the flag changes.
    systemCursorShown_ = false;
    if (!scriptMade_)
        ShowSystemCursor(false);
    if (Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance())
        queue->ClearScreenObjects();
    // Clear also ends any load in progress, so IsHudLoading reads false afterwards.
    loading_ = false;
}

// Sets the same seven pointers that StatePointers lists; the two must change together.
void HUD::ForgetAll()
{
    activeForm_ = focusedControl_ = selectedControl_ = capturedControl_ = nullptr;
    hoveredControl_ = formToFront_ = modalForm_ = nullptr;
}

// --- Operations of the controls ------------------------------------------------------

void HUD::AddForm(Control* form)
{
    // A control placed below another stays there (it has one place).
    auto* typed = dynamic_cast<Form*>(form);
    // Anything that is not a Form, or a Form already under a parent, is ignored; a panel passed
    // from a script, for example, does nothing.
    if (typed == nullptr || typed->GetParent() != nullptr)
        return;
    forms_.emplace_back(typed);
    // Registration covers the form's whole subtree, so its children become hit-testable before
    // OnAdded and ActivateForm run.
    RegisterControl(typed);
    typed->OnAdded();
    typed->ActivateForm();
}

bool HUD::HasForm(const Control* control) const
{
    return std::any_of(forms_.begin(), forms_.end(),
                       [control](const Core::ObjectPtr& form) { return form.Get() == control; });
}

bool HUD::IsPlaced(const Control* control) const
{
    // A parent is never below its child (Control::AddControl).
    while (control->GetParent() != nullptr)
        control = control->GetParent();
    // The root must be in forms_, so a Form never added counts as unplaced. A form queued by
    // RemoveForm still counts as placed until the next Update applies the removal.
    return HasForm(control);
}

void HUD::RegisterControl(Control* control)
{
    // Below it first, as they were made before it was placed.
    for (const Core::ObjectPtr& child : control->Controls)
        RegisterControl(child.GetAs<Control>());
    // Lists each control at most once; the linear search makes each registration cost the length
    // of the registry.
    if (std::find(registeredControls_.begin(), registeredControls_.end(), control) == registeredControls_.end())
        registeredControls_.push_back(control);
}

void HUD::UnregisterControl(Control* control)
{
    // Only this control leaves the registry, not the controls below it.
    EraseAll(registeredControls_, control);
    ForgetControl(control);
}

std::array<Control**, 7> HUD::StatePointers()
{
    return {&activeForm_, &focusedControl_, &selectedControl_, &capturedControl_, &hoveredControl_, &formToFront_,
            &modalForm_};
}

// One control may fill several slots at once (SetModalForm puts one form in the modal, active and
// front slots), and every slot naming it is cleared.
void HUD::ForgetControl(Control* control)
{
    for (Control** pointer : StatePointers()) {
        if (*pointer == control)
            *pointer = nullptr;
    }
}

void HUD::OnControlDeleted(Control* control)
{
    // Drops it from the destruction queue too, so the queue never holds a pointer to a deleted
    // control.
    EraseAll(controlsToDestroy_, control);
    UnregisterControl(control);
}

void HUD::RemoveForm(Control* form)
{
    // The form stays in forms_, and is still updated, until the next Update's ApplyFormRemovals;
    // only the form itself, not its children, leaves the registry now.
    formsToRemove_.emplace_back(form);
    EraseAll(registeredControls_, form);
    ForgetControl(form);
}

void HUD::QueueDestroy(Control* control)
{
    // Null is ignored; duplicates are kept and filtered out when the queue runs.
    if (control != nullptr)
        controlsToDestroy_.push_back(control);
}

void HUD::SetModalForm(Control* form)
{
    // Passing null clears all three slots, which also means no form is moved to the front.
    modalForm_ = activeForm_ = formToFront_ = form;
}

void HUD::BlinkModalForm()
{
    // Only a GUI::Form can blink; a null or non-Form modal control does nothing.
    if (auto* form = dynamic_cast<Form*>(modalForm_))
        form->StartBlink();
}

Control* HUD::FindHoveredControl() const
{
    Control* found = nullptr;
    for (Control* control : registeredControls_) {
        // Ties go to the control later in the registry because of >=; for example, two hit
        // controls at depth 3 yield the one registered last.
        if (control->IsEnabled() && control->HitTest() && (found == nullptr || control->GetDepth() >= found->GetDepth()))
            found = control;
    }
    return found;
}

Control* HUD::FindTopForm() const
{
    Control* found = nullptr;
    for (Control* control : registeredControls_) {
        // Roots only; unlike hover, the strict > keeps the earlier-registered form on a tie.
        if (control->GetParent() == nullptr && control->IsEnabled() && control->IsVisible() &&
            (found == nullptr || control->GetDepth() > found->GetDepth()))
            found = control;
    }
    return found;
}

Control* HUD::GetForm(size_t index) const
{
    // Index 0 is the back form; an index past the end gives null.
    return index < forms_.size() ? forms_[index].GetAs<Control>() : nullptr;
}

Control* HUD::GetForm(const char* name) const
{
    // Linear search in back-to-front order, so the form nearest the back wins on duplicate names.
    for (const Core::ObjectPtr& form : forms_) {
        if (form.GetAs<Control>()->GetName() == name)
            return form.GetAs<Control>();
    }
    return nullptr;
}

// --- Saved body ----------------------------------------------------------------------

void HUD::Save(Core::File& file)
{
    // Filters out null and any control whose root is not a form, so nothing saved names a tree
    // that Load would not rebuild.
    const auto placed = [this](Control* control) { return control != nullptr && IsPlaced(control); };
    const auto placedOf = [&placed](const std::vector<Control*>& controls) {
        std::vector<Control*> kept;
        std::copy_if(controls.begin(), controls.end(), std::back_inserter(kept), placed);
        return kept;
    };
    // The sections are fixed in this order: forms, removals, registry, destruction queue, cursor,
    // seven pointers, two flags, depth, graphics, cursor manager, mouse. Load reads them in
    // exactly this order, so a new field must go in the same place in both.
    WriteReferenceList(file, forms_);
    // A control destroyed without parent leaves through the form removals,
    // placed or not.
    std::vector<Core::ObjectPtr> removals;
    std::copy_if(formsToRemove_.begin(), formsToRemove_.end(), std::back_inserter(removals),
                 [&placed](const Core::ObjectPtr& form) { return placed(form.GetAs<Control>()); });
    // A form queued for removal is still in forms_ and so passes the placed filter.
    WriteReferenceList(file, removals);
    WriteControls(file, placedOf(registeredControls_));
    WriteControls(file, placedOf(controlsToDestroy_));
    file.WriteObject(cursor_.Get());
    for (Control** pointer : StatePointers())
        file.WriteObject(placed(*pointer) ? *pointer : nullptr);
    // Each flag goes out as one byte.
    Core::File::WriteByte(file, cursorVisible_);
    Core::File::WriteByte(file, systemCursorShown_);
    Core::File::WriteInt32(file, depthCounter);
    if (graphics_)
        graphics_->Save(file);
    if (CursorManager* manager = GetCursorManager())
        manager->Save(&file);
    // The mouse position comes last so Load can apply it only after everything else has read
    // whole.
    Core::File::WriteVector2D(file, GetMousePosition());
}

bool HUD::Load(Core::File& file)
{
    loading_ = true;
    // The reads append to the lists, so Load expects Clear to have emptied them first.
    ReadReferences<Form>(file, [this](Form* form) { forms_.emplace_back(form); });
    ReadReferences<Form>(file, [this](Form* form) { formsToRemove_.emplace_back(form); });
    ReadReferences<Control>(file, [this](Control* control) { registeredControls_.push_back(control); });
    ReadReferences<Control>(file, [this](Control* control) { controlsToDestroy_.push_back(control); });
    // A missing cursor in the file keeps the current cursor rather than clearing it.
    if (GUI::Cursor* cursor = file.ReadObjectAs<GUI::Cursor>())
        cursor_ = cursor;
    // Read in StatePointers order, the order in which Save wrote them.
    for (Control** pointer : StatePointers())
        *pointer = file.ReadObjectAs<Control>();
    Core::File::ReadByte(file, cursorVisible_);
    Core::File::ReadByte(file, systemCursorShown_);
    Core::File::ReadInt32(file, depthCounter);
    if (graphics_)
        graphics_->Load(file);
    if (CursorManager* manager = GetCursorManager())
        manager->Load(&file);
    Math::Vector2D mouse;
    Core::File::ReadVector2D(file, mouse);
    // Runs before the success check, so even a partial read leaves only controls inside the loaded
    // trees.
    DropForeignControls(file);
    const bool whole = !file.HasReadFailed();
    // The mouse moves only when no read failed; a truncated file leaves the pointer where it was,
    // and the false result reports the failure.
    if (whole)
        SetMousePosition(mouse);
    loading_ = false;
    return whole;
}

void HUD::DropForeignControls(Core::File& file)
{
    // Walk the loaded forms' trees: a control met twice (a cycle or a child
    // of two parents) is cut where it is met again.
    std::set<Control*> tree;
    std::vector<Core::ObjectPtr> forms;
    // Removes duplicate forms, keeping each at its first place, and seeds tree with the controls
    // that belong.
    for (const Core::ObjectPtr& form : forms_) {
        if (tree.insert(form.GetAs<Control>()).second)
            forms.push_back(form);
    }
    forms_.swap(forms);
    std::vector<Control*> pending;
    std::vector<Control*> walked;
    for (const Core::ObjectPtr& form : forms_) {
        // Forms are roots, so any parent read with them is cut.
        form.GetAs<Control>()->Parent = nullptr;
        pending.push_back(form.GetAs<Control>());
    }
    // Depth-first walk. For example, if form F has children [A, B] and A also lists B, B enters
    // tree while F's children are checked, so A loses it and B keeps one place.
    while (!pending.empty()) {
        Control* control = pending.back();
        pending.pop_back();
        walked.push_back(control);
        auto& children = control->Controls;
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [&tree](const Core::ObjectPtr& child) {
                                          return !tree.insert(child.GetAs<Control>()).second;
                                      }),
                       children.end());
        for (const Core::ObjectPtr& child : children)
            pending.push_back(child.GetAs<Control>());
    }
    // Runs only after every tree is cut to one place per control.
    for (const Core::ObjectPtr& form : forms_)
        form.GetAs<Control>()->RepairLoadedTree();
    // Foreign means not reached from any loaded form.
    auto foreign = [&tree](Control* control) { return tree.count(control) == 0; };
    // The topmost foreign control above each foreign one the HUD lists: one
    // that nothing holds (a form a script never placed, which the text box
    // it held brought into the file) goes with the file, and what it holds
    // with it.
    std::vector<Control*> listed(registeredControls_);
    listed.insert(listed.end(), controlsToDestroy_.begin(), controlsToDestroy_.end());
    for (Control** pointer : StatePointers())
        listed.push_back(*pointer);
    std::set<Control*> unheld;
    for (Control* control : listed) {
        if (control == nullptr || !foreign(control))
            continue;
        std::set<Control*> above;
        // Climbs while the parent is also foreign. The set stops a parent loop: if X's parent is Y
        // and Y's parent is X, both foreign, the climb stops back at X.
        while (control->Parent != nullptr && foreign(control->Parent) && above.insert(control).second)
            control = control->Parent;
        // Dropped only when nothing holds a reference, so a foreign subtree still referenced
        // elsewhere stays alive; the set drops each top once.
        if (control->GetReferenceCount() == 0)
            unheld.insert(control);
    }
    for (Control* control : unheld)
        file.DropObject(control);
    // Every list and pointer then forgets foreign controls, whether or not they were dropped.
    registeredControls_.erase(std::remove_if(registeredControls_.begin(), registeredControls_.end(), foreign),
                              registeredControls_.end());
    controlsToDestroy_.erase(std::remove_if(controlsToDestroy_.begin(), controlsToDestroy_.end(), foreign),
                             controlsToDestroy_.end());
    formsToRemove_.erase(std::remove_if(formsToRemove_.begin(), formsToRemove_.end(),
                                        [&foreign](const Core::ObjectPtr& form) {
                                            return foreign(form.GetAs<Control>());
                                        }),
                         formsToRemove_.end());
    for (Control** pointer : StatePointers()) {
        if (*pointer != nullptr && foreign(*pointer))
            *pointer = nullptr;
    }
    // Only walked controls, that is those in the loaded trees, have their user data and list
    // items' data checked.
    for (Control* control : walked) {
        control->UserData = Core::LiveRef<>(KeptAfterLoad(file, control->GetUserData()));
        if (auto* list = dynamic_cast<ListBox*>(control)) {
            for (size_t i = 0; i < list->GetItemsCount(); ++i)
                list->GetItem(i)->SetData(KeptAfterLoad(file, list->GetItem(i)->GetData()));
        }
    }
}

} // namespace GUI
