#pragma once
#include "Core_String.h"

#include <climits>
#include <cstddef>

namespace PAL {

/// The longest path the system opens, its closing zero byte counted: a name
/// longer than this names no file.
constexpr size_t MaxPathBytes = PATH_MAX;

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

/// A path as saved files keep it: for a path below the resource root, the
/// part after the root in the form MakeResourcePath takes, with a leading
/// backslash and backslashes between its parts ("\\Resources\\Skins\\A\\A"),
/// so that the file names the same resource in another installation; any
/// other path unchanged.
Core::String MakeRootRelativePath(const char* path);

/// True when a name read from a file or a peer stays below the folder it is
/// joined to: it is not empty, does not start with a separator ('/' or
/// '\\') and has no ".." part.
bool IsNameBelowFolder(const char* name);

/// folder, '/', then name (the name alone for an empty folder), every
/// backslash read as '/'; "" when the name does not stay below the folder
/// (see IsNameBelowFolder). Names from files and peers become paths only
/// through this.
Core::String MakePathBelowFolder(const char* folder, const char* name);

} // namespace PAL
