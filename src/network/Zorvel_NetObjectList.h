#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zorvel {

/// The networked objects of a session: held in the order they were listed,
/// found by identity (owner, number) in constant time, each with the bytes
/// it costs on this peer; unlisted in about the time finding one takes.
///
/// Invariant: a listed object is in the order list once, at the place its
/// record names, has one record, and is in the bucket of the identity it
/// was listed or last re-keyed under once, under its sequence (none without
/// an identity); an unlisted object leaves an empty place in the order list
/// (counted in holes_) until the list is next looked at; Bytes() is the sum
/// of the records' bytes.
class NetObjectID;

class NetObjectList {
public:
    NetObjectList() = default;
    /// Lets go of the objects last, with the list in order meanwhile.
    ~NetObjectList() { Clear(); }
    NetObjectList(const NetObjectList&) = delete;
    NetObjectList& operator=(const NetObjectList&) = delete;

    /// The objects in the order they were listed.
    const std::vector<Core::ObjectPtr>& Objects() const
    {
        CloseHoles();
        return order_;
    }
    size_t Size() const { return records_.size(); }
    bool Contains(const Core::Object* object) const { return records_.count(object) != 0; }
    /// The bytes the listed objects cost, all told.
    uint64_t Bytes() const { return bytes_; }
    /// The bytes of the objects unlisted since the last call, which then
    /// starts counting again.
    uint64_t TakeBytesLetGo() { return std::exchange(bytesLetGo_, 0); }

    /// Lists object (held by a reference) under identity (none: found by
    /// none), costing bytes; an object listed already is left as it is.
    void Add(Core::Object* object, const NetObjectID* identity, uint64_t bytes);
    /// Unlists object, leaving its place empty; nothing when it is not
    /// listed.
    void Remove(const Core::Object* object);
    /// Unlists every object for which drop holds, in one pass over the
    /// order; the objects are let go of once the list is whole again.
    template <class Drop>
    void RemoveIf(Drop drop)
    {
        CloseHoles();
        std::vector<Core::ObjectPtr> dropped;
        std::erase_if(order_, [&](const Core::ObjectPtr& entry) {
            if (!drop(entry.Get()))
                return false;
            Unlist(entry.Get());
            dropped.push_back(entry);
            return true;
        });
        Renumber();
    }
    void Clear();

    /// The objects of one identity by sequence: the first listed first.
    using Bucket = std::map<uint64_t, Core::Object*>;
    /// The objects listed under (owner, number), each under its rank in the
    /// listing order, first listed first; empty for an identity nobody was
    /// listed under.
    const Bucket& Listed(uint32_t owner, uint32_t number) const;
    /// Files a listed object under its new identity (none: found by none).
    void Rekey(const Core::Object* object, const NetObjectID* identity);
    /// A listed object's cost changed to bytes.
    void SetBytes(const Core::Object* object, uint64_t bytes);

    /// The key an identity is filed under.
    static uint64_t KeyOf(uint32_t owner, uint32_t number) { return (uint64_t{owner} << 32) | number; }
    /// Spreads identities over the map's buckets whatever numbers a host
    /// picks: every bit of the key, mixed with a seed of this process,
    /// moves every bit of the hash.
    struct KeyHash {
        size_t operator()(uint64_t key) const;
    };

private:
    struct Record {
        bool filed;
        uint64_t key;
        uint64_t bytes;
        // Rank in the listing order, for the order within a bucket.
        uint64_t sequence;
        // Index in order_.
        size_t place;
    };
    // Takes a listed object's record, bytes and identity out; the order is
    // the caller's to mend.
    void Unlist(const Core::Object* object);
    void File(Core::Object* object, const Record& record);
    void Unfile(const Record& record);
    // Drops the empty places of unlisted objects from the order, keeping
    // the order of the rest; one pass over the order, which whoever looks
    // at the list pays for with its own pass.
    void CloseHoles() const;
    // Sets each record's place after the order changed.
    void Renumber() const;

    mutable std::vector<Core::ObjectPtr> order_;
    mutable size_t holes_ = 0;
    std::unordered_map<uint64_t, Bucket, KeyHash> buckets_;
    mutable std::unordered_map<const Core::Object*, Record> records_;
    uint64_t bytes_ = 0;
    uint64_t bytesLetGo_ = 0;
    uint64_t nextSequence_ = 0;
};

} // namespace Zorvel
