#pragma once
#include "Core_ObjectPtr.h"

namespace Renderer {

class Adapter;

/// Keeps the process-wide adapter alive: the first holder creates it, the
/// last one to go releases it.
class AdapterHolder {
public:
    /// Creates the adapter when no holder exists yet, else takes a new
    /// reference to it.
    AdapterHolder();
    /// Releases the holder's reference.
    ~AdapterHolder();

    AdapterHolder(const AdapterHolder&) = delete;
    AdapterHolder& operator=(const AdapterHolder&) = delete;

    /// The held adapter.
    Adapter* Get() const;

    /// Number of holders alive.
    static int GetHolderCount();

private:
    Core::ObjectPtr adapter_;
};

} // namespace Renderer
