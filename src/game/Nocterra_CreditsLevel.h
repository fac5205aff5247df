#pragma once
#include "Core_ObjectPtr.h"
#include "Script_MethodEntry.h"
#include "Zorvel_Level.h"

/// The credits: pages scroll up one after the other; a click skips to the
/// end, and "ReturnToMain" goes back to the menu. It carries no level script: its compiled
/// update drives the objects the level-factory script named.
class CreditsLevel : public Zorvel::Level {
public:
    /// An empty level (also the registry's factory).
    CreditsLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit CreditsLevel(lua_State* L) : Zorvel::Level(L) {}

    LuaScript* GetScript() override { return nullptr; }
    int PushToScript(lua_State* L) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Scrolling, not skipped, not leaving.
    void OnStart() override;
    /// Not leaving.
    void OnEnd() override;
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;

    static const char* const ScriptClassName;
    /// The Level's script methods less the game's left-out ones.
    static Script::MethodEntry<CreditsLevel> ScriptMethods[22];

    /// "ReturnToMain" was chosen: the menu follows once the sound has
    /// played. Shared by every credits screen.
    static bool leaving;
    /// The selection sound of the last return; null before the first.
    static Core::ObjectPtr& CreditsSound();

private:
    // The first click anywhere puts the pages at rest and shows the button.
    void SkipOnClick();
    // Moves the pages up one unit, one after the other.
    void Scroll();
    // "ReturnToMain": highlighted, and a click leaves.
    void HandleReturn();

    // The scrolling was skipped by a click.
    bool skipped_ = false;
};
