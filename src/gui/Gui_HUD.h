#pragma once

class LuaScript;
struct lua_State;

namespace GUI {

/// The root of the GUI, which holds the forms and routes input to them. So
/// far it offers only the process-wide access through which scripts reach
/// it. Like the other scriptable classes it declares GetScript and
/// PushToScript first.
class HUD {
public:
    virtual ~HUD() = default;

    /// No script is attached to the HUD: always null.
    virtual LuaScript* GetScript();

    /// Pushes a handle to the HUD with the metatable "HUD"; returns 1.
    virtual int PushToScript(lua_State* L);

    /// The HUD, recorded when the Game builds it; null before it exists.
    static HUD* Instance();

private:
    static HUD* instance_;
};

} // namespace GUI
