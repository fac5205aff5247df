#pragma once
#include "Core_Object.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

/// How a holder that does not own a collision asset (a frame, an animation,
/// an actor) refers to it. The assets are deleted by whoever keeps them (the
/// Game, when their level ends) or by their last counted holder, whatever
/// else still names them: the reference keeps the asset's liveness record,
/// as a script handle does, so once the asset is deleted Get answers null,
/// never freed memory. Main thread only, as the assets are.
template <class Asset>
class AssetRef {
public:
    /// Refers to no asset.
    AssetRef() = default;
    /// Refers to asset (none when it is null).
    explicit AssetRef(Asset* asset) : handle_(Core::MakeScriptHandle(static_cast<Core::Object*>(asset))) {}

    /// The asset while it exists; null once it has been deleted, or when
    /// the reference names none.
    Asset* Get() const
    {
        return static_cast<Asset*>(static_cast<Core::Object*>(Core::HandleObject(handle_)));
    }

private:
    Core::ScriptHandle handle_{nullptr, 0, nullptr};
};

} // namespace Collision2D
