#pragma once
#include "Core_String.h"

namespace PAL {

/// The one place where resource paths are built. A path is the executable's
/// directory followed by a fixed relative folder written with backslashes
/// ("\Resources\Scripts\") and a name; every backslash, in the folder and in
/// the name (names can come from scripts and files), is read as '/'. Letter
/// case is kept as it stands.
Core::String MakeResourcePath(const char* relativeFolder, const char* name);

/// The text with every backslash turned into '/'; null gives "".
Core::String ToNativePath(const char* path);

/// The directory that resource paths start from: the executable's directory
/// unless SetResourceRoot chose another one.
Core::String GetResourceRoot();

/// Makes resource paths start from directory instead of the executable's
/// directory; null or "" goes back to the executable's directory. Tests use
/// it to point the engine at a temporary folder.
void SetResourceRoot(const char* directory);

} // namespace PAL
