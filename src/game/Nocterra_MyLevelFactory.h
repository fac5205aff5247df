#pragma once
#include "Zorvel_LevelFactory.h"

class LuaScript;

/// The game's level factory over the level-factory script
/// "\Resources\Scripts\LevelFactory.Lua", whose global functions
/// "GetLevelsCount", "CreateLevel", "GetLevelIndexFromName" and "Reset" it
/// calls.
class MyLevelFactory : public Zorvel::LevelFactory {
public:
    /// Runs the level-factory script in a script of its own.
    MyLevelFactory();

    /// Destroys its script.
    ~MyLevelFactory() override;

    MyLevelFactory(const MyLevelFactory&) = delete;
    MyLevelFactory& operator=(const MyLevelFactory&) = delete;

    /// The script's "GetLevelsCount"; 0 when it gives no number, or a
    /// negative one.
    uint32_t GetLevelsCount() override;

    /// The level the script's "CreateLevel" returns for index; null when it
    /// returns anything but a level.
    Zorvel::Level* CreateLevel(uint32_t index) override;

    /// Runs the script afresh, then calls its "Reset".
    void Reset() override;

    /// The script's "GetLevelIndexFromName"; false when it answers -1 (or
    /// anything that is not an index).
    bool GetLevelIndexFromName(const Core::String& name, uint32_t& index) override;

private:
    // Replaces the script by a fresh run of the level-factory file.
    void RunFactoryScript();

    // Pushes the script's global name onto its thread and returns the
    // thread; null when the script has no thread.
    lua_State* PrepareCall(const char* name);

    LuaScript* script_ = nullptr;
};
