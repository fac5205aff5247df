/*
 * Registers "Zorvel::Camera" with the class registry so that it can be made by name with a
 * 45-degree field of view, and gives each camera a scene camera as a child of its own scene node.
 * The static activeListener_ names the sound listener: the first camera built takes it, Release
 * gives it up, and SaveActiveListener and LoadActiveListener carry it through a file as an object
 * reference. Save and Load add the released flag and the field of view after GameObject's own
 * data, and Load passes the field of view to the scene camera through SetFOV.
 */
#include "Zorvel_Camera.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_Camera.h"
#include "Engine_TransformationGroup.h"

namespace Zorvel {

namespace {

// Near and far clip distances of every scene camera MakeSceneCamera builds; a copied camera gets
// its scene camera from the source's Create instead.
constexpr float NearPlane = 0.1f;
constexpr float FarPlane = 10000.0f;

// The registry's factory; like any camera built, its camera becomes the listener when no camera
// holds it.
Core::Object* NewCamera()
{
    return new Camera(45.0f);
}

const Core::ClassRegistration registration("Zorvel::Camera", &NewCamera);

} // namespace

// Null while no camera is the listener; Release clears it only when it points at the camera being
// released.
Camera* Camera::activeListener_ = nullptr;

Camera::Camera(float fieldOfView) : fieldOfView_(fieldOfView)
{
    MakeSceneCamera();
    if (activeListener_ == nullptr)
        activeListener_ = this;
}

// The released flag is copied too, so a copy of a released camera never runs Release's body; the
// listener stays where it was.
Camera::Camera(const Camera& other)
    : GameObject(other), fieldOfView_(other.fieldOfView_), cameraReleased_(other.cameraReleased_)
{
    // A source without a scene camera gives a copy without one, and SetFOV and ApplyToViewport
    // then skip the engine camera.
    if (Engine::Camera* source = other.SceneCamera()) {
        sceneCamera_ = source->Create();
        SceneNode()->AddChild(sceneCamera_);
    }
    // The clone hook takes a non-const pointer to the source, hence the const_cast.
    if (IsScripted())
        CallOnClone(const_cast<Camera*>(&other));
}

Camera::~Camera()
{
    // Release runs its body once only, so after an earlier Release this does nothing; otherwise a
    // listener camera stops being the listener before it goes.
    Camera::Release();
    sceneCamera_.Reset();
}

void Camera::MakeSceneCamera()
{
    sceneCamera_ = new Engine::Camera(fieldOfView_, NearPlane, FarPlane);
    SceneNode()->AddChild(sceneCamera_);
}

Camera* Camera::Create() const
{
    return new Camera(*this);
}

const char* Camera::GetClassName() const
{
    return registration.name;
}

int Camera::GetSize() const
{
    return sizeof(Camera);
}

Engine::Camera* Camera::SceneCamera() const
{
    return sceneCamera_.GetAs<Engine::Camera>();
}

void Camera::Release()
{
    // Guards every later call, the destructor's included, against clearing the listener or
    // releasing the GameObject twice.
    if (cameraReleased_)
        return;
    if (activeListener_ == this)
        activeListener_ = nullptr;
    cameraReleased_ = true;
    GameObject::Release();
}

void Camera::SetFOV(float degrees)
{
    fieldOfView_ = degrees;
    if (Engine::Camera* camera = SceneCamera())
        camera->SetFOV(degrees);
}

// Without a scene camera the frustum is left as the caller passed it.
void Camera::ApplyToViewport(Math::Frustum& frustum, int32_t width, int32_t height) const
{
    if (Engine::Camera* camera = SceneCamera())
        camera->ComputeFrustum(frustum, width, height);
}

void Camera::Save(Core::File* file)
{
    GameObject::Save(file);
    Core::File::WriteByte(*file, cameraReleased_);
    Core::File::WriteInt32(*file, fieldOfView_);
}

void Camera::Load(Core::File* file)
{
    GameObject::Load(file);
    Core::File::ReadByte(*file, cameraReleased_);
    // Read into a local and applied through SetFOV, so the scene camera gets the loaded value as
    // well as the field.
    float fieldOfView = fieldOfView_;
    Core::File::ReadInt32(*file, fieldOfView);
    SetFOV(fieldOfView);
}

void Camera::SaveActiveListener(Core::File& file)
{
    Core::File::InsertObject(file, activeListener_);
}

void Camera::LoadActiveListener(Core::File& file)
{
    Core::Object* object = nullptr;
    Core::File::ExtractObject(file, object);
    // A null reference or an object that is not a Camera gives null, so no camera is the listener.
    activeListener_ = dynamic_cast<Camera*>(object);
}

} // namespace Zorvel
