#pragma once
#include "Core_CacheLine.h"
#include "Engine_Group.h"

namespace Engine {

/// A group with a local transform: its world transform is its parent's
/// world transform times its local transform. Every framework object and
/// layer hangs its drawable leaves below one.
class TransformationGroup : public Group {
public:
    /// Identity local and reserved matrices; the node effect is made when
    /// first asked for.
    TransformationGroup();
    /// A deep copy of the group part and the local transform; reserved
    /// matrices identity and a node effect of its own, made when first
    /// asked for.
    TransformationGroup(const TransformationGroup& other);
    ~TransformationGroup() override;

    TransformationGroup* Create() const override;
    /// The group part, the local transform and the two reserved matrices.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    int GetNodeType() const override;
    /// The parent's stored world transform times the local transform, or
    /// the local transform alone without a parent.
    Math::Matrix4x4 GetTransform() const override;
    void Update(float dt) override;
    /// Submits the wire box when the bounding box is shown.
    void Render() override;

    /// Copies the matrix into the local transform.
    void SetLocalTransform(const Math::Matrix4x4& matrix) { localTransform_ = matrix; }
    /// The local transform, in place.
    const Math::Matrix4x4& GetLocalTransform() const { return localTransform_; }
    /// The two reserved matrices: saved, loaded, read by nothing else.
    const Math::Matrix4x4& GetReservedMatrix1() const { return reserved1_; }
    const Math::Matrix4x4& GetReservedMatrix2() const { return reserved2_; }
    /// The effect of the wire-box item: a new default effect, made the first
    /// time it is asked for or the box drawn.
    Core::ObjectPtr GetNodeEffect() const;

private:
    // A line of its own: a frame's move writes it, and the update reads it,
    // as one cache line.
    alignas(Core::CacheLineBytes) Math::Matrix4x4 localTransform_;
    Math::Matrix4x4 reserved1_;
    Math::Matrix4x4 reserved2_;
    mutable Core::ObjectPtr nodeEffect_;
};

} // namespace Engine
