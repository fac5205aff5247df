#pragma once
#include "Core_ScriptHandle.h"

#include <cstdint>

namespace Core {

/// How a holder names, without keeping it, an object of a class it only
/// declares (one from a layer above its own): the pointer and the liveness
/// its address had when it was named. Get answers the pointer while that
/// object lives; null once it has been deleted, and so for another object
/// made later at the same address. The class derives from Core::Object as
/// its first base, so that the object's liveness is registered at the
/// pointer's own address; a pointer to anything else names no object.
/// Main thread only, as the objects' counts are.
template <class T>
class LivePointer {
public:
    /// Names no object.
    LivePointer() = default;
    /// Names object (none when it is null).
    explicit LivePointer(T* object) : object_(object)
    {
        const ScriptHandle handle = MakeScriptHandle(static_cast<void*>(object));
        record_ = handle.record;
        serial_ = handle.serial;
    }

    /// The object while it exists; null once it has been deleted, or when
    /// the pointer names none.
    T* Get() const
    {
        return serial_ != 0 && record_->serial.load(std::memory_order_acquire) == serial_ ? object_ : nullptr;
    }

private:
    T* object_ = nullptr;
    const LiveRecord* record_ = nullptr;
    uint64_t serial_ = 0;
};

} // namespace Core
