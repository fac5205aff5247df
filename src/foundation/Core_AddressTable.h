#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {

/// A table from addresses to small values (pointers, ids) for lookups that
/// run for every object made and deleted: the entries live in one array,
/// open addressing with linear probing, and removal shifts the following
/// entries back instead of leaving markers, so the table needs no heap work
/// while it does not grow. Not synchronised: the owner locks.
template <class Value>
class AddressTable {
public:
    /// The value stored for key, or null when the key is absent.
    Value* Find(const void* key)
    {
        if (key == nullptr)
            return hasNullKey_ ? &nullKeyValue_ : nullptr;
        const std::size_t i = IndexOf(key);
        return i != Absent ? &entries_[i].value : nullptr;
    }

    /// The value stored for key; a new key gets Value{} first.
    Value& Insert(const void* key)
    {
        if (key == nullptr) {
            if (!hasNullKey_) {
                hasNullKey_ = true;
                nullKeyValue_ = Value{};
                ++size_;
            }
            return nullKeyValue_;
        }
        if (Value* found = Find(key))
            return *found;
        if (2 * (size_ + 1) > entries_.size())
            Grow();
        std::size_t i = HomeOf(key);
        while (entries_[i].key != nullptr)
            i = (i + 1) & mask_;
        entries_[i] = Entry{key, Value{}};
        ++size_;
        return entries_[i].value;
    }

    /// Removes key; returns the value it had, or Value{} when it was absent.
    Value Remove(const void* key)
    {
        if (key == nullptr) {
            if (!hasNullKey_)
                return Value{};
            hasNullKey_ = false;
            --size_;
            return nullKeyValue_;
        }
        std::size_t hole = IndexOf(key);
        if (hole == Absent)
            return Value{};
        const Value removed = entries_[hole].value;
        // Entries after the hole whose probe started at or before it move
        // back into it, so that every probe still reaches its key.
        for (std::size_t next = (hole + 1) & mask_; entries_[next].key != nullptr; next = (next + 1) & mask_) {
            const std::size_t home = HomeOf(entries_[next].key);
            if (((next - home) & mask_) >= ((next - hole) & mask_)) {
                entries_[hole] = entries_[next];
                hole = next;
            }
        }
        entries_[hole] = Entry{};
        --size_;
        return removed;
    }

    /// Number of keys held.
    std::size_t Size() const { return size_; }

private:
    struct Entry {
        const void* key = nullptr; // null: empty
        Value value{};
    };

    static constexpr std::size_t Absent = SIZE_MAX;

    // The entry of a key other than null, or Absent.
    std::size_t IndexOf(const void* key) const
    {
        if (entries_.empty())
            return Absent;
        for (std::size_t i = HomeOf(key);; i = (i + 1) & mask_) {
            if (entries_[i].key == key)
                return i;
            if (entries_[i].key == nullptr)
                return Absent;
        }
    }

    std::size_t HomeOf(const void* key) const
    {
        // Fibonacci hashing: the product's top bits mix every address bit.
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void Grow()
    {
        std::vector<Entry> old;
        old.swap(entries_);
        const std::size_t capacity = old.empty() ? 64 : 2 * old.size();
        entries_.assign(capacity, Entry{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1)
            --shift_;
        for (const Entry& entry : old) {
            if (entry.key == nullptr)
                continue;
            std::size_t i = HomeOf(entry.key);
            while (entries_[i].key != nullptr)
                i = (i + 1) & mask_;
            entries_[i] = entry;
        }
    }

    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
    std::size_t size_ = 0;
    bool hasNullKey_ = false;
    Value nullKeyValue_{};
};

} // namespace Core
