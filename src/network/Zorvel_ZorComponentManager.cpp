/*
 * Keeps components in arrival order, each index equal to its position, and refuses a second
 * component over the same source.
 */
#include "Zorvel_ZorComponentManager.h"

#include "Zorvel_ZorComponent.h"

namespace Zorvel {

void ZorComponentManager::AddComponent(ZorComponent* component)
{
    if (component == nullptr || ZorComponent::IsSourceIn(components_, component->Source()))
        return;
    component->SetIndex(static_cast<uint32_t>(components_.size()));
    components_.emplace_back(component);
}

} // namespace Zorvel
