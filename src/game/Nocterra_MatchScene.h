#pragma once
// What every part of a match reaches in the current level: its sprites by
// name, layer 0, one-shot sounds, one-frame animations and the mouse. The
// match level, its board tiles, its rules and the screens sit above this
// file; it includes none of them.
#include "Core_String.h"

#include <cstdint>
#include <vector>

namespace Zorvel {
class GameObject;
class Layer;
class Sprite;
class SpriteAnimation;
} // namespace Zorvel

/// The objects registered under name in the current level (layers in index
/// order); empty when none or no level.
std::vector<Zorvel::GameObject*> GameObjectsNamed(const Core::String& name);

/// The first object registered under name in the current level that is a
/// Zorvel::Sprite (layers in index order); null when none or no level.
Zorvel::Sprite* FindSpriteByName(const Core::String& name);

/// Plays a sound file below the game's folder (resourcePath starts with
/// "\Resources\Sounds\") once, at once; nothing keeps it but its source.
void PlayOneShotSound(const Core::String& resourcePath);

/// Is told the resource path of every sound PlayOneShotSound plays.
using OneShotSoundObserver = void (*)(const Core::String& resourcePath);

/// Sets the observer of played sounds (null for none); returns the previous.
OneShotSoundObserver SetOneShotSoundObserver(OneShotSoundObserver observer);

/// Layer 0 of the current level; null when there is none.
Zorvel::Layer* MatchLayer();

/// Takes a display object off the screen: erased from layer 0 of the
/// current level, then its destruction requested. Null is ignored.
void RemoveDisplayObject(Zorvel::GameObject* object);

/// A one-frame animation of an image below "\Resources\Animations\".
Zorvel::SpriteAnimation* OneFrameAnimation(const Core::String& imageFile);

/// The mouse position in window pixels (y from the bottom edge) and in level
/// coordinates (origin at the window centre, y up).
struct MousePoint {
    int32_t x = 0;
    int32_t y = 0;
    float levelX = 0.0f;
    float levelY = 0.0f;
};

/// Reads the application's mouse; all zero without one.
MousePoint ReadMouse();

/// Whether the mouse button (0 left, 2 right) went down in this frame.
bool IsMouseTriggered(int button);
