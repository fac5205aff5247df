#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Level.h"

/// The title screen: the logo, the opening poem and "Continue" fade in; once
/// "Continue" is chosen the menu fades in and the menu screen follows. It
/// carries no level script: its compiled update drives the objects the level-
/// factory script named.
class TitleLevel : public GameClass<TitleLevel, Zorvel::Level, 22> {
public:
    /// An empty level (also the registry's factory).
    TitleLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit TitleLevel(lua_State* L) : GameClass(L) {}

    /// Hides the logo ("Logo0" at opacity 0) and forgets a choice of
    /// "Continue".
    void OnStart() override;
    /// Nothing: the screen runs no level script.
    void OnEnd() override {}
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;
    /// Reads the level as Zorvel::Level does (nothing of the screen's own is
    /// saved), then takes up a choice of "Continue" from its sprite: a
    /// hidden "Continue" was chosen, and the menu goes on fading in.
    void Load(Core::File* file) override;

    static constexpr const char* ScriptClassName = "TitleLevel";

private:
    // Fades the logo in, then "Continue" with the opening poem.
    void FadeInOpening();
    // "Continue": a click in its sprite's box chooses it.
    void HandleContinue();
    // Once "Continue" was chosen, fades the menu in and hides the opening.
    void FadeInMenu();

    // "Continue" was clicked.
    bool continueChosen_ = false;
};
