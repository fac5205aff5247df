#pragma once
#include "Core_ObjectPtr.h"
#include "Nocterra_GameClass.h"
#include "Zorvel_Level.h"

/// The credits: pages scroll up one after the other; a click skips to the
/// end, and "ReturnToMain" goes back to the menu. It carries no level script:
/// its compiled update drives the objects the level-factory script named.
class CreditsLevel : public GameClass<CreditsLevel, Zorvel::Level, 22> {
public:
    /// An empty level (also the registry's factory).
    CreditsLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit CreditsLevel(lua_State* L) : GameClass(L) {}

    /// Scrolling, not skipped, not leaving.
    void OnStart() override;
    /// Not leaving.
    void OnEnd() override;
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;
    /// Reads the level as Zorvel::Level does (nothing of the screen's own is
    /// saved), then takes up a skip from the pictures: "ReturnToMain" shown
    /// while the heading has not come to rest.
    void Load(Core::File* file) override;

    static constexpr const char* ScriptClassName = "CreditsLevel";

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
