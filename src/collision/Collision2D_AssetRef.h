#pragma once
#include "Core_LiveRef.h"

namespace Collision2D {

/// How a holder that does not own a collision asset (a frame, an animation,
/// an actor) refers to it. The assets are deleted by whoever keeps them (the
/// Game, when their level ends) or by their last counted holder, whatever
/// else still names them: once the asset is deleted Get answers null, never
/// freed memory. Main thread only, as the assets are.
template <class Asset>
using AssetRef = Core::LiveRef<Asset>;

} // namespace Collision2D
