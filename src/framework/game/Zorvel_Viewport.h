#pragma once
#include "Core_LiveRef.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Script_MethodEntry.h"

#include <cstdint>

struct lua_State;

namespace Engine { class Viewport; }

namespace Zorvel {

class Camera;

/// A rectangle of the window (pixels from the bottom-left corner) into
/// which a level's scene is drawn through one camera. It wraps the scene
/// graph's viewport, which holds the rectangle, the clear colour and the
/// background image, and adds a name, the background's path and the camera.
/// Widths and heights are never negative: a negative one becomes 0.
class Viewport : public Core::Object {
public:
    /// The rectangle; empty name and background, no camera.
    Viewport(int32_t x, int32_t y, int32_t width, int32_t height);

    /// The script constructor "Viewport.new": x, y, width and height with
    /// exactly four arguments, else 0, 0, 800, 600.
    explicit Viewport(lua_State* L);

    ~Viewport() override;

    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    /// Pushes a handle with the metatable "Viewport"; returns 1.
    int PushToScript(lua_State* L) override;
    /// "Zorvel::Viewport".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Writes the name, the camera (as an object reference), the rectangle,
    /// the clear colour, the current level's name and the background's file
    /// name.
    void Save(Core::File* file) override;
    /// Reads what Save wrote. A saved background is looked up in the folder
    /// named after the saved level below "\Resources\Viewports Backgrounds\".
    void Load(Core::File* file) override;

    int32_t X() const;
    int32_t Y() const;
    int32_t Width() const;
    int32_t Height() const;

    /// Sets the whole rectangle.
    void Set(int32_t x, int32_t y, int32_t width, int32_t height);
    void Get(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);

    /// The position, truncated toward zero; never clamped.
    void SetPosition(float x, float y);
    void SetPosition(const Math::Point2D& position);
    void SetPositionX(float x);
    void SetPositionY(float y);
    Math::Point2D GetPosition() const;
    void GetPosition(float& x, float& y) const;

    void SetClearColor(const Math::Color& color);
    const Math::Color& GetClearColor() const;

    /// The camera whose view the viewport shows. The viewport does not keep
    /// it alive: once the camera is deleted the viewport has no camera.
    void SetCamera(Camera* camera);
    Camera* GetCameraObject() const;
    /// Whether Render draws the viewport: it has a camera with its scene
    /// camera.
    bool IsDrawn() const;

    void SetName(const Core::String& name) { name_ = name; }
    const Core::String& GetName() const { return name_; }

    /// Keeps the path and loads the image (without mipmaps) as the scene
    /// viewport's background.
    void SetBackground(const Core::String& path);
    const Core::String& GetBackground() const { return backgroundPath_; }

    /// The scene graph's viewport.
    Engine::Viewport* SceneViewport() const;

    /// Draws the level's scene into the rectangle through the camera;
    /// without a camera nothing happens, not even the clear.
    void Render(float dt);

    /// The script class "Viewport" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Viewport> ScriptMethods[];

    int GetWidthMethod(lua_State* L);
    int GetHeightMethod(lua_State* L);
    int SetMethod(lua_State* L);
    int GetMethod(lua_State* L);
    int SetWidthMethod(lua_State* L);
    int SetHeightMethod(lua_State* L);
    int SetPositionMethod(lua_State* L);
    int SetPositionXMethod(lua_State* L);
    int SetPositionYMethod(lua_State* L);
    int GetPositionMethod(lua_State* L);
    int GetPositionXMethod(lua_State* L);
    int GetPositionYMethod(lua_State* L);
    int SetClearColorMethod(lua_State* L);
    int GetClearColorMethod(lua_State* L);
    int SetNameMethod(lua_State* L);
    int GetNameMethod(lua_State* L);
    int SetBackgroundMethod(lua_State* L);
    int GetBackgroundMethod(lua_State* L);
    int SetCameraMethod(lua_State* L);
    int GetCameraMethod(lua_State* L);

private:
    Core::ObjectPtr sceneViewport_;
    Core::String name_;
    Core::String backgroundPath_;
    Core::LiveRef<Camera> camera_;
};

} // namespace Zorvel
