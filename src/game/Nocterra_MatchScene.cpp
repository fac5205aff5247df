/*
 * Gives the match code its way into the current level: layer 0, objects by name, removal of
 * display objects, one-shot sounds, one-frame animations and the mouse. Every lookup goes through
 * Zorvel::Game::Instance() and its current level, and gives an empty or null result when either is
 * missing. The sound observer is the file's only state, and SetOneShotSoundObserver swaps it.
 */
#include "Nocterra_MatchScene.h"

#include "Core_ObjectPtr.h"
#include "Input_Mouse.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_Sound.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_SpriteAnimation.h"

#include <vector>

namespace {

// Null means no observer; SetOneShotSoundObserver replaces it and hands back the old one.
OneShotSoundObserver soundObserver = nullptr;

} // namespace

Zorvel::Layer* MatchLayer()
{
    const Zorvel::Game* game = Zorvel::Game::Instance();
    const Zorvel::Level* level = game != nullptr ? game->CurrentLevel() : nullptr;
    return level != nullptr ? level->LayerAt(0) : nullptr;
}

std::vector<Zorvel::GameObject*> GameObjectsNamed(const Core::String& name)
{
    std::vector<Zorvel::GameObject*> objects;
    const Zorvel::Game* game = Zorvel::Game::Instance();
    const Zorvel::Level* level = game != nullptr ? game->CurrentLevel() : nullptr;
    if (level != nullptr)
        level->CollectGameObjectsByName(name, objects);
    return objects;
}

Zorvel::Sprite* FindSpriteByName(const Core::String& name)
{
    // The first object that casts to Sprite wins; objects of other types under the same name are
    // skipped.
    for (Zorvel::GameObject* object : GameObjectsNamed(name))
        if (auto* sprite = dynamic_cast<Zorvel::Sprite*>(object))
            return sprite;
    return nullptr;
}

void RemoveDisplayObject(Zorvel::GameObject* object)
{
    if (object == nullptr)
        return;
    // The object is erased from layer 0 only, and its destruction is requested even when there is
    // no layer.
    if (Zorvel::Layer* layer = MatchLayer())
        layer->EraseGameObject(object);
    object->RequestDestroy();
}

void PlayOneShotSound(const Core::String& resourcePath)
{
    // The observer hears the path before the sound is built and played.
    if (soundObserver != nullptr)
        soundObserver(resourcePath);
    // The sound's source holds it while it plays; the frame releases it
    // once it has ended.
    Core::ObjectPtr sound = CORE_NEW Zorvel::Sound(Zorvel::Game::Directory() + resourcePath, 0, 10.0f, false, 0.0f,
                                                   false);
    sound.GetAs<Zorvel::Sound>()->StartPlayback(false);
}

OneShotSoundObserver SetOneShotSoundObserver(OneShotSoundObserver observer)
{
    const OneShotSoundObserver previous = soundObserver;
    soundObserver = observer;
    return previous;
}

Zorvel::SpriteAnimation* OneFrameAnimation(const Core::String& imageFile)
{
    return CORE_NEW Zorvel::SpriteAnimation(Zorvel::Game::Directory() + "\\Resources\\Animations\\" + imageFile, 1, 1,
                                            1, 0.0f);
}

MousePoint ReadMouse()
{
    MousePoint point;
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    const Zorvel::Game* game = Zorvel::Game::Instance();
    // Without a mouse or a game, every field stays zero.
    if (mouse == nullptr || game == nullptr)
        return point;
    mouse->GetPosition(point.x, point.y);
    // Half the resolution is subtracted. At 1280x720, pixel (640, 360) becomes level (0, 0) and
    // pixel (0, 0) becomes (-640, -360).
    point.levelX = static_cast<float>(point.x - game->ResolutionWidth() / 2);
    point.levelY = static_cast<float>(point.y - game->ResolutionHeight() / 2);
    return point;
}

bool IsMouseTriggered(int button)
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsTriggered(button);
}
