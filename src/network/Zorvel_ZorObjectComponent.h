#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <cstdint>
#include <vector>

namespace Zorvel {

class ZorComponent;

/// The components of one networked object that game code groups together,
/// with their total size.
class ZorObjectComponent : public Core::Object {
public:
    /// An empty entry for object (a game object).
    explicit ZorObjectComponent(Core::Object* object) : object_(object) {}

    /// Appends component and adds its size; a component over a source
    /// already present (or none) is ignored.
    void AddComponent(ZorComponent* component);

    Core::Object* GetObject() const { return object_.Get(); }
    /// A copy of the component list.
    std::vector<Core::ObjectPtr> GetComponents() const { return components_; }
    /// The bytes of all components together.
    uint32_t TotalSize() const { return totalSize_; }
    uint32_t ComponentCount() const { return static_cast<uint32_t>(components_.size()); }

private:
    Core::ObjectPtr object_;
    std::vector<Core::ObjectPtr> components_;
    uint32_t totalSize_ = 0;
};

} // namespace Zorvel
