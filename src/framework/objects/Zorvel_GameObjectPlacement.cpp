// GameObject: placement, the node transform, mounting and the rigid-body
// callbacks.
#include "Zorvel_GameObject.h"

#include "Collision2D_CollisionEngine.h"
#include "Core_File.h"
#include "Engine_TransformationGroup.h"
#include "Math_Functions.h"
#include "Math_Matrix4x4.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "Zorvel_ObjectHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zorvel {

namespace {

Collision2D::CollisionEngine* Collisions()
{
    // Looked up through the current host each time. The callers in this file use it only after
    // finding a nonzero engine id.
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetCollisionEngine() : nullptr;
}

Physics2D::PhysicsEngine* Physics()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetPhysicsEngine() : nullptr;
}

// The point turned about pivot by degrees, as T(pivot) Rz(degrees) T(-pivot).
Math::Point2D TurnAbout(const Math::Point2D& point, const Math::Point2D& pivot, float degrees)
{
    const float a = degrees * Math::DegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float x = point.x - pivot.x;
    const float y = point.y - pivot.y;
    // Example: the point (2, 0) turned about the pivot (1, 0) by 90 degrees gives x = 1, y = 0, c
    // = 0 and s = 1, so the result is (1, 1).
    return Math::Point2D(c * x - s * y + pivot.x, s * x + c * y + pivot.y);
}

} // namespace

void GameObject::HandPositionOn(const Math::Point2D& position)
{
    // An id of 0 means the object has no entry in that engine, and that engine is skipped. Both
    // engines get the same position.
    if (const uint32_t id = CollisionId(); id != 0)
        Collisions()->SetObjectPosition(id, position);
    if (const uint32_t id = PhysicsId(); id != 0)
        Physics()->SetRigidBodyPosition(id, position);
}

void GameObject::HandRotationOn(float degrees)
{
    if (const uint32_t id = CollisionId(); id != 0)
        Collisions()->SetObjectOrientation(id, degrees);
    if (const uint32_t id = PhysicsId(); id != 0)
        Physics()->SetRigidBodyOrientation(id, degrees);
}

void GameObject::CarryMounts(const Math::Vector2D& offset, float angle)
{
    // Nothing is carried while carriesMounts_ is false. The pivot is this object's position, which
    // callers have already updated, and CarryMount recurses into deeper mounts itself.
    if (!carriesMounts_)
        return;
    for (GameObject* mount : mounts_)
        CarryMount(mount, position_, offset, angle, 0);
}

void GameObject::MoveTo(const Math::Point2D& position)
{
    // The offset is taken before position_ is overwritten. For example, a move from (1, 1) to (4,
    // 5) shifts every mount by (3, 4).
    const Math::Vector2D offset(position.x - position_.x, position.y - position_.y);
    position_ = position;
    PoseWritten();
    HandPositionOn(position);
    CarryMounts(offset, 0.0f);
    // The node transform is rebuilt last, after the mounts have moved, so it uses the final pose.
    RebuildTransform();
}

void GameObject::MoveToOld(const Math::Point2D& position)
{
    // Same as MoveTo, except that the collision engine receives the position as its old position.
    // The engines are called directly instead of through HandPositionOn.
    const Math::Vector2D offset(position.x - position_.x, position.y - position_.y);
    position_ = position;
    PoseWritten();
    if (const uint32_t id = CollisionId(); id != 0)
        Collisions()->SetObjectOldPosition(id, position);
    if (const uint32_t id = PhysicsId(); id != 0)
        Physics()->SetRigidBodyPosition(id, position);
    CarryMounts(offset, 0.0f);
    RebuildTransform();
}

void GameObject::ChangeCenter(const Math::Point2D& center)
{
    center_ = center;
    PoseWritten();
    // A center change does not carry mounts.
    if (const uint32_t id = CollisionId(); id != 0)
        Collisions()->SetObjectCenter(id, center);
    if (const uint32_t id = PhysicsId(); id != 0) {
        Physics2D::MassProperties mass;
        // The physics center of mass follows only when the body's mass properties can be read;
        // otherwise the body keeps its old center.
        if (Physics()->GetMassProperties(id, mass)) {
            mass.SetCenterOfMass(center);
            Physics()->SetMassProperties(id, mass);
        }
    }
    RebuildTransform();
}

void GameObject::ChangeRotation(float degrees)
{
    // Mounts turn by the change, not by the new angle. Going from 30 to 45 degrees turns them 15
    // degrees about this object's position.
    const float delta = degrees - rotation_;
    rotation_ = degrees;
    PoseWritten();
    HandRotationOn(degrees);
    CarryMounts(Math::Vector2D(0.0f, 0.0f), delta);
    RebuildTransform();
}

void GameObject::ChangeRotationOld(float degrees)
{
    // Same as ChangeRotation, except that the collision engine receives the angle as its old
    // orientation.
    const float delta = degrees - rotation_;
    rotation_ = degrees;
    PoseWritten();
    if (const uint32_t id = CollisionId(); id != 0)
        Collisions()->SetObjectOldOrientation(id, degrees);
    if (const uint32_t id = PhysicsId(); id != 0)
        Physics()->SetRigidBodyOrientation(id, degrees);
    CarryMounts(Math::Vector2D(0.0f, 0.0f), delta);
    RebuildTransform();
}

void GameObject::ChangeDirection(const Math::Vector2D& direction)
{
    // After conversion, atan2 gives an angle from -180 to 180 degrees: (1, 1) gives 45 and (-1, 0)
    // gives 180. Only the vector's angle matters, not its length.
    ChangeRotation(std::atan2(direction.y, direction.x) * Math::RadiansToDegrees);
}

void GameObject::ChangeDirectionX(float x)
{
    // Starts from the unit direction of the current rotation. At 90 degrees that is (0, 1);
    // setting x to 1 gives (1, 1), a rotation of 45.
    Math::Vector2D direction = Direction();
    direction.x = x;
    ChangeDirection(direction);
}

void GameObject::ChangeDirectionY(float y)
{
    Math::Vector2D direction = Direction();
    direction.y = y;
    ChangeDirection(direction);
}

Math::Vector2D GameObject::Direction() const
{
    // Unit vector of the rotation; 0 degrees gives (1, 0).
    const float r = rotation_ * Math::DegreesToRadians;
    return Math::Vector2D(std::cos(r), std::sin(r));
}

void GameObject::ChangeScale(float x, float y)
{
    // Scale changes touch neither collision, physics nor mounts; only the node transform follows.
    scaleX_ = x;
    scaleY_ = y;
    PoseWritten();
    RebuildTransform();
}

void GameObject::ChangeScaleX(float x)
{
    scaleX_ = x;
    PoseWritten();
    RebuildTransform();
}

void GameObject::ChangeScaleY(float y)
{
    scaleY_ = y;
    PoseWritten();
    RebuildTransform();
}

GameObject::PlacedPose GameObject::CurrentPose() const
{
    // Eight floats in a fixed order: position x and y, center x and y, rotation, z order, scale x
    // and scale y. Index 4 is the rotation, which RebuildTransform compares to decide whether to
    // reuse the turn.
    return PlacedPose{{position_.x, position_.y, center_.x, center_.y, rotation_, zOrder_, scaleX_, scaleY_}};
}

void GameObject::RebuildTransform()
{
    // Returns at once while automatic transforms are off or while transformCurrent_ is already
    // set; this method is what sets it.
    if (!automaticTransform_ || transformCurrent_)
        return;
    // The same pose gives the same matrix, so a node that still holds the
    // transform built from it is left alone; a move that keeps the turn
    // reuses its cosine and sine.
    const PlacedPose pose = CurrentPose();
    transformCurrent_ = true;
    // The comparison is bytewise, so 0.0 and -0.0 count as different poses and trigger a rebuild.
    if (transformBuilt_ && std::memcmp(&pose, &builtPose_, sizeof pose) == 0)
        return;
    // The turn matrix is recomputed only when the rotation's bytes differ from those of the last
    // built pose.
    if (std::memcmp(&pose.values[4], &builtPose_.values[4], sizeof(float)) != 0)
        builtTurn_ = Math::Matrix4x4::TurnOf(rotation_);
    Node()->SetLocalTransform(Math::Matrix4x4::PlaneTransform(position_.x, position_.y, zOrder_, builtTurn_,
                                                               center_.x, center_.y, scaleX_, scaleY_));
    builtPose_ = pose;
    transformBuilt_ = true;
}

// ---- Mounting ---------------------------------------------------------------

// A saved game nests a chain's objects one inside the next, below the few
// levels of the game, its level and a layer.
static_assert(GameObject::MaxMountDepth + 100 <= Core::File::MaxReadDepth, "a chain of mounts must read back");

// Depth-first search of the mounts below this object. Past MaxMountDepth it answers true, so Mount
// refuses anything whose chain is too deep to check.
bool GameObject::Carries(const GameObject* object, int depth) const
{
    // Mount refuses every link that would close a cycle; the depth bound
    // covers chains read from a file, which are taken as they stand.
    if (depth > MaxMountDepth)
        return true;
    for (const GameObject* mount : mounts_) {
        if (mount == object || mount->Carries(object, depth + 1))
            return true;
    }
    return false;
}

// Returns the longest chain of links along next, which is mounts_ going down or carriers_ going
// up. With A carrying B carrying C, A's count along mounts_ is 2 and C's count along carriers_ is
// 2.
int GameObject::MountLinks(std::vector<GameObject*> GameObject::*next, int depth) const
{
    // Counted no further than a chain the bound refuses.
    if (depth > MaxMountDepth)
        return 0;
    int links = 0;
    for (const GameObject* linked : this->*next)
        links = std::max(links, 1 + linked->MountLinks(next, depth + 1));
    return links;
}

void GameObject::Mount(GameObject* object)
{
    // Refuses null, this object itself, and any object that already carries this one, since that
    // link would close a cycle.
    if (object == nullptr || object == this || object->Carries(this, 0))
        return;
    // A longer chain would be neither carried whole nor read back whole.
    if (MountLinks(&GameObject::carriers_, 0) + 1 + object->MountLinks(&GameObject::mounts_, 0) > MaxMountDepth)
        return;
    mounts_.push_back(object);
    NoteMounts();
    // mountSupport_ points at the latest carrier, while carriers_ keeps every carrier. An object
    // mounted on two carriers is therefore listed under both.
    object->mountSupport_ = this;
    object->carriers_.push_back(this);
}

void GameObject::DropCarrier(GameObject* carrier)
{
    // Removes only the first matching entry.
    for (auto it = carriers_.begin(); it != carriers_.end(); ++it) {
        if (*it == carrier) {
            carriers_.erase(it);
            return;
        }
    }
}

void GameObject::ForgetMounts()
{
    // Mounted objects stay where they are, without a support.
    for (GameObject* mount : mounts_) {
        // Each mount's back links are cleared before the list is emptied.
        mount->mountSupport_ = nullptr;
        mount->DropCarrier(this);
    }
    mounts_.clear();
    NoteMounts();
}

void GameObject::LeaveCarriers()
{
    for (GameObject* carrier : carriers_) {
        // std::erase removes every entry of this object from each carrier. This object's own
        // mountSupport_ is not touched.
        std::erase(carrier->mounts_, this);
        carrier->NoteMounts();
    }
    carriers_.clear();
}

void GameObject::UnMount(GameObject* object)
{
    if (object == nullptr || object == this)
        return;
    // Only the first matching entry is removed. An object that is not a direct mount leaves
    // everything unchanged.
    for (auto it = mounts_.begin(); it != mounts_.end(); ++it) {
        if (*it == object) {
            mounts_.erase(it);
            NoteMounts();
            object->mountSupport_ = nullptr;
            object->DropCarrier(this);
            return;
        }
    }
}

GameObject* GameObject::MountAt(int64_t index) const
{
    // The index is zero-based; negative or too-large indices give null.
    if (index < 0 || static_cast<uint64_t>(index) >= mounts_.size())
        return nullptr;
    return mounts_[static_cast<size_t>(index)];
}

void GameObject::CarryMount(GameObject* object, const Math::Point2D& pivot, const Math::Vector2D& offset, float angle,
                            int depth)
{
    // Past MaxMountDepth the walk stops, and deeper mounts stay where they are.
    if (depth > MaxMountDepth)
        return;
    object->PoseWritten();
    // The object is first turned about the carrier's pivot, and its own rotation grows by the same
    // angle. It is then shifted by offset, so the whole tree moves as one rigid piece.
    if (angle != 0.0f) {
        object->position_ = TurnAbout(object->position_, pivot, angle);
        object->rotation_ += angle;
        object->HandRotationOn(object->rotation_);
    }
    // position_ is written directly, not through MoveTo, so the object's own CarryMounts does not
    // also run. The recursion below carries its mounts with the same pivot.
    object->position_.x += offset.x;
    object->position_.y += offset.y;
    object->HandPositionOn(object->position_);
    for (GameObject* mount : object->mounts_)
        CarryMount(mount, pivot, offset, angle, depth + 1);
    object->RebuildTransform();
}

// ---- Rigid-body callbacks -----------------------------------------------------

void GameObject::FollowRigidBody(Physics2D::RigidBody* body, GameObject* owner)
{
    if (body == nullptr || owner == nullptr)
        return;
    // Goes through MoveTo and ChangeRotation, so the pose is handed to the engines and carried to
    // mounts just as a script move would be.
    owner->MoveTo(body->GetPosition());
    owner->ChangeRotation(body->GetOrientation());
}

void GameObject::FollowRigidBodyCorrection(Physics2D::RigidBody* body, GameObject* owner)
{
    if (body == nullptr || owner == nullptr)
        return;
    // The old-position variants hand the corrected pose to collision as its old position and
    // orientation.
    owner->MoveToOld(body->GetPosition());
    owner->ChangeRotationOld(body->GetOrientation());
}

void GameObject::RebindRigidBodyCallbacks(const std::vector<Core::ObjectPtr>& bodies)
{
    for (const Core::ObjectPtr& entry : bodies) {
        // Entries that are not rigid bodies are skipped, and each body gets both callbacks.
        if (Physics2D::RigidBody* body = entry.GetAs<Physics2D::RigidBody>()) {
            body->SetMovedCallback(&FollowRigidBody);
            body->SetCorrectedCallback(&FollowRigidBodyCorrection);
        }
    }
}

} // namespace Zorvel
