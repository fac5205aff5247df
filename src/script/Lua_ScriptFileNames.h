#pragma once
#include "Core_String.h"

namespace Script {

/// The one check for a script file name read from a saved game or a peer:
/// true when it names a file below the scripts folder ("\Resources\Scripts\"),
/// that is, it is not empty, does not start with a separator and has no ".."
/// part. Objects, emitters and levels attach a script of such a name only;
/// any other name is refused and the rest of the object is read as usual.
/// Names a running script sets are the game's own and are not checked.
bool IsStoredScriptFileName(const Core::String& name);

} // namespace Script
