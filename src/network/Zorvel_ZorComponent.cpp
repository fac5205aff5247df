/*
 * Wraps a block of bytes owned elsewhere. When tracking, it keeps a current copy to detect changes
 * and a previous copy to undo a revert.
 */
#include "Zorvel_ZorComponent.h"

#include <cstring>

namespace Zorvel {

ZorComponent::ZorComponent(void* source, uint32_t size, bool tracking, uint32_t value)
    : source_(static_cast<uint8_t*>(source)), size_(source != nullptr ? size : 0), tracking_(tracking), value_(value)
{
    if (tracking_) {
        current_.assign(source_, source_ + size_);
        previous_ = current_;
    }
}

bool ZorComponent::IsSourceIn(const std::vector<Core::ObjectPtr>& components, const void* source)
{
    for (const Core::ObjectPtr& held : components)
        if (held.GetAs<ZorComponent>()->Source() == source)
            return true;
    return false;
}

bool ZorComponent::HasChanged() const
{
    // Compares with the current copy; the previous copy plays no part.
    return tracking_ && size_ != 0 && std::memcmp(source_, current_.data(), size_) != 0;
}

void ZorComponent::CopyTo(void* destination) const
{
    if (size_ != 0)
        std::memcpy(destination, source_, size_);
}

void ZorComponent::SetFrom(const void* bytes)
{
    if (size_ == 0)
        return;
    std::memcpy(source_, bytes, size_);
    if (tracking_)
        std::memcpy(current_.data(), bytes, size_);
}

void ZorComponent::Snapshot()
{
    if (!tracking_)
        return;
    current_.assign(source_, source_ + size_);
    previous_ = current_;
}

void ZorComponent::RevertToCurrent()
{
    if (!tracking_ || size_ == 0)
        return;
    // The discarded source is kept in previous so Restore can bring it back: source X and current
    // Y give source Y and previous X, and Restore then returns X.
    previous_.assign(source_, source_ + size_);
    std::memcpy(source_, current_.data(), size_);
}

void ZorComponent::Restore()
{
    if (tracking_ && size_ != 0)
        std::memcpy(source_, previous_.data(), size_);
}

} // namespace Zorvel
