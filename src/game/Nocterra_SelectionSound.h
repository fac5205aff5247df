#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Sound.h"

#include <cstdint>

/// The screens' menu selection sound: a Sound without a script whose level
/// events do nothing.
class SelectionSound : public GameClass<SelectionSound, Zorvel::Sound, 124> {
public:
    /// Nothing loaded (also the registry's factory).
    SelectionSound() = default;

    /// The Sound set up with these values.
    SelectionSound(const Core::String& path, int32_t positionMode, float intensity, bool looping, float splitPoint,
                   bool loadWhole)
        : GameClass(path, positionMode, intensity, looping, splitPoint, loadWhole)
    {
    }

    /// A copy of the Sound's settings; no source.
    SelectionSound(const SelectionSound& other) = default;

    /// The script constructor: file (used as given), then optional position
    /// mode (0), intensity (10), looping (false), split point (0) and load
    /// whole (false); without arguments nothing is loaded. The object's
    /// script events stay off.
    explicit SelectionSound(lua_State* L);

    SelectionSound* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "SelectionSound";
};
