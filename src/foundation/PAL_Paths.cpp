#include "PAL_Paths.h"

#include "PAL_ExecutablePath.h"

namespace PAL {

namespace {

Core::String& ResourceRootOverride()
{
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
    Core::String path = GetResourceRoot();
    path.Append(ToNativePath(relativeFolder));
    path.Append(ToNativePath(name));
    return path;
}

} // namespace PAL
