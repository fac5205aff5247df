/*
 * Gives the base updater empty hooks; a copy starts detached, with no node.
 */
#include "Engine_Updater.h"

namespace Engine {

Updater* Updater::Create() const
{
    Updater* copy = CORE_NEW Updater(*this);
    copy->node_ = nullptr;
    return copy;
}

void Updater::OnNodeChanged(Node*) {}

void Updater::Update(float) {}

} // namespace Engine
