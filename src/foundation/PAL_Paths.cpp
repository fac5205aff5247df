/*
 * Builds every resource path from one root, which is an override set by SetResourceRoot or else
 * the executable's directory. It also turns paths into the backslash form that saved files keep.
 * Names read from files are checked so they stay below the folder they are joined to.
 */
#include "PAL_Paths.h"

#include "PAL_ExecutablePath.h"

namespace PAL {

namespace {

Core::String& ResourceRootOverride()
{
    // The string is allocated once and never deleted, so the returned reference stays valid on
    // every call.
    static Core::String* root = new Core::String();
    return *root;
}

} // namespace

Core::String ToNativePath(const char* path)
{
    Core::String native(path);
    for (char& c : native) {
        if (c == '\\')
            c = '/';
    }
    return native;
}

Core::String GetResourceRoot()
{
    const Core::String& root = ResourceRootOverride();
    if (!root.empty())
        return root;
    return Core::String(GetExecutableDirectory());
}

void SetResourceRoot(const char* directory)
{
    ResourceRootOverride() = Core::String(directory);
}

Core::String MakeResourcePath(const char* relativeFolder, const char* name)
{
    // No separator is inserted here: root "/opt/g" with "\Resources\Scripts\" and "a.lua" gives
    // "/opt/g/Resources/Scripts/a.lua".
    Core::String path = GetResourceRoot();
    path.Append(ToNativePath(relativeFolder));
    path.Append(ToNativePath(name));
    return path;
}

Core::String MakeRootRelativePath(const char* path)
{
    Core::String root = ToNativePath(GetResourceRoot().c_str());
    // Trailing slashes are dropped so that "/opt/g/" and "/opt/g" match paths alike.
    while (!root.empty() && root[root.size() - 1] == '/')
        root.Resize(root.size() - 1, '\0');
    const Core::String native = ToNativePath(path);
    // With root "/opt/g", the path "/opt/g/Res/x" becomes "\Res\x". "/opt/gx/y" fails the '/'
    // check, and "/opt/g/" is too short, so both come back unchanged.
    if (root.empty() || native.size() <= root.size() + 1 || native.compare(0, root.size(), root) != 0 ||
        native[root.size()] != '/')
        return Core::String(path);
    Core::String relative(native.substr(root.size()));
    for (char& c : relative) {
        if (c == '/')
            c = '\\';
    }
    return relative;
}

bool IsNameBelowFolder(const char* name)
{
    if (!name || name[0] == '\0' || name[0] == '/' || name[0] == '\\')
        return false;
    // Walk the parts between separators; one of exactly ".." climbs out.
    const char* part = name;
    for (const char* c = name;; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            // Only a part that is exactly ".." is refused; "..a", "a.." and "." pass.
            if (c - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*c == '\0')
                return true;
            part = c + 1;
        }
    }
}

Core::String MakePathBelowFolder(const char* folder, const char* name)
{
    if (!IsNameBelowFolder(name))
        return Core::String();
    Core::String path = ToNativePath(folder);
    // An empty folder leaves the name alone, with no leading '/'.
    if (!path.empty())
        path.AppendChar('/');
    path.Append(ToNativePath(name));
    return path;
}

} // namespace PAL
