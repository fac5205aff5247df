/*
 * Helpers the screens share: sprites are found by name, and the mouse is moved into level
 * coordinates so that fixed ButtonAreas can be tested, with buttons switching frames and reporting
 * clicks. Fades and pauses block the main thread with the platform sleep. The selection sound is
 * made either as a held SelectionSound or as a plain Sound left to the sound engine.
 */
#include "Nocterra_ScreenControls.h"

#include "Input_Mouse.h"
#include "Lua_ScriptHandles.h"
#include "Nocterra_SelectionSound.h"
#include "PAL_Paths.h"
#include "PAL_Sleep.h"
#include "Zorvel_Game.h"
#include "Zorvel_Level.h"
#include "Zorvel_Sound.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_SpriteAnimation.h"

#include <vector>

namespace {

// The selection sound's file and settings.
constexpr const char* SoundsFolder = "\\Resources\\Sounds\\";
constexpr const char* SelectionFile = "selection.wav";
constexpr float SelectionIntensity = 10.0f;

Core::String SelectionSoundPath()
{
    return PAL::MakeResourcePath(SoundsFolder, SelectionFile);
}

} // namespace

Zorvel::Sprite* FindSpriteOfLevel(const Zorvel::Level& level, const char* name)
{
    std::vector<Zorvel::GameObject*> objects;
    level.CollectGameObjectsByName(name, objects);
    // The first of the named objects that is a sprite wins; objects of other kinds under the same
    // name are passed over.
    for (Zorvel::GameObject* object : objects)
        if (auto* sprite = dynamic_cast<Zorvel::Sprite*>(object))
            return sprite;
    return nullptr;
}

void MouseLevelPosition(int& x, int& y)
{
    x = 0;
    y = 0;
    if (Input::Mouse* mouse = Input::Mouse::GetInstance())
        mouse->GetPosition(x, y);
    // The origin moves to the centre of the resolution: at 1280 x 720 a mouse at (640, 360)
    // becomes (0, 0), and (0, 0) becomes (-640, -360).
    if (Zorvel::Game* game = Zorvel::Game::Instance()) {
        x -= game->ResolutionWidth() / 2;
        y -= game->ResolutionHeight() / 2;
    }
}

bool LeftClickedThisFrame()
{
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsTriggered(0);
}

bool HandleButton(const char* name, const ButtonArea& area, int highlightFrame)
{
    Zorvel::Sprite* button = FindSpriteByName(name);
    if (button == nullptr)
        return false;
    int x = 0;
    int y = 0;
    MouseLevelPosition(x, y);
    const bool over = area.Contains(x, y);
    // Setting the frame on every call also drops the highlight once the mouse leaves the area.
    button->ChangeCurrentFrameIndex(over ? highlightFrame : 0, false);
    // A click counts only while the mouse is inside the area, so a click elsewhere returns false.
    return over && LeftClickedThisFrame();
}

void ShowSprites(std::initializer_list<const char*> names, bool visible)
{
    for (const char* name : names)
        if (Zorvel::Sprite* sprite = FindSpriteByName(name))
            sprite->ChangeVisible(visible);
}

void ShowAnimation(const char* name, int animation)
{
    if (Zorvel::Sprite* sprite = FindSpriteByName(name))
        sprite->ChangeCurrentAnimationIndex(animation, false);
}

void FadeStep(Zorvel::Sprite& sprite, float delta, bool pause)
{
    // The new opacity is the old one plus delta, so 0.5 and -0.1 give 0.4; callers decide how many
    // steps reach the end.
    sprite.ChangeOpacity(sprite.Opacity() + delta);
    if (pause)
        PauseScreen(FadeStepMilliseconds);
}

void PauseScreen(double milliseconds)
{
    PAL::Sleep(milliseconds);
}

void RequestLevel(const char* name)
{
    // Without a game the request is dropped.
    if (Zorvel::Game* game = Zorvel::Game::CountedInstance())
        game->RequestLevelByName(name);
}

Core::ObjectPtr PlaySelectionSound()
{
    Core::ObjectPtr sound = CORE_NEW SelectionSound(SelectionSoundPath(), Zorvel::Sound::ListenerRelative,
                                                    SelectionIntensity, false, 0.0f, false);
    // The caller keeps the returned pointer and can poll it with IsStillPlaying.
    sound.GetAs<SelectionSound>()->StartPlayback(false);
    return sound;
}

void PlayPlainSelectionSound()
{
    // Once started, the sound engine's watch over unlayered sounds keeps it
    // until it has played; a sound that did not start goes here.
    const Core::ObjectPtr sound = CORE_NEW Zorvel::Sound(SelectionSoundPath(), Zorvel::Sound::ListenerRelative,
                                                         SelectionIntensity, false, 0.0f, false);
    sound.GetAs<Zorvel::Sound>()->StartPlayback(false);
}

bool IsStillPlaying(const Core::ObjectPtr& sound)
{
    auto* playing = sound.GetAs<Zorvel::Sound>();
    return playing != nullptr && playing->IsSourcePlaying();
}

void BuildFromAnimationArguments(lua_State* L, Zorvel::Sprite& sprite)
{
    // The counted references keep every animation alive while the sprite is
    // built, whatever the script does with its handles.
    std::vector<Core::ObjectPtr> held;
    Zorvel::Sprite::AnimationList animations;
    // Arguments are scanned from 1 to the top, so the animations keep the order they were passed
    // in.
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (!lua_isuserdata(L, i))
            continue;
        // Userdata that is not a SpriteAnimation is skipped like any other argument.
        if (auto* animation = dynamic_cast<Zorvel::SpriteAnimation*>(Script::ToCoreObject(L, i))) {
            held.emplace_back(animation);
            animations.push_back(animation);
        }
    }
    // An empty list is never passed on, so a call with no animations leaves the sprite unchanged.
    if (!animations.empty())
        sprite.BuildFromAnimations(animations);
}
