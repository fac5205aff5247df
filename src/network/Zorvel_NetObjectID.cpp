/*
 * Numbers new object identities from one process-wide atomic counter that concurrent CreateNew
 * calls increment without racing.
 */
#include "Zorvel_NetObjectID.h"

#include <atomic>

namespace Zorvel {

namespace {

std::atomic<uint32_t> lastObjectNumber{0};

} // namespace

NetObjectID* NetObjectID::CreateNew(uint32_t owner)
{
    auto* identity = new NetObjectID(owner, ++lastObjectNumber);
    identity->createdHere_ = true;
    return identity;
}

} // namespace Zorvel
