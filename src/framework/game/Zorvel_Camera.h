#pragma once
#include "Core_ObjectPtr.h"
#include "Script_MethodEntry.h"
#include "Zorvel_GameObject.h"

#include <cstdint>

struct lua_State;

namespace Core { class File; }
namespace Engine { class Camera; }
namespace Math { class Frustum; }

namespace Zorvel {

/// A game object carrying a scene camera as a child of its own node, so the
/// camera is placed, turned and mounted like any other object. One camera
/// at a time is the process-wide sound listener.
class Camera : public GameObject {
public:
    /// A camera with the vertical field of view in degrees; it becomes the
    /// sound listener when there is none.
    explicit Camera(float fieldOfView = 45.0f);
    /// The script constructor "Camera.new": the field of view is the first
    /// argument when one is given, else 45.
    explicit Camera(lua_State* L);
    /// A copy with its own scene camera; the listener does not change.
    Camera(const Camera& other);
    /// Runs Release, then drops the scene camera.
    ~Camera() override;

    /// Pushes a handle with the metatable "Camera"; returns 1.
    int PushToScript(lua_State* L) override;
    Camera* Create() const override;
    /// The GameObject body, the released flag, the field of view.
    void Save(Core::File* file) override;
    /// Reads what Save wrote and gives the field of view to the scene camera.
    void Load(Core::File* file) override;
    /// "Zorvel::Camera".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Stops being the listener, then releases the object; runs once.
    void Release() override;

    void SetFOV(float degrees);
    float GetFOV() const { return fieldOfView_; }
    /// The scene camera's view volume for a viewport of that size.
    void ApplyToViewport(Math::Frustum& frustum, int32_t width, int32_t height) const;
    /// The scene camera node.
    Engine::Camera* SceneCamera() const;
    /// The scene camera node as held (for rendering through it).
    const Core::ObjectPtr& SceneCameraRef() const { return sceneCamera_; }

    /// One step of the keyboard-flown free camera: moves and turns the
    /// shared free-camera state by the held keys and writes it to the node.
    void MoveFromKeyboard();

    void MakeActiveListener() { activeListener_ = this; }
    bool IsActiveListener() const { return activeListener_ == this; }
    /// The camera that is the sound listener, or null.
    static Camera* ActiveListener() { return activeListener_; }
    /// Writes the listener as an object reference (null when none).
    static void SaveActiveListener(Core::File& file);
    /// Reads an object reference and makes it the listener; anything that
    /// is not a camera leaves no listener.
    static void LoadActiveListener(Core::File& file);

    /// The script class "Camera" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Camera> ScriptMethods[];

    int ScriptSetFOV(lua_State* L);
    int ScriptGetFOV(lua_State* L);
    int ScriptUpdateFromKeyboard(lua_State* L);
    int ScriptMakeActiveListener(lua_State* L);
    int ScriptIsActiveListener(lua_State* L);
    int ScriptClone(lua_State* L);

private:
    void MakeSceneCamera();

    Core::ObjectPtr sceneCamera_;
    float fieldOfView_ = 45.0f;
    bool cameraReleased_ = false;

    static Camera* activeListener_;
};

} // namespace Zorvel
