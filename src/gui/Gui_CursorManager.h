#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

namespace GUI {

/// Holds the current GUI cursor and draws it at the mouse position once a
/// frame. There is one manager at a time: the newest is the instance.
class CursorManager : public Core::Object {
public:
    /// No cursor; becomes the instance.
    CursorManager();
    /// Stops being the instance when it is.
    ~CursorManager() override;

    /// The newest manager, or null.
    static CursorManager* Instance();

    /// The current cursor (a GUI::Cursor, or empty for none).
    void SetCursor(const Core::ObjectPtr& cursor) { current_ = cursor; }
    const Core::ObjectPtr& GetCursor() const { return current_; }
    /// Draws the current cursor at the GUI mouse position (the frame time
    /// is not used).
    void DrawCursor(float dt);

    /// The current cursor as an object reference.
    void Save(Core::File* file) override;
    /// Reads it back (anything but a cursor reads as none).
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

private:
    Core::ObjectPtr current_;
};

} // namespace GUI
