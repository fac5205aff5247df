/*
 * Adds components to one object's entry, once per source, keeping the byte total in step.
 */
#include "Zorvel_ZorObjectComponent.h"

#include "Zorvel_ZorComponent.h"

namespace Zorvel {

void ZorObjectComponent::AddComponent(ZorComponent* component)
{
    if (component == nullptr || ZorComponent::IsSourceIn(components_, component->Source()))
        return;
    components_.emplace_back(component);
    totalSize_ += static_cast<uint32_t>(component->GetSize());
}

} // namespace Zorvel
