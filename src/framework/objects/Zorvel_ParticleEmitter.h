#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

#include <vector>

class LuaScript;
struct lua_State;

namespace Core {
class File;
}

namespace Script {
struct EventName;
}

namespace Zorvel {

/// Tells a particle system where each new particle starts and which way it
/// leaves. This base kind asks its behaviour script ("GetPositionAndDirection")
/// once it runs one; the six geometric kinds derive from it. An emitter can
/// carry a script and managed objects like a game object, has no layer and
/// no tick of its own, and may be shared by several systems.
class ParticleEmitter : public Core::Object {
public:
    /// No script, no managed objects, every flag false.
    ParticleEmitter();
    /// The constructor behind the script class's "new": reads no argument.
    explicit ParticleEmitter(lua_State* L);
    /// Copies the script file and flags; no script and no managed objects
    /// (Create gives the copy its script).
    ParticleEmitter(const ParticleEmitter& other);
    /// Destroys the script and lets go of the managed objects.
    ~ParticleEmitter() override;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    /// The script class name: "ParticleEmitter".
    static const char* const ScriptClassName;
    /// The script methods, in their fixed order.
    static const Script::MethodEntry<ParticleEmitter> ScriptMethods[];

    // ---- Core::Object ----------------------------------------------------
    LuaScript* GetScript() override;
    /// Pushes a handle with the metatable "ParticleEmitter".
    int PushToScript(lua_State* L) override;
    /// A copy that runs the source's script chunk when the source is
    /// scripted and has a script.
    ParticleEmitter* Create() const override;
    /// The script part: scripted, script file, cloned script, script
    /// started, then (with a live idle script) the managed objects' bodies
    /// and the script's "Save".
    void Save(Core::File* file) override;
    /// Reads the script part and re-attaches a started script.
    void Load(Core::File* file) override;
    /// "Zorvel::ParticleEmitter".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Writes the start position and direction of a new particle. This kind
    /// asks its script and writes nothing without one.
    virtual void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction);
    /// Calls the script's "Update" with dt while scripted.
    virtual void Update(float dt);

    // ---- Behaviour script and managed objects ------------------------------
    /// Creates the script if needed, binds "self", runs the script file (or
    /// the compiled chunk of a live script of the same path), then
    /// "Constructor"; scripted and started from then on.
    void AttachScript();
    void ChangeScriptFile(const Core::String& file) { scriptFile_ = file; }
    const Core::String& ScriptFile() const { return scriptFile_; }
    bool IsScripted() const { return scripted_; }
    bool IsScriptStarted() const { return scriptStarted_; }
    bool IsClonedScript() const { return clonedScript_; }
    /// Appends an object known to the script under name, held by a counted
    /// reference until the emitter goes: it lives on while another owner
    /// still holds it. False, and nothing appended, for the emitter itself.
    bool AddManagedObject(Core::Object* object, const Core::String& name);
    size_t ManagedObjectCount() const { return managed_.size(); }
    Core::Object* ManagedObjectAt(size_t index) const { return managed_[index].Get(); }

    // ---- Script methods (the object is already removed from the stack) -----
    int ScriptObjectFunction(lua_State* L);
    int ScriptGetPositionAndDirection(lua_State* L);
    int ScriptClone(lua_State* L);
    int ScriptSetScript(lua_State* L);
    int ScriptRunScript(lua_State* L);
    int ScriptAddManagedObject(lua_State* L);

protected:
    /// The second half of a clone, once copy is fully built: a scripted
    /// copy of a source with a script gets its own script running the
    /// source's chunk, copies of the managed objects as globals, and
    /// "OnClone" with the source.
    static void CloneScript(ParticleEmitter* copy, const ParticleEmitter& source);
    /// Pushes a handle of this emitter with the metatable className.
    int PushHandle(lua_State* L, const char* className);

private:
    /// Calls the event's global of the script with no arguments, errors
    /// ignored.
    void CallScriptFunction(const Script::EventName& event);
    bool ScriptIsIdle() const;

    // Counted: a managed object goes when its last holder lets it go.
    std::vector<Core::ObjectPtr> managed_;
    std::vector<Core::String> managedNames_;
    bool clonedScript_ = false;
    bool scriptStarted_ = false;
    LuaScript* scriptSource_ = nullptr;
    LuaScript* script_ = nullptr;
    Core::String scriptFile_;
    bool scripted_ = false;
};

} // namespace Zorvel
