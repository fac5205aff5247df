#pragma once
#include "Zorvel_LevelFactory.h"

class LuaScript;

/// The game's level factory over the level-factory script
/// "\Resources\Scripts\LevelFactory.Lua", whose global functions
/// "GetLevelsCount", "CreateLevel", "GetLevelIndexFromName" and "Reset" it
/// calls. A script that fails to load or to run, and a "CreateLevel" that
/// raises an error, show the "Script Error" box and end the program with
/// exit code 1.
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

    /// Replaces the script by a fresh run of the level-factory file; false
    /// (and no script) when the file failed to load or to run.
    bool RunFactoryScript();

    /// Drops the script without destroying it, for a shutdown of the script
    /// engine, which destroys every script itself.
    void ForgetScript() { script_ = nullptr; }

    /// Whether the factory has a script that loaded and ran.
    bool IsReady() const { return script_ != nullptr; }

    /// The script's "GetLevelIndexFromName"; false when it answers -1 (or
    /// anything that is not an index).
    bool GetLevelIndexFromName(const Core::String& name, uint32_t& index) override;

private:
    // The script's thread; null when there is none.
    lua_State* Thread() const;

    LuaScript* script_ = nullptr;
};
