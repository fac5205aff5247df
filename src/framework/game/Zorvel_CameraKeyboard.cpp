// The free camera: a debugging aid that flies the camera's node with the
// keyboard. The translation and rotation are shared by every camera.
#include "Zorvel_Camera.h"

#include "Engine_TransformationGroup.h"
#include "Input_KeyCodeTable.h"
#include "Input_Keyboard.h"
#include "Math_Matrix4x4.h"
#include "Math_Quaternion.h"
#include "Math_Vector3.h"

namespace Zorvel {

namespace {

// Engine key codes of the arrow keys.
constexpr int KeyLeft = 32;
constexpr int KeyUp = 33;
constexpr int KeyRight = 34;
constexpr int KeyDown = 35;

// World units moved and degrees turned per call for each held key; they are per call, not per
// second, so the speed follows the frame rate.
constexpr float MoveStep = 4.0f;
constexpr float TurnStep = 4.0f;

// A single instance shared by every camera; until the first MoveFromKeyboard sets started it holds
// no reset state.
struct FreeCamera {
    bool started = false;
    Math::Vector3 translation;
    Math::Quaternion rotation;
};

FreeCamera freeCamera;

// Letter codes are taken as consecutive from LetterA: 'Q' gives LetterA + 16.
int Letter(char letter)
{
    return Input::KeyCode::LetterA + (letter - 'A');
}

// The identity: a turn of 0 degrees about (0, 0, -1).
void ResetFreeCamera()
{
    freeCamera.translation = Math::Vector3(0.0f, 0.0f, 0.0f);
    Math::Vector3 axis(0.0f, 0.0f, -1.0f);
    freeCamera.rotation.FromAxisAngle(axis, 0.0f);
    freeCamera.rotation.Normalize();
}

// The transformed origin is subtracted so only the rotation's effect on the unit point remains,
// then it is scaled back to length 1.
Math::Vector3 UnitDirection(const Math::Matrix4x4& m, const Math::Vector3& origin, float x, float y, float z)
{
    Math::Vector3 direction = Math::Matrix4x4::TransformPoint(m, Math::Vector3(x, y, z)) - origin;
    direction.Normalize();
    return direction;
}

// The turn is multiplied onto the shared rotation; normalising each time keeps rounding from
// drifting it off unit length.
void Turn(Math::Vector3 axis, float degrees)
{
    Math::Quaternion turn;
    turn.FromAxisAngle(axis, degrees);
    freeCamera.rotation.Multiply(turn);
    freeCamera.rotation.Normalize();
}

} // namespace

void Camera::MoveFromKeyboard()
{
    if (!freeCamera.started) {
        ResetFreeCamera();
        freeCamera.started = true;
    }
    // Normalised again before the matrix is built, so the axes below are pure rotations.
    freeCamera.rotation.Normalize();
    Math::Matrix4x4 m;
    Math::Quaternion::ToMatrix(freeCamera.rotation, m);
    const Math::Vector3 origin = Math::Matrix4x4::TransformPoint(m, Math::Vector3(0.0f, 0.0f, 0.0f));
    const Math::Vector3 forward = UnitDirection(m, origin, 0.0f, 0.0f, -1.0f);
    const Math::Vector3 right = UnitDirection(m, origin, 1.0f, 0.0f, 0.0f);
    const Math::Vector3 up = UnitDirection(m, origin, 0.0f, 1.0f, 0.0f);

    Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    // With no keyboard instance no key counts as held, and the call only writes the current state
    // to the node.
    auto held = [keyboard](int key) { return keyboard != nullptr && keyboard->IsPressed(key); };
    Math::Vector3& t = freeCamera.translation;
    if (held(KeyUp))
        t += forward * MoveStep;
    if (held(KeyDown))
        t += forward * -MoveStep;
    if (held(Letter('Q')))
        t += up * MoveStep;
    if (held(Letter('A')))
        t += up * -MoveStep;
    if (held(Letter('Z')))
        t += right * -MoveStep;
    if (held(Letter('X')))
        t += right * MoveStep;
    // Turns use the axes computed at the start of this call; they are not recomputed after each
    // turn, so W and the right arrow held together both turn about the old axes.
    if (held(Letter('W')))
        Turn(right, -TurnStep);
    if (held(Letter('S')))
        Turn(right, TurnStep);
    if (held(KeyRight))
        Turn(up, TurnStep);
    if (held(KeyLeft))
        Turn(up, -TurnStep);
    if (held(Letter('V')))
        Turn(forward, TurnStep);
    if (held(Letter('C')))
        Turn(forward, -TurnStep);
    // The reset comes after the moves: t, a reference to the shared translation, is zeroed, but m
    // still holds the old rotation, so this call writes the old rotation at the origin and the
    // next call writes the identity.
    if (held(Letter('R')))
        ResetFreeCamera();

    // The node's local transform is rebuilt from the translation and the rotation matrix each
    // call, replacing whatever transform the node had.
    Math::Matrix4x4 translation;
    translation.SetTranslation(t.x, t.y, t.z);
    Math::Matrix4x4 transform;
    translation.Multiply(m, transform);
    SceneNode()->SetLocalTransform(transform);
}

// Script method "UpdateFromKeyboard": ignores its arguments and returns no results.
int Camera::ScriptUpdateFromKeyboard(lua_State*)
{
    MoveFromKeyboard();
    return 0;
}

} // namespace Zorvel
