/*
 * Implements a list row: a name stored through nameCharge_ with
 * StringRenderContext::BytesPerCharacter, an optional data object held as a Core::LiveRef, and a
 * string render context that ListBox fills when it draws the row. Items come from C++, from a
 * script through ListItem.new(name, data), or from the registered factory when a saved game loads.
 * Save writes the name through nameCharge_ and then the data object as Control::KeptOrNone gives
 * it, and Load reads them back in that order. The script methods get and set the name and data.
 */
#include "Gui_ListItem.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Engine_StringRenderContext.h"
#include "Gui_Control.h"
#include "Gui_ScriptArguments.h"
#include "Lua_ScriptHandles.h"

namespace GUI {

namespace {

Core::Object* NewListItem() { return new ListItem(); }
const Core::ClassRegistration registration("GUI::ListItem", &NewListItem);

} // namespace

// The render context is created before the name is stored.
ListItem::ListItem(const Core::String& name, Core::Object* data)
    : textContext_(CORE_NEW Engine::StringRenderContext())
{
    SetName(name);
    SetData(data);
}

ListItem::ListItem(lua_State* L) : textContext_(CORE_NEW Engine::StringRenderContext())
{
    const int count = lua_gettop(L);
    // Both arguments are optional. A missing name leaves the name unset, and missing data leaves
    // it null.
    if (count >= 1)
        CallWithString(L, *this, &ListItem::SetName);
    if (count >= 2)
        SetData(Script::ToCoreObject(L, 2));
}

ListItem::~ListItem() = default;

const char* ListItem::GetClassName() const { return "GUI::ListItem"; }
int ListItem::GetSize() const { return static_cast<int>(sizeof(ListItem)); }

void ListItem::SetName(const Core::String& name)
{
    // Every name change goes through nameCharge_.Keep, including loads and script calls.
    name_ = nameCharge_.Keep(name, Engine::StringRenderContext::BytesPerCharacter);
}

Core::Object* ListItem::GetData() const { return data_.Get(); }

void ListItem::SetData(Core::Object* data) { data_ = Core::LiveRef<>(data); }

Engine::StringRenderContext& ListItem::GetTextContext() const
{
    return *textContext_.GetAs<Engine::StringRenderContext>();
}

void ListItem::Save(Core::File* file)
{
    nameCharge_.Write(*file, name_);
    // The data is written only as KeptOrNone returns it.
    file->WriteObject(Control::KeptOrNone(GetData()));
}

void ListItem::Load(Core::File* file)
{
    nameCharge_.Read(*file, name_, Engine::StringRenderContext::BytesPerCharacter);
    // Only an object that something else of the saved game keeps stays
    // (see HUD::Load).
    SetData(file->ReadObject());
}

// --- Script class ----------------------------------------------------------------------

const char* const ListItem::ScriptClassName = "ListItem";

const Script::MethodEntry<ListItem> ListItem::ScriptMethods[] = {
    {"GetName", &ListItem::ScriptGetName},
    {"SetName", &ListItem::ScriptSetName},
    {"GetData", &ListItem::ScriptGetData},
    {"SetData", &ListItem::ScriptSetData},
    {nullptr, nullptr},
};

int ListItem::PushToScript(lua_State* L) { return Core::PushScriptHandle(L, this, ScriptClassName); }

int ListItem::ScriptGetName(lua_State* L)
{
    // Pushing with the length keeps any zero bytes in the name.
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int ListItem::ScriptSetName(lua_State* L) { return CallWithString(L, *this, &ListItem::SetName); }

int ListItem::ScriptGetData(lua_State* L)
{
    Core::Object* data = GetData();
    // Without data the script gets no value.
    return data != nullptr ? data->PushToScript(L) : 0;
}

int ListItem::ScriptSetData(lua_State* L)
{
    // With no argument the data stays as it is.
    if (lua_gettop(L) >= 1)
        SetData(Script::ToCoreObject(L, 1));
    return 0;
}

} // namespace GUI
