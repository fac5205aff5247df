/*
 * Runs a level: it holds its layers, viewports, background music, managed objects and an optional
 * Lua behaviour script, and forwards the Game's per-frame passes to them (UpdateLayers, the two
 * hook passes, UpdateTransforms, then Render). Script events fire only while the script exists and
 * is not waiting. Save and Load write and read the same fields in the same order, then restore
 * sprite collision links and, with an idle script, the managed objects and the script's save or
 * load event. Release tears everything down once and also runs from the destructor; the class
 * registry can create a Level by its registered name.
 */
#include "Zorvel_Level.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Lua_Script.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptFileNames.h"
#include "PAL_Paths.h"
#include "Sound_Engine.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Layer.h"
#include "Zorvel_ScriptEvents.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_Viewport.h"

namespace Zorvel {

namespace {

Core::Object* NewLevel() { return CORE_NEW Level(); }

// GetClassName returns this registered name.
const Core::ClassRegistration g_levelRegistration("Zorvel::Level", &NewLevel);

} // namespace

Level::Level() = default;

Level::Level(lua_State*) {}

Level::~Level()
{
    // Does nothing if Release has already run, because of the released_ guard.
    Release();
}

int Level::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, "Level");
}

const char* Level::GetClassName() const
{
    return g_levelRegistration.name;
}

int Level::GetSize() const
{
    return sizeof(Level);
}

void Level::CallEvent(const Script::EventName& event, const float* dt)
{
    // A skipped event is not queued; it is simply lost for that call.
    if (script_ == nullptr || script_->IsWaiting())
        return;
    if (dt != nullptr)
        Script::CallEventWithNumber(script_->GetThread(), event, *dt);
    else
        Script::CallEvent(script_->GetThread(), event);
}

void Level::OnStart()
{
    CallEvent(OnStartEvent, nullptr);
}

void Level::OnEnd()
{
    CallEvent(OnEndEvent, nullptr);
}

void Level::Update(float dt)
{
    CallEvent(UpdateEvent, &dt);
}

void Level::EndObjects()
{
    for (const Core::ObjectPtr& layer : layers_)
        layer.GetAs<Layer>()->EndObjects();
}

void Level::AddLayer(Layer* layer)
{
    if (layer == nullptr)
        return;
    // The index is set before the append, so it equals the layer's position: the third layer added
    // gets 2.
    layer->SetIndex(static_cast<int32_t>(layers_.size()));
    layers_.emplace_back(layer);
    Game* game = Game::Instance();
    // Without a Game or scene graph, the layer is listed but its group is drawn nowhere.
    if (game != nullptr && game->SceneGraph() != nullptr)
        game->SceneGraph()->AddChild(Core::ObjectPtr(layer->Group()));
}

Layer* Level::LayerAt(uint32_t index) const
{
    return index < layers_.size() ? layers_[index].GetAs<Layer>() : nullptr;
}

Layer* Level::LayerByName(const Core::String& name) const
{
    for (const Core::ObjectPtr& held : layers_)
        if (held.GetAs<Layer>()->Name() == name)
            return held.GetAs<Layer>();
    return nullptr;
}

void Level::CollectGameObjects(std::vector<GameObject*>& list) const
{
    list.clear();
    std::vector<GameObject*> objects;
    // Results are appended layer by layer in the order the layers were added.
    for (const Core::ObjectPtr& layer : layers_) {
        layer.GetAs<Layer>()->CollectGameObjects(objects);
        list.insert(list.end(), objects.begin(), objects.end());
    }
}

void Level::CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list) const
{
    list.clear();
    std::vector<GameObject*> objects;
    for (const Core::ObjectPtr& layer : layers_) {
        layer.GetAs<Layer>()->CollectGameObjectsByName(name, objects);
        list.insert(list.end(), objects.begin(), objects.end());
    }
}

void Level::AddViewport(Viewport* viewport)
{
    if (viewport == nullptr)
        return;
    // Duplicates are detected by pointer identity.
    for (const Core::ObjectPtr& held : viewports_)
        if (held.Get() == viewport)
            return;
    viewports_.emplace_back(viewport);
}

void Level::RemoveViewport(Viewport* viewport)
{
    // Erases the first match only. AddViewport refuses duplicates, so there is at most one match.
    for (auto it = viewports_.begin(); it != viewports_.end(); ++it)
        if (it->Get() == viewport) {
            viewports_.erase(it);
            return;
        }
}

Viewport* Level::ViewportAt(uint32_t index) const
{
    return index < viewports_.size() ? viewports_[index].GetAs<Viewport>() : nullptr;
}

Viewport* Level::ViewportByName(const Core::String& name) const
{
    for (const Core::ObjectPtr& held : viewports_)
        if (held.GetAs<Viewport>()->GetName() == name)
            return held.GetAs<Viewport>();
    return nullptr;
}

bool Level::ViewportsCoverWindow(int32_t width, int32_t height) const
{
    for (const Core::ObjectPtr& held : viewports_) {
        const Viewport* viewport = held.GetAs<Viewport>();
        // Computed in 64 bits so that X+Width cannot overflow. Example: X -10, width 1300, window
        // 1280 gives right 1290, which is at least 1280.
        const int64_t right = static_cast<int64_t>(viewport->X()) + viewport->Width();
        const int64_t top = static_cast<int64_t>(viewport->Y()) + viewport->Height();
        // A single viewport must cover the window by itself; two viewports that each cover half do
        // not count.
        if (viewport->IsDrawn() && viewport->X() <= 0 && viewport->Y() <= 0 && right >= width && top >= height)
            return true;
    }
    return false;
}

bool Level::AddManagedObject(Core::Object* object)
{
    // A level holding a reference to itself would never go.
    if (object == static_cast<Core::Object*>(this))
        return false;
    managedObjects_.emplace_back(object);
    return true;
}

void Level::AttachScript()
{
    // The script is created once and reused by any later attach.
    if (script_ == nullptr)
        script_ = Script::CreateScript();
    if (script_ == nullptr || script_->GetThread() == nullptr)
        return;
    Script::SetGlobalObject(script_->GetThread(), "self", this);
    // The stored file name is joined to the scripts resource folder.
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", scriptFile_.c_str());
    script_->RunScriptFile(path.c_str());
    // The constructor runs whether or not the script now waits.
    Script::CallEvent(script_->GetThread(), ConstructorEvent);
}

void Level::Release()
{
    if (released_)
        return;
    // Each layer is released before the list drops its references.
    for (const Core::ObjectPtr& layer : layers_)
        layer.GetAs<Layer>()->Release();
    layers_.clear();
    viewports_.clear();
    if (JukeBox* jukeBox = GetJukeBox()) {
        // The music fades out before the level drops its reference to it.
        jukeBox->StopWithFade();
        jukeBox_ = nullptr;
    }
    Game* game = Game::Instance();
    if (game != nullptr && game->SceneGraph() != nullptr)
        game->SceneGraph()->RemoveAllChildren();
    if (script_ != nullptr) {
        Script::DestroyScript(script_);
        script_ = nullptr;
    }
    // The managed objects are let go of last, once the level is released
    // whole: one of them may hold the last reference to the level.
    std::vector<Core::ObjectPtr> managed;
    // The references move into a local vector and are dropped when it goes out of scope after
    // released_ is set. If that drop destroys the level, the destructor's Release then sees
    // released_ and returns.
    managed.swap(managedObjects_);
    released_ = true;
}

void Level::UpdateLayers(float dt)
{
    Update(dt);
    // Indexed walk: an update may add a layer to the level.
    for (size_t i = 0; i < layers_.size(); ++i) {
        // The local copy keeps the layer alive through its update, even if the vector grows
        // meanwhile.
        const Core::ObjectPtr layer = layers_[i];
        layer.GetAs<Layer>()->UpdateObjects(dt);
    }
    // Runs after the objects update, so the listener follows the camera's new position.
    PlaceSoundListener();
    if (JukeBox* jukeBox = GetJukeBox())
        jukeBox->Update(dt);
}

void Level::SetJukeBox(JukeBox* jukeBox)
{
    jukeBox_ = jukeBox;
}

JukeBox* Level::GetJukeBox() const
{
    return jukeBox_.GetAs<JukeBox>();
}

void Level::PlaceSoundListener()
{
    Camera* camera = Camera::ActiveListener();
    Game* game = Game::Instance();
    if (camera == nullptr || game == nullptr || game->SoundEngine() == nullptr)
        return;
    // The depth is the z order of the camera's layer; 0 for a camera that
    // belongs to no layer.
    const float z = game->ListenerDepth();
    const Math::Point2D& position = camera->Position();
    // The listener takes the camera's x and y, with the layer depth as its z.
    game->SoundEngine()->SetListenerPosition(Math::Vector3(position.x, position.y, z));
}

void Level::RunFirstHookPass(float dt)
{
    for (size_t i = 0; i < layers_.size(); ++i) {
        const Core::ObjectPtr layer = layers_[i];
        layer.GetAs<Layer>()->RunFirstHookPass(dt);
    }
}

void Level::RunSecondHookPass(float dt)
{
    for (size_t i = 0; i < layers_.size(); ++i) {
        const Core::ObjectPtr layer = layers_[i];
        layer.GetAs<Layer>()->RunSecondHookPass(dt);
    }
}

void Level::UpdateTransforms()
{
    for (size_t i = 0; i < layers_.size(); ++i) {
        const Core::ObjectPtr layer = layers_[i];
        layer.GetAs<Layer>()->UpdateTransforms();
    }
}

// ---- Saved games -------------------------------------------------------------

namespace {

void WriteList(Core::File& file, const std::vector<Core::ObjectPtr>& list)
{
    // The count is written as a u32 ahead of the references, matching ReadList.
    Core::File::WriteInt32(file, static_cast<uint32_t>(list.size()));
    for (const Core::ObjectPtr& object : list)
        file.WriteObject(object.Get());
}

// Reads a u32 count and that many references; those that are not a T are
// dropped.
template <class T>
std::vector<Core::ObjectPtr> ReadList(Core::File& file)
{
    std::vector<Core::ObjectPtr> list;
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // A count that CheckCount rejects yields an empty list.
    if (!file.CheckCount(count, 1))
        return list;
    for (uint32_t i = 0; i < count; ++i)
        if (T* object = file.ReadObjectAs<T>())
            list.emplace_back(object);
    return list;
}

} // namespace

std::vector<Sprite*> Level::Sprites() const
{
    std::vector<Sprite*> sprites;
    std::vector<GameObject*> objects;
    for (const Core::ObjectPtr& layer : layers_) {
        layer.GetAs<Layer>()->CollectGameObjects(objects);
        for (GameObject* object : objects)
            if (auto* sprite = dynamic_cast<Sprite*>(object))
                sprites.push_back(sprite);
    }
    return sprites;
}

bool Level::ScriptIsIdle() const
{
    return script_ != nullptr && !script_->IsWaiting();
}

void Level::Save(Core::File* file)
{
    Core::File& out = *file;
    // The order of writes here must match Load's reads exactly.
    WriteList(out, layers_);
    WriteList(out, viewports_);
    Core::File::WriteColor(out, clearColor_);
    Core::File::WriteString(out, name_);
    out.WriteObject(jukeBox_.Get());
    Core::File::WriteByte(out, released_);
    Core::File::WriteByte(out, clearBackBuffer_);
    // An empty name is written when there is no script, so Load attaches none.
    Core::File::WriteString(out, script_ != nullptr ? scriptFile_ : Core::String());
    for (Sprite* sprite : Sprites())
        sprite->SaveCollisionLinks(file);
    // Managed objects and the Save event are written only when the script is idle.
    if (!ScriptIsIdle())
        return;
    for (const Core::ObjectPtr& object : managedObjects_)
        object->Save(file);
    CallEvent(SaveEvent, nullptr);
}

void Level::Load(Core::File* file)
{
    Core::File& in = *file;
    for (const Core::ObjectPtr& layer : ReadList<Layer>(in))
        AddLayer(layer.GetAs<Layer>());
    viewports_ = ReadList<Viewport>(in);
    Core::File::ReadColor(in, clearColor_);
    Core::File::ReadString(in, name_);
    // Null when the saved object is not a JukeBox.
    jukeBox_ = in.ReadObjectAs<JukeBox>();
    Core::File::ReadByte(in, released_);
    Core::File::ReadByte(in, clearBackBuffer_);
    Core::File::ReadString(in, scriptFile_);
    // The sprites come in the same order as in Save, so each collision link goes back to the same
    // sprite.
    for (Sprite* sprite : Sprites())
        sprite->LoadCollisionLinks(file);
    // The name is the file's word: a script it names outside the scripts
    // folder is not run, and the level stays without one.
    if (in.HasReadFailed() || scriptFile_.empty() || !Script::IsStoredScriptFileName(scriptFile_))
        return;
    // Running the script file and its Constructor happens before the managed objects and the Load
    // event are read.
    AttachScript();
    if (!ScriptIsIdle())
        return;
    for (const Core::ObjectPtr& object : managedObjects_)
        object->Load(file);
    CallEvent(LoadEvent, nullptr);
}

void Level::Render(float dt)
{
    Game* game = Game::Instance();
    if (game == nullptr || game->SceneGraph() == nullptr)
        return;
    Engine::SceneGraph* scene = game->SceneGraph();
    const int32_t count = static_cast<int32_t>(viewports_.size());
    // The scene graph gets the viewport count before each viewport is selected by index and
    // rendered.
    scene->SetViewportCount(count);
    for (int32_t i = 0; i < count; ++i) {
        scene->SetViewportIndex(i);
        viewports_[i].GetAs<Viewport>()->Render(dt);
    }
}

} // namespace Zorvel
