/*
 * Gives a particle system the start point and heading of each new particle by asking a behaviour
 * script, and gives the emitter the script life of a game object. AttachScript creates the script,
 * binds "self" and runs "Constructor"; only after that do GetPositionAndDirection and Update call
 * into Lua. Create copies the fields and then CloneScript builds the copy's own script from the
 * source's chunk. Save and Load write and read the same four header fields in the same order; the
 * managed objects' bodies and the script's Save or Load event follow only when the script exists
 * and is not waiting.
 */
#include "Zorvel_ParticleEmitter.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Lua_Script.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptFileNames.h"
#include "Lua_ScriptValues.h"
#include "PAL_Paths.h"
#include "Zorvel_ScriptEvents.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

Core::Object* NewParticleEmitter()
{
    return new ParticleEmitter();
}

// Registers the factory under this name, and GetClassName returns the same stored name, so saved
// objects and class lookups agree.
const Core::ClassRegistration registration("Zorvel::ParticleEmitter", &NewParticleEmitter);

// A null script gives a null thread, and every caller below checks for that before touching Lua.
lua_State* ThreadOf(LuaScript* script)
{
    return script != nullptr ? script->GetThread() : nullptr;
}

// What the script's "GetPositionAndDirection" answered.
struct ScriptedEmission {
    float dt;
    Math::Point2D position;
    Math::Vector2D direction;
};

// Runs protected on the script's thread: the call and the reading of both
// results, so that an error in either, a missing function included, leaves
// nothing written. A wait inside the function cannot suspend the thread
// here: it fails as a yield across the C call.
int CallGetPositionAndDirection(lua_State* L)
{
    // Argument 1 is the light userdata that lua_cpcall passes. It is cleared at once so the
    // function and dt sit at indexes 1 and 2 and its two results land at 1 and 2.
    auto* emission = static_cast<ScriptedEmission*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_getfield(L, LUA_GLOBALSINDEX, "GetPositionAndDirection");
    lua_pushnumber(L, emission->dt);
    // If the global is nil or raises an error, the call unwinds to lua_cpcall, so the two
    // assignments below never run.
    lua_call(L, 1, 2);
    emission->position = Script::ToPoint2D(L, 1);
    emission->direction = Script::ToVector2D(L, 2);
    return 0;
}

} // namespace

const char* const ParticleEmitter::ScriptClassName = "ParticleEmitter";

ParticleEmitter::ParticleEmitter() = default;

ParticleEmitter::ParticleEmitter(lua_State*) {}

// scriptSource_ takes the source's live script, not the source's scriptSource_, so CloneScript
// loads the chunk that script runs. script_ and the managed objects stay empty here.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Core::Object(other), scriptStarted_(other.scriptStarted_), scriptSource_(other.script_),
      scriptFile_(other.scriptFile_), scripted_(other.scripted_)
{
}

ParticleEmitter::~ParticleEmitter()
{
    // Only a script this emitter created is destroyed; scriptSource_ is borrowed and is left
    // alone.
    if (script_ != nullptr)
        Script::DestroyScript(script_);
    script_ = nullptr;
}

LuaScript* ParticleEmitter::GetScript()
{
    return script_;
}

int ParticleEmitter::PushHandle(lua_State* L, const char* className)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), className);
}

int ParticleEmitter::PushToScript(lua_State* L)
{
    return PushHandle(L, ScriptClassName);
}

ParticleEmitter* ParticleEmitter::Create() const
{
    auto* copy = new ParticleEmitter(*this);
    // Runs only after the copy is fully built, because it binds the copy as "self" and hands it to
    // the script.
    CloneScript(copy, *this);
    return copy;
}

const char* ParticleEmitter::GetClassName() const
{
    return registration.name;
}

int ParticleEmitter::GetSize() const
{
    return sizeof(ParticleEmitter);
}

void ParticleEmitter::CloneScript(ParticleEmitter* copy, const ParticleEmitter& source)
{
    // scripted_ was copied from the source, so an unscripted source, or a scripted one whose
    // script is gone, yields a copy with no script.
    if (!copy->scripted_ || source.script_ == nullptr)
        return;
    copy->clonedScript_ = true;
    copy->script_ = Script::CreateScript();
    lua_State* thread = ThreadOf(copy->script_);
    if (thread == nullptr)
        return;
    Script::SetGlobalObject(thread, "self", copy);
    copy->script_->LoadScriptFrom(copy->scriptSource_);
    // A null original keeps a null slot with its name, so managed_ and managedNames_ stay index
    // for index.
    for (size_t i = 0; i < source.managed_.size(); ++i) {
        const Core::ObjectPtr& original = source.managed_[i];
        Core::Object* managedCopy = original ? original->Create() : nullptr;
        copy->managedNames_.push_back(source.managedNames_[i]);
        copy->managed_.emplace_back(managedCopy);
        if (managedCopy != nullptr)
            Script::SetGlobalObject(thread, source.managedNames_[i].c_str(), managedCopy);
    }
    Script::CallEventWithObject(thread, OnCloneEvent, const_cast<ParticleEmitter*>(&source));
}

// ---- Emission ------------------------------------------------------------------

void ParticleEmitter::GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction)
{
    lua_State* thread = ThreadOf(script_);
    // Six slots cover the userdata, the function, dt and the two results. Without them nothing is
    // asked and position and direction keep what the caller passed in.
    if (!scripted_ || thread == nullptr || !lua_checkstack(thread, 6))
        return;
    const int height = lua_gettop(thread);
    // Seeded with the caller's values, but those are copied back only when the protected call
    // succeeds.
    ScriptedEmission emission{dt, position, direction};
    if (lua_cpcall(thread, &CallGetPositionAndDirection, &emission) == 0) {
        position = emission.position;
        direction = emission.direction;
    }
    // Puts the thread back to its earlier height whether the call succeeded or failed, so no
    // results or error message are left on it.
    lua_settop(thread, height);
}

void ParticleEmitter::Update(float dt)
{
    if (scripted_)
        Script::CallEventWithNumber(ThreadOf(script_), UpdateEvent, dt);
}

// ---- Behaviour script and managed objects -----------------------------------

bool ParticleEmitter::ScriptIsIdle() const
{
    // False without a script, and also while the script waits, which is how Save and Load skip the
    // parts only a running script can handle.
    return script_ != nullptr && !script_->IsWaiting();
}

void ParticleEmitter::CallScriptFunction(const Script::EventName& event)
{
    Script::CallEvent(ThreadOf(script_), event);
}

void ParticleEmitter::AttachScript()
{
    // A second call reuses the existing script and runs the file into it again.
    if (script_ == nullptr)
        script_ = Script::CreateScript();
    lua_State* thread = ThreadOf(script_);
    if (thread == nullptr)
        return;
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", scriptFile_.c_str());
    // A live script already loaded from this path lends its compiled chunk; otherwise the file is
    // run from disk below.
    scriptSource_ = Script::FindScript(path);
    Script::SetGlobalObject(thread, "self", this);
    if (scriptSource_ != nullptr)
        script_->LoadScriptFrom(scriptSource_);
    else
        script_->RunScriptFile(path.c_str());
    // "Constructor" runs only after "self" is bound and the chunk is loaded, so it can use both.
    CallScriptFunction(ConstructorEvent);
    scripted_ = true;
    scriptStarted_ = true;
}

bool ParticleEmitter::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // An emitter holding a reference to itself would never go.
    if (object == static_cast<Core::Object*>(this))
        return false;
    // No duplicate check: adding the same object twice appends it twice, each entry with its own
    // name.
    managed_.emplace_back(object);
    managedNames_.push_back(name);
    return true;
}

// ---- Saved-game body ----------------------------------------------------------

void ParticleEmitter::Save(Core::File* file)
{
    Core::File& out = *file;
    Core::File::WriteByte(out, scripted_);
    Core::File::WriteString(out, scriptFile_);
    Core::File::WriteByte(out, clonedScript_);
    Core::File::WriteByte(out, scriptStarted_);
    // The four header fields are always written, so Load can always read them back, whatever
    // follows.
    if (!scripted_ || !ScriptIsIdle())
        return;
    // Null slots write nothing, and Load skips the same slots, so the bodies stay in step.
    for (const Core::ObjectPtr& object : managed_) {
        if (object)
            object->Save(file);
    }
    CallScriptFunction(SaveEvent);
}

void ParticleEmitter::Load(Core::File* file)
{
    Core::File& in = *file;
    Core::File::ReadByte(in, scripted_);
    Core::File::ReadString(in, scriptFile_);
    Core::File::ReadByte(in, clonedScript_);
    Core::File::ReadByte(in, scriptStarted_);
    // The borrowed chunk of an earlier script is dropped, so AttachScript looks it up again for
    // the loaded path.
    scriptSource_ = nullptr;
    if (!scripted_ || scriptFile_.empty() || !scriptStarted_)
        return;
    // The name is the file's word: a script it names outside the scripts
    // folder is not run, and the emitter stays without one.
    if (!Script::IsStoredScriptFileName(scriptFile_))
        return;
    AttachScript();
    // The managed objects present after AttachScript read their bodies in slot order, the order
    // Save wrote them, and only when the script is idle, as Save required.
    if (!ScriptIsIdle())
        return;
    for (const Core::ObjectPtr& object : managed_) {
        if (object)
            object->Load(file);
    }
    CallScriptFunction(LoadEvent);
}

} // namespace Zorvel
