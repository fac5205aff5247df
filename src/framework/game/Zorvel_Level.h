#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

class LuaScript;
struct lua_State;

namespace Script {
struct EventName;
}

namespace Zorvel {

class GameObject;
class JukeBox;
class Layer;
class Sprite;
class Viewport;

/// The unit of play that the Game runs: one level is current at a time. It
/// forwards the Game's per-frame passes to its layers and viewports, holds
/// the clear colour and clear flag the Game's frame uses, a name, the
/// objects its script hands it and an optional behaviour script with the
/// events "Constructor", "OnStart", "OnEnd" and "Update". The game's screens
/// derive from it and override OnStart, OnEnd and Update.
class Level : public Core::Object {
public:
    /// An empty level: no layers, no viewports, opaque black, no clearing.
    Level();

    /// The script constructor "Level.new": reads no argument.
    explicit Level(lua_State* L);

    /// Releases the level when Release has not run yet.
    ~Level() override;

    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    /// The level's behaviour script; null when none is attached.
    LuaScript* GetScript() override { return script_; }

    /// Pushes a handle with the metatable "Level"; returns 1.
    int PushToScript(lua_State* L) override;

    /// Writes the layers (and through them every object), the viewports,
    /// the level's fields and, while its script is idle, the managed
    /// objects' data and the script's "Save" event.
    void Save(Core::File* file) override;
    /// Reads what Save wrote: the layers are added afresh, the script is
    /// attached again and, while idle, reads the managed objects back.
    void Load(Core::File* file) override;

    /// "Zorvel::Level".
    const char* GetClassName() const override;

    /// The size of the level object.
    int GetSize() const override;

    /// Calls the script's "OnStart" while the script is idle.
    virtual void OnStart();

    /// Calls the script's "OnEnd" while the script is idle.
    virtual void OnEnd();

    /// Calls the script's "Update" with dt while the script is idle.
    virtual void Update(float dt);

    /// Every object of every layer gets its OnEnd.
    void EndObjects();

    /// Tears the level down once: layers and viewports dropped, every child
    /// of the Game's scene graph removed, the script destroyed, the managed
    /// objects deleted.
    void Release();

    /// Whether Release has run.
    bool IsReleased() const { return released_; }

    void SetName(const Core::String& name) { name_ = name; }
    const Core::String& Name() const { return name_; }

    /// The background music (a new reference; the old one is dropped), or
    /// null for none.
    void SetJukeBox(JukeBox* jukeBox);
    JukeBox* GetJukeBox() const;

    void SetClearBackBuffer(bool clear) { clearBackBuffer_ = clear; }
    bool ClearBackBuffer() const { return clearBackBuffer_; }

    void SetClearColor(const Math::Color& color) { clearColor_ = color; }
    const Math::Color& ClearColor() const { return clearColor_; }

    /// Gives layer the index of the current layer count, appends it and hangs
    /// its group under the Game's scene graph.
    void AddLayer(Layer* layer);
    uint32_t LayerCount() const { return static_cast<uint32_t>(layers_.size()); }
    /// The layer at index; null when index is not below the count.
    Layer* LayerAt(uint32_t index) const;
    /// The first layer with exactly that name; null when none.
    Layer* LayerByName(const Core::String& name) const;

    /// Empties list, then appends every attached object of every layer:
    /// layers in order, objects in ascending id.
    void CollectGameObjects(std::vector<GameObject*>& list) const;
    /// Empties list, then appends, layer by layer, the objects indexed under
    /// name.
    void CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list) const;

    /// Appends viewport; null or a viewport already held is ignored.
    void AddViewport(Viewport* viewport);
    /// Removes viewport when held; null is ignored.
    void RemoveViewport(Viewport* viewport);
    uint32_t ViewportCount() const { return static_cast<uint32_t>(viewports_.size()); }
    /// The viewport at index; null when index is not below the count.
    Viewport* ViewportAt(uint32_t index) const;
    /// The first viewport with exactly that name; null when none.
    Viewport* ViewportByName(const Core::String& name) const;
    /// Whether a viewport that is drawn (it has a camera) and so cleared
    /// covers the whole window of that size.
    bool ViewportsCoverWindow(int32_t width, int32_t height) const;

    /// Hands the level an object it holds by a counted reference until
    /// Release: it lives on while a layer or another owner still holds it.
    /// False, and nothing handed over, for the level itself.
    bool AddManagedObject(Core::Object* object);

    /// Sets the file name of the script below "\Resources\Scripts\"; the
    /// script does not run yet.
    void SetScriptFile(const Core::String& file) { scriptFile_ = file; }
    const Core::String& ScriptFile() const { return scriptFile_; }

    /// Creates the script when there is none, sets its global "self" to
    /// this level, runs the script file and calls "Constructor".
    void AttachScript();

    /// Pass 1: the level's Update, then every layer's pass 1.
    void UpdateLayers(float dt);

    /// Pass 2: every layer's first object hook pass.
    void RunFirstHookPass(float dt);

    /// Pass 3: every layer's second object hook pass.
    void RunSecondHookPass(float dt);

    /// Pass 4: every object's scene transform rebuilt.
    void UpdateTransforms();

    /// Every viewport in order, through its camera, into the render queue.
    void Render(float dt);

    /// The script class "Level" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Level> ScriptMethods[];

    int ObjectFunction(lua_State* L);
    int AddManagedObjectMethod(lua_State* L);
    int SetNameMethod(lua_State* L);
    int GetNameMethod(lua_State* L);
    int AddLayerMethod(lua_State* L);
    int GetLayersCountMethod(lua_State* L);
    int GetLayerMethod(lua_State* L);
    int AddViewportMethod(lua_State* L);
    int RemoveViewportMethod(lua_State* L);
    int GetViewportsCountMethod(lua_State* L);
    int GetViewportMethod(lua_State* L);
    int CreateJukeBoxMethod(lua_State* L);
    int GetJukeBoxMethod(lua_State* L);
    int SetClearBackBufferMethod(lua_State* L);
    int GetClearBackBufferMethod(lua_State* L);
    int SetClearColorMethod(lua_State* L);
    int GetClearColorMethod(lua_State* L);
    int GetGameObjectsMethod(lua_State* L);
    int GetGameObjectsByNameMethod(lua_State* L);
    int SetScriptMethod(lua_State* L);
    int RunScriptMethod(lua_State* L);

private:
    // True when the level has a script that is not waiting.
    bool ScriptIsIdle() const;
    // Every sprite of every layer, layers in order, objects in ascending id:
    // the order of the sprites' collision links in the saved level.
    std::vector<Sprite*> Sprites() const;

    // Puts the sound listener at the active listener camera, when there is one.
    void PlaceSoundListener();

    // Calls the script's event, with the time step as its argument when dt
    // is not null, while the script is idle; errors are ignored.
    void CallEvent(const Script::EventName& event, const float* dt);

    LuaScript* script_ = nullptr;
    // Counted: a managed object goes when its last holder lets it go.
    std::vector<Core::ObjectPtr> managedObjects_;
    Core::String scriptFile_;
    std::vector<Core::ObjectPtr> layers_;
    std::vector<Core::ObjectPtr> viewports_;
    Core::ObjectPtr jukeBox_;
    Math::Color clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Core::String name_;
    bool released_ = false;
    bool clearBackBuffer_ = false;
};

} // namespace Zorvel
