#pragma once
#include "Core_Object.h"
#include "Core_String.h"

#include <cstdint>

namespace Zorvel {

class Level;

/// The maker of the Game's levels, which the game supplies: how many levels
/// there are, a new level for an index, a level's index from its name, and a
/// reset at every change of level.
class LevelFactory : public Core::Object {
public:
    /// Number of levels; indices run from 0 to the count - 1.
    virtual uint32_t GetLevelsCount() = 0;

    /// A new level for index, not yet started; the Game takes a reference.
    virtual Level* CreateLevel(uint32_t index) = 0;

    /// Called at every level switch and before every load, after the old
    /// level is gone and before the new one is created or read.
    virtual void Reset() = 0;

    /// True and the index when the name is known; false otherwise.
    virtual bool GetLevelIndexFromName(const Core::String& name, uint32_t& index) = 0;
};

} // namespace Zorvel
