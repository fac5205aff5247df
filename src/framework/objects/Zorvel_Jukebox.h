#pragma once
#include "Core_Object.h"

struct lua_State;

namespace Zorvel {

/// A level's background music. So far it plays nothing: it counts its
/// updates and remembers whether it was stopped, so that the level's use of
/// it can be followed.
class JukeBox : public Core::Object {
public:
    JukeBox() = default;
    /// The script constructor "JukeBox.new" (it takes no arguments).
    explicit JukeBox(lua_State*) {}
    ~JukeBox() override;

    /// Pushes a handle with the metatable "JukeBox"; returns 1.
    int PushToScript(lua_State* L) override;
    /// "Zorvel::JukeBox".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Stops the music with a fade-out.
    void StopWithFade() { stopped_ = true; }
    /// The per-frame music update.
    void Update(float dt);

    /// The script class "JukeBox"; its methods come with the music player.
    static const char* const ScriptClassName;

    /// True once StopWithFade has run.
    bool IsStopped() const { return stopped_; }
    /// Number of updates since construction.
    int UpdateCount() const { return updateCount_; }

private:
    bool stopped_ = false;
    int updateCount_ = 0;
};

} // namespace Zorvel
