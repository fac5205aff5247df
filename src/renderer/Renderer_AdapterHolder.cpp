/*
 * Keeps a count of live holders in a file-level integer: the first holder creates the adapter,
 * later ones share it through GetAdapter, and each one releases its reference.
 */
#include "Renderer_AdapterHolder.h"

#include "Renderer_Adapter.h"

namespace Renderer {

namespace {

int holderCount = 0;

} // namespace

AdapterHolder::AdapterHolder()
{
    adapter_ = holderCount == 0 ? CreateAdapter() : GetAdapter();
    ++holderCount;
}

AdapterHolder::~AdapterHolder()
{
    --holderCount;
    adapter_.Reset();
}

Adapter* AdapterHolder::Get() const
{
    return adapter_.GetAs<Adapter>();
}

int AdapterHolder::GetHolderCount()
{
    return holderCount;
}

} // namespace Renderer
