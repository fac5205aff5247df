#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <cstdint>
#include <vector>

namespace Zorvel {

/// A block of an object's bytes that game code may track for changes: the
/// source (the object's own bytes) and, with tracking, a current and a
/// previous copy.
class ZorComponent : public Core::Object {
public:
    /// A component over size bytes at source; with tracking both copies
    /// start equal to the source.
    ZorComponent(void* source, uint32_t size, bool tracking, uint32_t value);

    /// The block size in bytes.
    int GetSize() const override { return static_cast<int>(size_); }

    /// Tracking only: the source differs from the current copy.
    bool HasChanged() const;
    /// Copies the source's bytes to destination.
    void CopyTo(void* destination) const;
    /// Copies bytes into the source (with tracking into the current copy
    /// too).
    void SetFrom(const void* bytes);
    /// Tracking: current and previous copies take the source.
    void Snapshot();
    /// Tracking: the previous copy takes the source, then the source takes
    /// the current copy.
    void RevertToCurrent();
    /// Tracking: the source takes the previous copy.
    void Restore();

    const void* Source() const { return source_; }
    /// True when one of components (ZorComponent references) works on
    /// source.
    static bool IsSourceIn(const std::vector<Core::ObjectPtr>& components, const void* source);
    /// The position in its manager.
    uint32_t Index() const { return index_; }
    void SetIndex(uint32_t index) { index_ = index; }
    bool IsTracking() const { return tracking_; }
    /// The value game code gave it.
    uint32_t Value() const { return value_; }

private:
    uint8_t* source_;
    std::vector<uint8_t> current_;
    std::vector<uint8_t> previous_;
    uint32_t size_;
    uint32_t index_ = 0;
    bool tracking_;
    uint32_t value_;
};

} // namespace Zorvel
