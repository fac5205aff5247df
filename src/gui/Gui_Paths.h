#pragma once
#include "Core_String.h"

struct lua_State;

namespace GUI {

/// <resource root>/Resources/Skins: one folder per skin and single images.
Core::String GetSkinsPath();
/// The skins folder + "/Overlays": small icons drawn over skins.
Core::String GetOverlaysPath();
/// <resource root>/Resources/Fonts: one folder per bitmap font.
Core::String GetFontsPath();
/// <resource root>/Resources/Forms: offered to scripts only.
Core::String GetFormsPath();
/// <resource root>/Resources/Cursors: cursor and caret images.
Core::String GetCursorsPath();

/// Skins folder/name/name: a skin's base path (".gui" and ".png" follow).
Core::String GetSkinPathFromName(const Core::String& name);
/// Fonts folder/name/name: a font's base path.
Core::String GetFontPathFromName(const Core::String& name);
/// Skins folder/name: an image with its extension ("White.png").
Core::String GetImagePathFromName(const Core::String& name);
/// Overlays folder/name: an overlay icon with its extension.
Core::String GetOverlayPathFromName(const Core::String& name);
/// Cursors folder/name: a cursor or caret image with its extension.
Core::String GetCursorPathFromName(const Core::String& name);

/// A path read back from a saved game: its last two components (the skin's
/// folder and name) joined below the skins folder of this installation; ""
/// when either is empty, "." or "..".
Core::String RerootSkinPath(const Core::String& savedPath);

/// A file path read back from a saved game, in native form below this
/// installation's resource root: a path saved relative to the root
/// (PAL::MakeRootRelativePath) is joined to it, and an absolute one (older
/// saves) is kept when it lies below it; "" for any other path or one that
/// climbs out with "..".
Core::String SafeSavedResourcePath(const Core::String& savedPath);
/// Publishes the ten path functions as the global script table "GUI".
void RegisterScriptLibrary(lua_State* L);

} // namespace GUI
