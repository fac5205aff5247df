#pragma once
#include "Core_Object.h"
#include "Core_ScriptHandle.h"

namespace Core {

/// How a holder that does not own an engine object refers to it: the
/// object's liveness record and the serial it had when it was named, as a
/// script handle keeps them. Whoever owns the object may delete it whatever
/// names it (its last counted holder, or the end of the level of a script
/// that made it and never placed it); Get then answers null, never freed
/// memory, and so it does for another object made later at the same address.
/// Main thread only, as the objects' counts are.
template <class T = Object>
class LiveRef {
public:
    /// Refers to no object.
    LiveRef() = default;
    /// Refers to object (none when it is null).
    explicit LiveRef(T* object) : handle_(MakeScriptHandle(static_cast<Object*>(object))) {}

    /// The object while it exists; null once it has been deleted, or when
    /// the reference names none.
    T* Get() const { return static_cast<T*>(static_cast<Object*>(HandleObject(handle_))); }

private:
    ScriptHandle handle_{nullptr, 0, nullptr};
};

} // namespace Core
