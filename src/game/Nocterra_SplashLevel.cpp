/*
 * Registers the splash screen under its script class name and drives its logo each frame: the logo
 * fades in by 0.01 steps, holds, fades out, and then the title splash is requested.
 */
#include "Nocterra_SplashLevel.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"
#include "Zorvel_Sprite.h"

namespace {

Core::Object* NewSplashLevel()
{
    return CORE_NEW SplashLevel();
}

const Core::ClassRegistration registration(SplashLevel::ScriptClassName, &NewSplashLevel);

const bool tableFilled = (FillGameScriptTable(SplashLevel::ScriptMethods, Zorvel::Level::ScriptMethods), true);

} // namespace

namespace {

// The splash logo.
constexpr const char* LogoName = "Quenmoor";
// How long the logo stays fully opaque.
constexpr double HoldMilliseconds = 2000.0;

} // namespace

void SplashLevel::Update(float)
{
    Zorvel::Sprite* logo = FindSpriteByName(LogoName);
    if (logo == nullptr)
        return;
    if (!fadingOut_) {
        if (logo->Opacity() < 1.0f) {
            FadeStep(*logo, 0.01f);
            return;
        }
        // This runs on the first frame the logo is opaque. fadingOut_ keeps the pause from
        // repeating, and the same frame takes the first fade-out step.
        PauseScreen(HoldMilliseconds);
        fadingOut_ = true;
    }
    if (logo->Opacity() > 0.0f)
        FadeStep(*logo, -0.01f);
    else
        RequestLevel("TitleSplash");
}
