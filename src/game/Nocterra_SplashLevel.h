#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Level.h"

/// The splash screen: fades the splash logo in, holds it, fades it out and
/// moves on to the title. It carries no level script: its compiled update
/// drives the objects the level-factory script named.
class SplashLevel : public GameClass<SplashLevel, Zorvel::Level, 22> {
public:
    /// An empty level (also the registry's factory).
    SplashLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit SplashLevel(lua_State* L) : GameClass(L) {}

    /// Nothing: the screen runs no level script.
    void OnStart() override {}
    /// Nothing: the screen runs no level script.
    void OnEnd() override {}
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;

    static constexpr const char* ScriptClassName = "SplashLevel";

private:
    // The logo has been held and now fades out.
    bool fadingOut_ = false;
};
