#include "Zorvel_ZorNet.h"

namespace Zorvel {

bool ZorNet::IsActive() const
{
    return false;
}

bool ZorNet::IsHostMode() const
{
    return false;
}

bool ZorNet::Shutdown()
{
    return false;
}

void ZorNet::ClearBaseNetObjects()
{
}

bool ZorNet::CreateNetObject(GameObject*, int32_t, Core::Object*)
{
    return false;
}

GameObject* ZorNet::FindBaseNetObject(const Core::String&) const
{
    return nullptr;
}

bool ZorNet::RemoveNetObject(GameObject*)
{
    return false;
}

void ZorNet::UpdatePlayerInput(float)
{
}

void ZorNet::Update(float)
{
}

} // namespace Zorvel
