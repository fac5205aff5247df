#include "Zorvel_ObjectHost.h"

namespace Zorvel {

ObjectHost* ObjectHost::current_ = nullptr;

ObjectHost::~ObjectHost() = default;

} // namespace Zorvel
