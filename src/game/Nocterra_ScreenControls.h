#pragma once
// What the screens share: their sprites found by name (FindSpriteByName),
// fixed button areas under the mouse, fades, pauses, level requests and the
// selection sound.
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Nocterra_MatchScene.h"

#include <initializer_list>

struct lua_State;

namespace Zorvel {
class Level;
class Sprite;
}

/// The main thread's pause after each step of a fade.
inline constexpr double FadeStepMilliseconds = 15.0;

/// The first sprite registered under name in the level's layers, also while
/// the level is being read and is not yet the game's; null when there is
/// none.
Zorvel::Sprite* FindSpriteOfLevel(const Zorvel::Level& level, const char* name);

/// A fixed button area in level coordinates: x0 <= x < x1, y0 <= y < y1.
struct ButtonArea {
    int x0;
    int x1;
    int y0;
    int y1;

    /// Whether the level point lies in the area.
    bool Contains(int x, int y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
};

/// The mouse in level coordinates: window pixels (y up from the bottom
/// edge) less half the game's resolution; (0, 0) less that half without a
/// mouse.
void MouseLevelPosition(int& x, int& y);

/// Whether the left button went down this frame.
bool LeftClickedThisFrame();

/// Shows frame 0 of the named button, or its highlight frame while the mouse
/// is in area; true when the button exists and was clicked in its area this
/// frame.
bool HandleButton(const char* name, const ButtonArea& area, int highlightFrame = 1);

/// Sets the visible flag of each named sprite that exists.
void ShowSprites(std::initializer_list<const char*> names, bool visible);

/// Shows the given animation of the named sprite when it exists.
void ShowAnimation(const char* name, int animation);

/// Changes the sprite's opacity by delta and, when pause is set, sleeps the
/// main thread for one fade step.
void FadeStep(Zorvel::Sprite& sprite, float delta, bool pause = true);

/// Pauses the main thread for milliseconds (through the platform's sleep).
void PauseScreen(double milliseconds);

/// Asks the game for the level of that name at the start of the next frame.
void RequestLevel(const char* name);

/// Starts the menu selection sound, a SelectionSound, and answers it.
Core::ObjectPtr PlaySelectionSound();

/// Starts the selection sound as a plain Sound that nothing keeps.
void PlayPlainSelectionSound();

/// Whether the held selection sound still plays; false for none.
bool IsStillPlaying(const Core::ObjectPtr& sound);

/// Builds sprite from the SpriteAnimation objects passed as script
/// arguments 1..n, in order; arguments of any other kind are passed over,
/// and without animations the sprite is left as it is.
void BuildFromAnimationArguments(lua_State* L, Zorvel::Sprite& sprite);
