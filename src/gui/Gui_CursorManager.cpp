/*
 * Keeps one current cursor object and draws it at the GUI mouse position when asked each frame.
 * The file-level instance pointer names the most recently constructed manager. Saving and loading
 * carry only the cursor reference.
 */
#include "Gui_CursorManager.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"

namespace GUI {

namespace {

CursorManager* instance = nullptr;

Core::Object* NewCursorManager() { return new CursorManager(); }
const Core::ClassRegistration registration("GUI::CursorManager", &NewCursorManager);

} // namespace

CursorManager::CursorManager() { instance = this; }

CursorManager::~CursorManager()
{
    // Destroying an older manager after a newer one was built leaves the newer one as the
    // instance.
    if (instance == this)
        instance = nullptr;
}

CursorManager* CursorManager::Instance() { return instance; }

void CursorManager::DrawCursor(float)
{
    if (auto* cursor = current_.GetAs<Cursor>())
        cursor->Draw(GetMousePosition());
}

void CursorManager::Save(Core::File* file) { file->WriteObject(current_.Get()); }

void CursorManager::Load(Core::File* file) { current_ = file->ReadObjectAs<Cursor>(); }

const char* CursorManager::GetClassName() const { return "GUI::CursorManager"; }
int CursorManager::GetSize() const { return static_cast<int>(sizeof(CursorManager)); }

} // namespace GUI
