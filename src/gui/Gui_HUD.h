#pragma once
#include "Core_ObjectPtr.h"
#include "Script_MethodEntry.h"

#include <array>
#include <memory>
#include <vector>

class LuaScript;
struct lua_State;

namespace Core {
class File;
}

namespace GUI {

class Control;
class CursorManager;
class Graphics;

/// The root of the GUI: the active forms in drawing order, the registry of
/// every placed control, the deferred removal and destruction queues, the
/// shared mouse and focus state, the drawing state, the cursor manager and
/// the default cursor. The Game builds one, calls Update once a frame after
/// polling the devices, Render in its screen pass, and Clear at every level
/// switch and load. Like the scriptable classes it declares GetScript and
/// PushToScript first.
class HUD {
public:
    /// The Game's HUD: drawing state, cursor manager and arrow cursor;
    /// becomes the instance and hides the system cursor.
    HUD();
    /// HUD.new(): an empty HUD that nothing updates or draws.
    explicit HUD(lua_State* L);
    /// Stops being the instance when it is.
    virtual ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    /// No script is attached to the HUD: always null.
    virtual LuaScript* GetScript();
    /// Pushes a handle to the HUD with the metatable "HUD"; returns 1.
    virtual int PushToScript(lua_State* L);

    /// The Game's HUD; null before it exists and after it is gone.
    static HUD* Instance();
    /// The running depth counter of the current update.
    static float& DepthCounter();

    /// The GUI's whole per-frame work (input, events, layout, cursor,
    /// deferred destruction).
    void Update(float dt);
    /// The render queue's screen pass.
    void Render();
    /// Empties the GUI without destroying anything (level switch, load).
    void Clear();
    /// The HUD's part of a saved game: the placed controls (what is placed
    /// nowhere, such as a form a script made and never added, stays out).
    void Save(Core::File& file);
    /// Reads what Save wrote; true when it read whole. Anything in the file
    /// that does not belong to the loaded forms' trees is dropped, and goes
    /// with the file unless something else the file brought holds it; so
    /// does what the loaded controls' user data and list items' data name
    /// when nothing the file brought keeps it.
    bool Load(Core::File& file);

    /// Adds a form (a GUI::Form without parent; anything else is ignored)
    /// and activates it.
    void AddForm(Control* form);
    /// True when the control is one of the forms.
    bool HasForm(const Control* control) const;
    /// True when the control is placed: one of the forms or below one.
    bool IsPlaced(const Control* control) const;
    /// Registers a control being placed, and the controls below it that are
    /// not yet (those added to it while it was placed nowhere).
    void RegisterControl(Control* control);
    void UnregisterControl(Control* control);
    /// Clears every shared pointer that names the control.
    void ForgetControl(Control* control);
    /// Forgets a control that is being deleted wherever the HUD lists it.
    void OnControlDeleted(Control* control);
    /// Takes the form out of the registry; it leaves Forms at the next update.
    void RemoveForm(Control* form);
    /// Queues the control for destruction with DestroyNow at the end of the
    /// update, wherever it stands (placed or not).
    void QueueDestroy(Control* control);
    /// Modal, active and front form all become the form (or none).
    void SetModalForm(Control* form);
    /// Asks the modal form to blink.
    void BlinkModalForm();
    /// The topmost effectively enabled control under the mouse, or null.
    Control* FindHoveredControl() const;
    /// The topmost effectively enabled and visible form, or null.
    Control* FindTopForm() const;

    Control* GetActiveForm() const { return activeForm_; }
    void SetActiveForm(Control* form) { activeForm_ = form; }
    Control* GetFocusedControl() const { return focusedControl_; }
    void SetFocusedControl(Control* control) { focusedControl_ = control; }
    Control* GetSelectedControl() const { return selectedControl_; }
    void SetSelectedControl(Control* control) { selectedControl_ = control; }
    Control* GetCapturedControl() const { return capturedControl_; }
    Control* GetHoveredControl() const { return hoveredControl_; }
    Control* GetModalForm() const { return modalForm_; }
    void SetFormToFront(Control* form) { formToFront_ = form; }
    Control* GetFormToFront() const { return formToFront_; }
    bool IsLoading() const { return loading_; }
    bool IsCursorVisible() const { return cursorVisible_; }
    void ShowCursor(bool visible) { cursorVisible_ = visible; }
    /// The forms, back to front.
    const std::vector<Core::ObjectPtr>& GetForms() const { return forms_; }
    const std::vector<Control*>& GetRegisteredControls() const { return registeredControls_; }
    Graphics* GetGraphics() const { return graphics_.get(); }
    CursorManager* GetCursorManager() const;
    /// The form at that position of the forms, or null.
    Control* GetForm(size_t index) const;
    /// The first form of that name, or null.
    Control* GetForm(const char* name) const;

    static const char* const ScriptClassName;
    static const Script::MethodEntry<HUD> ScriptMethods[];
    int ScriptShowCursor(lua_State* L);
    int ScriptIsCursorVisible(lua_State* L);
    int ScriptAddForm(lua_State* L);
    int ScriptGetForm(lua_State* L);
    int ScriptIsLoading(lua_State* L);

private:
    void UpdateSystemCursor();
    void ApplyFormRemovals();
    void UpdateCapture();
    void DestroyQueued();
    void ForgetAll();
    /// After a load from file: keeps only what belongs to the loaded forms'
    /// trees.
    void DropForeignControls(Core::File& file);
    /// The HUD's pointers to single controls (the active form, the focused
    /// one and the rest), in the order a saved game keeps them.
    std::array<Control**, 7> StatePointers();

    std::vector<Core::ObjectPtr> forms_;
    std::vector<Core::ObjectPtr> formsToRemove_;
    std::vector<Control*> registeredControls_;
    std::vector<Control*> controlsToDestroy_;
    std::unique_ptr<Graphics> graphics_;
    Core::ObjectPtr cursorManager_;
    Core::ObjectPtr cursor_;
    Control* activeForm_ = nullptr;
    Control* focusedControl_ = nullptr;
    Control* selectedControl_ = nullptr;
    Control* capturedControl_ = nullptr;
    Control* hoveredControl_ = nullptr;
    Control* formToFront_ = nullptr;
    Control* modalForm_ = nullptr;
    bool cursorVisible_ = true;
    bool systemCursorShown_ = false;
    bool loading_ = false;
    bool scriptMade_ = false;
};

/// True while the Game's HUD reads a saved GUI: widgets then build only
/// their control part and let Load supply the rest.
bool IsHudLoading();

} // namespace GUI
