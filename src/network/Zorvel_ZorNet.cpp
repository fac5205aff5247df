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

void ZorNet::UpdatePlayerInput(float)
{
}

void ZorNet::Update(float)
{
}

} // namespace Zorvel
