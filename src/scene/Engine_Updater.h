#pragma once
#include "Core_Object.h"

namespace Engine {

class Node;

/// Something that can be attached to a scene node and is updated with it.
/// The node owns one reference to each of its updaters; an updater points
/// back at its node without a reference.
class Updater : public Core::Object {
public:
    /// A copy of the updater, attached to the copy when a node is copied.
    Updater* Create() const override;

    /// Called with the node the updater now belongs to, or null when it
    /// was detached.
    virtual void OnNodeChanged(Node* node);

    /// Called once per update of the node, with the time step.
    virtual void Update(float dt);

    /// The node the updater belongs to, or null.
    Node* GetNode() const { return node_; }
    /// Records the node the updater belongs to (no reference is taken).
    void SetNode(Node* node) { node_ = node; }

private:
    Node* node_ = nullptr;
};

} // namespace Engine
