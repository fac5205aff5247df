/*
 * Keeps a name's objects unique and in order, and picks its lookup by length. Up to SearchedLength
 * entries, Find scans the vector; beyond that, positions_ maps each object to its slot. In that
 * mode Remove clears the slot instead of shifting the later entries, and first_ skips the leading
 * holes. Squeeze compacts the list once the holes outnumber the objects, then rebuilds the map or
 * drops it.
 */
#include "Zorvel_NameList.h"

#include "Zorvel_GameObject.h"

namespace Zorvel {

size_t NameList::Find(const GameObject* object) const
{
    if (positioned_) {
        auto found = positions_.find(object);
        return found != positions_.end() ? found->second : entries_.size();
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Get() == object)
            return i;
    return entries_.size();
}

bool NameList::Append(GameObject* object)
{
    if (object == nullptr || Find(object) != entries_.size())
        return false;
    entries_.emplace_back(object);
    ++count_;
    if (positioned_)
        positions_.emplace(object, entries_.size() - 1);
    else if (entries_.size() > SearchedLength)
        KeepPositions();
    return true;
}

bool NameList::Remove(const GameObject* object)
{
    const size_t at = Find(object);
    if (at == entries_.size())
        return false;
    --count_;
    if (!positioned_) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    positions_.erase(object);
    entries_[at].Reset();
    while (first_ < entries_.size() && !entries_[first_])
        ++first_;
    // Example: 20 slots holding 9 objects have 11 holes, more than 9, so Squeeze leaves 9 entries
    // and the list is searched again.
    if (entries_.size() - count_ > count_)
        Squeeze();
    return true;
}

GameObject* NameList::Front() const
{
    return first_ < entries_.size() ? entries_[first_].GetAs<GameObject>() : nullptr;
}

std::vector<Core::ObjectPtr> NameList::Objects() const
{
    std::vector<Core::ObjectPtr> objects;
    objects.reserve(count_);
    ForEach([&](GameObject* object) { objects.emplace_back(object); });
    return objects;
}

void NameList::KeepPositions()
{
    positioned_ = true;
    positions_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        positions_.emplace(entries_[i].GetAs<GameObject>(), i);
}

void NameList::Squeeze()
{
    std::erase_if(entries_, [](const Core::ObjectPtr& entry) { return !entry; });
    first_ = 0;
    positions_.clear();
    positioned_ = false;
    if (entries_.size() > SearchedLength)
        KeepPositions();
}

} // namespace Zorvel
