/*
 * Wraps an Engine::Viewport held through an object pointer and forwards every rectangle and colour
 * getter and setter to it, so the scene viewport is the only store of those values. The Zorvel
 * side keeps only the name, the background path and a live reference to the camera. After
 * construction, Set is the single place where widths and heights pass through NotNegative; the
 * partial setters read the other three values back and call it. Save and Load handle the same
 * fields in the same order. Render draws only when a camera with its scene camera and the game's
 * scene graph both exist.
 */
#include "Zorvel_Viewport.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Engine_SceneGraph.h"
#include "Engine_Viewport.h"
#include "Math_Functions.h"
#include "PAL_Paths.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_Level.h"

namespace Zorvel {

namespace {

// The registry's factory uses the same 800 by 600 rectangle at the origin that the script
// constructor falls back to.
Core::Object* NewViewport() { return CORE_NEW Viewport(0, 0, 800, 600); }

const Core::ClassRegistration g_viewportRegistration("Zorvel::Viewport", &NewViewport);

// Clamps a size to zero from below: -5 gives 0, while 0 and 600 stay as they are.
int32_t NotNegative(int32_t value)
{
    return value < 0 ? 0 : value;
}

} // namespace

// The scene viewport is created here and owned through the object pointer; sizes are clamped
// before it sees them.
Viewport::Viewport(int32_t x, int32_t y, int32_t width, int32_t height)
    : sceneViewport_(CORE_NEW Engine::Viewport(x, y, NotNegative(width), NotNegative(height)))
{
}

Viewport::~Viewport() = default;

int Viewport::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, "Viewport");
}

const char* Viewport::GetClassName() const
{
    return g_viewportRegistration.name;
}

int Viewport::GetSize() const
{
    return sizeof(Viewport);
}

Engine::Viewport* Viewport::SceneViewport() const
{
    // Every rectangle, colour and background accessor goes through this cast of the stored
    // pointer.
    return sceneViewport_.GetAs<Engine::Viewport>();
}

int32_t Viewport::X() const { return SceneViewport()->GetX(); }
int32_t Viewport::Y() const { return SceneViewport()->GetY(); }
int32_t Viewport::Width() const { return SceneViewport()->GetWidth(); }
int32_t Viewport::Height() const { return SceneViewport()->GetHeight(); }

void Viewport::Set(int32_t x, int32_t y, int32_t width, int32_t height)
{
    SceneViewport()->SetRectangle(x, y, NotNegative(width), NotNegative(height));
}

void Viewport::Get(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    x = X();
    y = Y();
    width = Width();
    height = Height();
}

void Viewport::SetWidth(int32_t width)
{
    // Reading the current values back and passing them all through Set keeps the clamp in one
    // place: a width of -1 stores 0 and leaves x, y and height unchanged.
    Set(X(), Y(), width, Height());
}

void Viewport::SetHeight(int32_t height)
{
    Set(X(), Y(), Width(), height);
}

void Viewport::SetPosition(float x, float y)
{
    // Truncation is toward zero: 12.9 gives 12 and -3.7 gives -3.
    Set(Math::TruncateToInt32(x), Math::TruncateToInt32(y), Width(), Height());
}

void Viewport::SetPosition(const Math::Point2D& position)
{
    SetPosition(position.x, position.y);
}

void Viewport::SetPositionX(float x)
{
    Set(Math::TruncateToInt32(x), Y(), Width(), Height());
}

void Viewport::SetPositionY(float y)
{
    Set(X(), Math::TruncateToInt32(y), Width(), Height());
}

Math::Point2D Viewport::GetPosition() const
{
    return Math::Point2D(static_cast<float>(X()), static_cast<float>(Y()));
}

void Viewport::GetPosition(float& x, float& y) const
{
    x = static_cast<float>(X());
    y = static_cast<float>(Y());
}

void Viewport::SetClearColor(const Math::Color& color)
{
    SceneViewport()->SetClearColor(color);
}

const Math::Color& Viewport::GetClearColor() const
{
    return SceneViewport()->GetClearColor();
}

void Viewport::SetCamera(Camera* camera) { camera_ = Core::LiveRef<Camera>(camera); }

Camera* Viewport::GetCameraObject() const { return camera_.Get(); }

void Viewport::Save(Core::File* file)
{
    Core::File& out = *file;
    // The order of these writes is the file format: Load reads the same fields in the same
    // sequence, so a field added here must be read at the same place there.
    Core::File::WriteString(out, name_);
    out.WriteObject(GetCameraObject());
    Core::File::WriteInt32(out, X());
    Core::File::WriteInt32(out, Y());
    Core::File::WriteInt32(out, Width());
    Core::File::WriteInt32(out, Height());
    Core::File::WriteColor(out, GetClearColor());
    // With no game or no current level an empty name is written, and Load then joins an empty
    // folder name to the background name.
    Game* game = Game::Instance();
    Level* level = game != nullptr ? game->CurrentLevel() : nullptr;
    Core::File::WriteString(out, level != nullptr ? level->Name() : Core::String());
    // Only the file name of the background is stored; Load rebuilds the full path under the
    // resources folder from the saved level name.
    Core::File::WriteString(out, Core::FileNameFromPath(backgroundPath_));
}

void Viewport::Load(Core::File* file)
{
    Core::File& in = *file;
    Core::File::ReadString(in, name_);
    // The camera is read as an object reference and kept only as a live reference, so a camera
    // deleted later leaves the viewport without one.
    SetCamera(in.ReadObjectAs<Camera>());
    int32_t x = 0, y = 0, width = 0, height = 0;
    Core::File::ReadInt32(in, x);
    Core::File::ReadInt32(in, y);
    Core::File::ReadInt32(in, width);
    Core::File::ReadInt32(in, height);
    // Going through Set clamps negative saved sizes to 0, as for any other call.
    Set(x, y, width, height);
    Math::Color clear;
    Core::File::ReadColor(in, clear);
    SetClearColor(clear);
    Core::String levelName;
    Core::String backgroundName;
    Core::File::ReadString(in, levelName);
    Core::File::ReadString(in, backgroundName);
    // An empty name means no background was saved, and the current background is left as it is.
    if (backgroundName.empty())
        return;
    // Both names come from the file: the image must stay inside the
    // backgrounds folder.
    Core::String name = levelName + "\\" + backgroundName;
    if (!PAL::IsNameBelowFolder(name.c_str()))
        return;
    SetBackground(PAL::MakeResourcePath("\\Resources\\Viewports Backgrounds\\", name.c_str()));
}

void Viewport::SetBackground(const Core::String& path)
{
    backgroundPath_ = path;
    // The path is kept as given, while the scene viewport receives the platform's native form of
    // it.
    SceneViewport()->SetBackground(PAL::ToNativePath(path.c_str()));
}

bool Viewport::IsDrawn() const
{
    const Camera* camera = GetCameraObject();
    // A camera object without its scene camera counts as not drawn, so Render skips it.
    return camera != nullptr && camera->SceneCameraRef();
}

void Viewport::Render(float)
{
    if (!IsDrawn())
        return;
    Camera* camera = GetCameraObject();
    Game* game = Game::Instance();
    // Without a game or a scene graph nothing is drawn; dt is not used.
    if (game == nullptr || game->SceneGraph() == nullptr)
        return;
    game->SceneGraph()->RenderThroughCamera(camera->SceneCameraRef(), sceneViewport_);
}

} // namespace Zorvel
