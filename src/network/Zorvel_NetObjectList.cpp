/*
 * Holds networked objects in listing order in order_, found by pointer through records_ and by
 * identity key through buckets_. Each record's place indexes order_, and its sequence, taken from
 * a counter that is never reset, orders the object within its bucket. Remove only nulls a slot and
 * counts a hole; CloseHoles and Renumber compact order_ and repair places when the list is next
 * read. Unlisting moves an object's cost from bytes_ to bytesLetGo_.
 */
#include "Zorvel_NetObjectList.h"

#include "Zorvel_NetObjectID.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace Zorvel {

size_t NetObjectList::KeyHash::operator()(uint64_t key) const
{
    // Computed once, on the first hash, so keys hash alike for the life of the process but
    // differently from run to run.
    static const uint64_t seed =
        (uint64_t{std::random_device{}()} << 32) ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The finalizer of splitmix64.
    uint64_t mixed = key ^ seed;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(mixed ^ (mixed >> 31));
}

void NetObjectList::Add(Core::Object* object, const NetObjectID* identity, uint64_t bytes)
{
    if (object == nullptr || Contains(object))
        return;
    // The place is order_.size() before the append, holes included: with two live objects and one
    // hole, the new object lands at place 3.
    const Record record{identity != nullptr, identity != nullptr ? KeyOf(identity->Owner(), identity->Number()) : 0,
                        bytes, nextSequence_++, order_.size()};
    order_.emplace_back(object);
    records_.emplace(object, record);
    File(object, record);
    bytes_ += bytes;
}

void NetObjectList::Remove(const Core::Object* object)
{
    auto record = records_.find(object);
    if (record == records_.end())
        return;
    const size_t place = record->second.place;
    Unlist(object);
    ++holes_;
    // The last reference may go here: nothing of the object is used after.
    Core::ObjectPtr gone = order_[place];
    order_[place].Reset();
}

void NetObjectList::CloseHoles() const
{
    if (holes_ == 0)
        return;
    std::erase_if(order_, [](const Core::ObjectPtr& entry) { return !entry; });
    holes_ = 0;
    // Survivors shift down, so every place must be rewritten: in A, hole, C, object C moves from
    // place 2 to place 1.
    Renumber();
}

void NetObjectList::Renumber() const
{
    for (size_t place = 0; place < order_.size(); ++place)
        records_.find(order_[place].Get())->second.place = place;
}

void NetObjectList::Unlist(const Core::Object* object)
{
    auto record = records_.find(object);
    // The object must be listed, because the record is used without a check.
    bytes_ -= record->second.bytes;
    bytesLetGo_ += record->second.bytes;
    Unfile(record->second);
    records_.erase(record);
}

void NetObjectList::Clear()
{
    buckets_.clear();
    records_.clear();
    holes_ = 0;
    bytesLetGo_ += bytes_;
    bytes_ = 0;
    // The last references may go here: the list is empty already.
    std::vector<Core::ObjectPtr> objects;
    objects.swap(order_);
}

const NetObjectList::Bucket& NetObjectList::Listed(uint32_t owner, uint32_t number) const
{
    // A static empty bucket lets an unknown identity return a reference just like a known one.
    static const Bucket none;
    auto bucket = buckets_.find(KeyOf(owner, number));
    return bucket != buckets_.end() ? bucket->second : none;
}

void NetObjectList::Rekey(const Core::Object* object, const NetObjectID* identity)
{
    auto record = records_.find(object);
    if (record == records_.end())
        return;
    auto* listed = const_cast<Core::Object*>(object);
    // Unfiled under the old key before the key changes; the sequence is kept, so an object listed
    // at sequence 5 still follows one listed at 0 in its new bucket.
    Unfile(record->second);
    record->second.filed = identity != nullptr;
    record->second.key = identity != nullptr ? KeyOf(identity->Owner(), identity->Number()) : 0;
    File(listed, record->second);
}

void NetObjectList::SetBytes(const Core::Object* object, uint64_t bytes)
{
    auto record = records_.find(object);
    if (record == records_.end())
        return;
    // Adjusted by difference: a total of 100 with this record at 30, set to 50, gives 120.
    bytes_ = bytes_ - record->second.bytes + bytes;
    record->second.bytes = bytes;
}

void NetObjectList::File(Core::Object* object, const Record& record)
{
    // The bucket stays in listing order, so that the first object listed
    // under an identity is found first, however it was filed anew.
    if (record.filed)
        buckets_[record.key].emplace(record.sequence, object);
}

void NetObjectList::Unfile(const Record& record)
{
    auto bucket = record.filed ? buckets_.find(record.key) : buckets_.end();
    if (bucket == buckets_.end())
        return;
    bucket->second.erase(record.sequence);
    // Empty buckets are erased, so Listed falls back to its static empty bucket.
    if (bucket->second.empty())
        buckets_.erase(bucket);
}

} // namespace Zorvel
