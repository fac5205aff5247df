#include "Zorvel_ObjectHost.h"

namespace Zorvel {

ObjectHost* ObjectHost::current_ = nullptr;

ObjectHost::~ObjectHost() = default;

Core::Object* ObjectHost::ViewportAt(int32_t)
{
    return nullptr;
}

bool ObjectHost::ViewportFrustum(Core::Object*, Math::Frustum&)
{
    return false;
}

} // namespace Zorvel
