#include "Lua_MadeObjects.h"

#include "Core_ObjectPtr.h"
#include "Core_ScriptHandle.h"

#include <algorithm>
#include <vector>

namespace Script {

namespace {

// The noted objects, each by the handle it had when noted. Entries whose
// object has gone or has been taken are dropped whenever the list doubles,
// so that a script that makes and places objects all level long keeps it
// short.
struct Notes {
    std::vector<Core::ScriptHandle> handles;
    size_t pruneAt = 1024;
};

// Never destroyed: objects may still be made or deleted during exit-time
// teardown.
Notes& GetNotes()
{
    static Notes* notes = new Notes();
    return *notes;
}

// The object of a noted handle while it is alive and no holder has taken
// it; null otherwise. A taken object is never unplaced again: the holder
// that lets go of it last deletes it.
Core::Object* Unplaced(const Core::ScriptHandle& handle)
{
    auto* object = static_cast<Core::Object*>(Core::HandleObject(handle));
    return object != nullptr && object->GetReferenceCount() == 0 ? object : nullptr;
}

void Prune(Notes& notes)
{
    std::vector<Core::ScriptHandle>& handles = notes.handles;
    handles.erase(std::remove_if(handles.begin(), handles.end(),
                                 [](const Core::ScriptHandle& handle) { return Unplaced(handle) == nullptr; }),
                  handles.end());
    notes.pruneAt = std::max<size_t>(1024, 2 * handles.size());
}

} // namespace

void MadeObjects::Note(Core::Object* object)
{
    if (object == nullptr)
        return;
    Notes& notes = GetNotes();
    if (notes.handles.size() >= notes.pruneAt)
        Prune(notes);
    notes.handles.push_back(Core::MakeScriptHandle(object));
}

size_t MadeObjects::DeleteUnplaced()
{
    std::vector<Core::ScriptHandle> handles;
    handles.swap(GetNotes().handles);
    size_t deleted = 0;
    for (const Core::ScriptHandle& handle : handles) {
        // Deleting one may delete others (their handles then read as gone)
        // or let a holder take one.
        if (Core::Object* object = Unplaced(handle)) {
            Core::ObjectPtr last(object);
            last.Reset();
            ++deleted;
        }
    }
    return deleted;
}

size_t MadeObjects::Count() { return GetNotes().handles.size(); }

} // namespace Script
