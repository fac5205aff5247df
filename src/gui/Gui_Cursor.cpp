/*
 * Loads a cursor image and draws it as a square quad at the mouse position, offset by the hot
 * spot, above everything else. It is registered with the class registry so it can be created with
 * an empty path and then filled by Load. Save writes the hot spot and a root-relative path, and
 * Load rebuilds the path from the file name inside the cursor folder. MakeCursor builds one from a
 * file name.
 */
#include "Gui_Cursor.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_Paths.h"
#include <limits>
#include "PAL_Paths.h"
#include "Renderer_TextureRegistry.h"

namespace GUI {

namespace {

// The empty path makes LoadImage load no texture until Load supplies one.
Core::Object* NewCursor() { return new Cursor(Core::String()); }
const Core::ClassRegistration registration("GUI::Cursor", &NewCursor);

} // namespace

Core::ObjectPtr MakeCursor(const char* fileName, const Math::Vector2D& hotSpot)
{
    auto* cursor = CORE_NEW Cursor(GetCursorPathFromName(fileName));
    cursor->SetHotSpot(hotSpot);
    return Core::ObjectPtr(cursor);
}

Cursor::Cursor(const Core::String& imagePath) : imagePath_(imagePath)
{
    LoadImage();
}

Cursor::~Cursor() = default;

void Cursor::LoadImage()
{
    texture_.Reset();
    if (!imagePath_.empty())
        texture_ = Renderer::LoadTexture(imagePath_, true);
    // Each call creates a new context, including reloads from Load.
    context_ = CORE_NEW Engine::TextRenderContext();
}

void Cursor::Draw(const Math::Vector2D& mousePosition)
{
    Graphics* graphics = Graphics::Instance();
    if (graphics == nullptr)
        return;
    graphics->Reset();
    // The largest float depth places the cursor above every control.
    graphics->SetDepth(std::numeric_limits<float>::max());
    // Top-left is the mouse position minus the hot spot, so mouse (100, 50) with hot spot (4, 4)
    // puts the quad at (96, 46), Size by Size.
    const TRectangle quad(mousePosition.x - hotSpot_.x, mousePosition.y - hotSpot_.y, Size, Size);
    auto& context = *context_.GetAs<Engine::TextRenderContext>();
    graphics->UpdateImageContext(context, quad, texture_);
    Graphics::SubmitImageContext(context);
}

void Cursor::Save(Core::File* file)
{
    Core::File::WriteVector2D(*file, hotSpot_);
    // Relative to the resource root, so that the saved game is read back in
    // any installation (Load takes only the file name).
    Core::File::WriteString(*file, PAL::MakeRootRelativePath(imagePath_.c_str()));
}

void Cursor::Load(Core::File* file)
{
    Core::File::ReadVector2D(*file, hotSpot_);
    Core::File::ReadString(*file, imagePath_);
    const Core::String fileName = Core::FileNameFromPath(imagePath_);
    // A name that fails IsNameBelowFolder leaves the path empty, so no texture is loaded.
    imagePath_ = PAL::IsNameBelowFolder(fileName.c_str()) ? GetCursorPathFromName(fileName) : Core::String();
    LoadImage();
}

const char* Cursor::GetClassName() const { return "GUI::Cursor"; }
int Cursor::GetSize() const { return static_cast<int>(sizeof(Cursor)); }

} // namespace GUI
