/*
 * Builds the GUI's resource paths from the platform resource root, and checks paths read back from
 * saved games. Folder paths are written with backslashes and converted once by PAL::ToNativePath.
 * Names are joined with '/', so the results are in native form. The two checking functions return
 * "" for a path they refuse.
 */
#include "Gui_Paths.h"

#include "PAL_Paths.h"

namespace GUI {

namespace {

// <resource root>/Resources followed by the folder's own part.
Core::String ResourceFolder(const char* part)
{
    return PAL::ToNativePath((PAL::GetResourceRoot() + "\\Resources" + part).c_str());
}

// folder/name, a backslash in the name read as '/'.
Core::String Join(const Core::String& folder, const Core::String& name)
{
    return folder + "/" + PAL::ToNativePath(name.c_str());
}

} // namespace

Core::String GetSkinsPath() { return ResourceFolder("\\Skins"); }
Core::String GetOverlaysPath() { return GetSkinsPath() + "/Overlays"; }
Core::String GetFontsPath() { return ResourceFolder("\\Fonts"); }
Core::String GetFormsPath() { return ResourceFolder("\\Forms"); }
Core::String GetCursorsPath() { return ResourceFolder("\\Cursors"); }

// A skin named Gray gives <skins>/Gray/Gray: its own folder, then its base name.
Core::String GetSkinPathFromName(const Core::String& name) { return Join(Join(GetSkinsPath(), name), name); }
Core::String GetFontPathFromName(const Core::String& name) { return Join(Join(GetFontsPath(), name), name); }
Core::String GetImagePathFromName(const Core::String& name) { return Join(GetSkinsPath(), name); }
Core::String GetOverlayPathFromName(const Core::String& name) { return Join(GetOverlaysPath(), name); }
Core::String GetCursorPathFromName(const Core::String& name) { return Join(GetCursorsPath(), name); }

Core::String RerootSkinPath(const Core::String& savedPath)
{
    const Core::String path = PAL::ToNativePath(savedPath.c_str());
    const size_t last = path.find_last_of('/');
    // A lone leading separator is refused as well, because the search below starts at last - 1,
    // and for 0 that would wrap around to npos and search the whole string.
    if (last == Core::String::npos || last == 0)
        return Core::String();
    const size_t before = path.find_last_of('/', last - 1);
    // With only one separator the folder starts at the beginning of the string: "Gray/Gray.png"
    // gives folder "Gray" and name "Gray.png".
    const size_t first = before == Core::String::npos ? 0 : before + 1;
    const Core::String folder(path.substr(first, last - first));
    const Core::String name(path.substr(last + 1));
    for (const Core::String& part : {folder, name}) {
        if (part.empty() || part == "." || part == "..")
            return Core::String();
    }
    return GetSkinsPath() + "/" + folder + "/" + name;
}

Core::String SafeSavedResourcePath(const Core::String& savedPath)
{
    // Saved relative to the resource root ("\\Resources\\Skins\\Gray.png").
    if (!savedPath.empty() && savedPath[0] == '\\') {
        // Everything after the leading backslash must stay below the root, or nothing is returned.
        if (!PAL::IsNameBelowFolder(savedPath.c_str() + 1))
            return Core::String();
        return PAL::ToNativePath((PAL::GetResourceRoot() + savedPath).c_str());
    }
    // Older saves hold the absolute path of the installation that saved.
    const Core::String root = PAL::ToNativePath(PAL::GetResourceRoot().c_str()) + "/";
    const Core::String native = PAL::ToNativePath(savedPath.c_str());
    // An empty path, or one under another root, fails here, because it must begin with the root
    // followed by '/'. The rest is still checked for climbing out.
    if (native.compare(0, root.size(), root) != 0)
        return Core::String();
    const Core::String relative(native.substr(root.size()));
    return PAL::IsNameBelowFolder(relative.c_str()) ? native : Core::String();
}

} // namespace GUI
