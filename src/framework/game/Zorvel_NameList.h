#pragma once
#include "Core_ObjectPtr.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Zorvel {

class GameObject;

/// The objects a layer indexes under one name, in the order they were
/// indexed, each at most once. Taking one out costs the same however many
/// the list holds: a short list is searched, a long one knows where each
/// object sits and leaves a hole where one was taken out; lookups step over
/// the holes, which are squeezed out once they outnumber the objects.
class NameList {
public:
    /// Appends object (held by a reference); false, and nothing changed,
    /// when it is listed already.
    bool Append(GameObject* object);
    /// Takes object out; false when it is not listed.
    bool Remove(const GameObject* object);
    /// The first object, or null.
    GameObject* Front() const;
    /// Number of objects listed.
    size_t Size() const { return count_; }
    /// The objects in order.
    std::vector<Core::ObjectPtr> Objects() const;
    /// Calls visit with every object in order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (size_t i = first_; i < entries_.size(); ++i)
            if (entries_[i])
                visit(entries_[i].GetAs<GameObject>());
    }

private:
    // Lists up to this long are searched; longer ones keep positions.
    static constexpr size_t SearchedLength = 16;

    // The index of object's entry, or entries_.size() when it has none.
    size_t Find(const GameObject* object) const;
    // Starts keeping positions (no holes yet).
    void KeepPositions();
    // Drops the holes; a list short enough is searched again.
    void Squeeze();

    std::vector<Core::ObjectPtr> entries_;
    std::unordered_map<const GameObject*, size_t> positions_;
    bool positioned_ = false;
    size_t count_ = 0;
    // No object before this entry.
    size_t first_ = 0;
};

} // namespace Zorvel
