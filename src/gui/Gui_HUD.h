#pragma once

class LuaScript;
struct lua_State;

namespace Core {
class File;
}

namespace GUI {

/// The root of the GUI, which holds the forms and routes input to them. So
/// far it holds no forms: it offers the process-wide access through which
/// scripts reach it and the per-frame calls of the Game, which have nothing
/// to do yet. Like the other scriptable classes it declares GetScript and
/// PushToScript first.
class HUD {
public:
    /// Records this HUD as the instance.
    HUD();

    /// Clears the instance when it is this HUD.
    virtual ~HUD();

    /// No script is attached to the HUD: always null.
    virtual LuaScript* GetScript();

    /// Pushes a handle to the HUD with the metatable "HUD"; returns 1.
    virtual int PushToScript(lua_State* L);

    /// The HUD, recorded when the Game builds it; null before it exists.
    static HUD* Instance();

    /// Empties the HUD (every level switch and load).
    void Clear();

    /// Routes this frame's input to the forms.
    void Update(float dt);

    /// The screen-space pass of forms, cursor and screen text.
    void RenderScreenPass();

    /// The HUD's part of a saved game. A HUD without forms has nothing to
    /// write.
    void Save(Core::File& file);
    /// Reads what Save wrote; true when it read whole.
    bool Load(Core::File& file);

private:
    static HUD* instance_;
};

} // namespace GUI
