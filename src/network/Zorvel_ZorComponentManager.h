#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <vector>

namespace Zorvel {

class ZorComponent;

/// The tracked components of one game object, in the order they came.
class ZorComponentManager : public Core::Object {
public:
    ZorComponentManager() = default;

    /// Appends component with its index set to its position; a component
    /// over a source already present (or none) is ignored.
    void AddComponent(ZorComponent* component);
    /// A copy of the component list.
    std::vector<Core::ObjectPtr> GetComponents() const { return components_; }

private:
    std::vector<Core::ObjectPtr> components_;
};

} // namespace Zorvel
