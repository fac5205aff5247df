/*
 * Makes TransformationGroup creatable by class name through the class registry and gives it its
 * transform behaviour. GetTransform and Update both combine the parent's world matrix with the
 * local transform. Update passes that result to BeginUpdate, then updates the children, then
 * merges into the parent. Save and Load stream the group part followed by three matrices, and the
 * wire-box effect is created the first time it is needed.
 */
#include "Engine_TransformationGroup.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Renderer_EffectBuilders.h"

namespace Engine {

namespace {

Core::Object* NewTransformationGroup() { return CORE_NEW TransformationGroup(); }

// A static registration that pairs the name GetClassName also returns with the factory above.
const Core::ClassRegistration g_transformationGroupRegistration("Engine::TransformationGroup",
                                                                &NewTransformationGroup);

} // namespace

TransformationGroup::TransformationGroup() = default;

TransformationGroup::TransformationGroup(const TransformationGroup& other)
    : Group(other)
    , localTransform_(other.localTransform_)
{
}

TransformationGroup::~TransformationGroup() = default;

TransformationGroup* TransformationGroup::Create() const { return CORE_NEW TransformationGroup(*this); }

void TransformationGroup::Save(Core::File* file)
{
    Group::Save(file);
    // Load reads the same three matrices in the same order, so the two lists must change together
    // or files written by one are misread by the other.
    Core::File::WriteMatrix4x4(*file, localTransform_);
    Core::File::WriteMatrix4x4(*file, reserved1_);
    Core::File::WriteMatrix4x4(*file, reserved2_);
}

void TransformationGroup::Load(Core::File* file)
{
    Group::Load(file);
    Core::File::ReadMatrix4x4(*file, localTransform_);
    Core::File::ReadMatrix4x4(*file, reserved1_);
    Core::File::ReadMatrix4x4(*file, reserved2_);
}

const char* TransformationGroup::GetClassName() const { return "Engine::TransformationGroup"; }

int TransformationGroup::GetSize() const { return static_cast<int>(sizeof(TransformationGroup)); }

int TransformationGroup::GetNodeType() const { return TransformationGroupNode; }

Math::Matrix4x4 TransformationGroup::GetTransform() const
{
    if (!GetParent())
        return localTransform_;
    Math::Matrix4x4 world;
    ParentWorldTransform().Multiply(localTransform_, world);
    return world;
}

void TransformationGroup::Update(float dt)
{
    Math::Matrix4x4 world;
    if (const Group* parent = GetParent())
        parent->GetWorldTransform().Multiply(localTransform_, world);
    else
        world = localTransform_;
    BeginUpdate(dt, world);
    UpdateChildren(dt);
    MergeIntoParent();
}

void TransformationGroup::Render()
{
    if (IsShowBoundingBox())
        SubmitBoundingBoxItem(GetNodeEffect());
}

Core::ObjectPtr TransformationGroup::GetNodeEffect() const
{
    if (!nodeEffect_)
        nodeEffect_ = Renderer::CreateDefaultEffect();
    return nodeEffect_;
}

} // namespace Engine
