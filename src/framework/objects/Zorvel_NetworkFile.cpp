#include "Zorvel_NetworkFile.h"

#include "Core_ClassRegistry.h"
#include "Core_String.h"
#include "Zorvel_GameObject.h"

namespace Zorvel {

namespace {

// Runs call with file as the object's network file, as the object's script
// helpers expect while a network save or load runs.
template <class Call>
void WithNetworkFile(GameObject& object, Core::File* file, Call call)
{
    Core::File* previous = object.NetworkFile();
    object.SetNetworkFile(file);
    call();
    object.SetNetworkFile(previous);
}

} // namespace

void NetworkFile::WriteObject(GameObject* object)
{
    if (!object) {
        WriteByte(*this, uint8_t{0});
        return;
    }
    WriteByte(*this, uint8_t{1});
    WriteString(*this, Core::String(object->GetClassName()));
    WithNetworkFile(*object, this, [&] { object->NetworkSave(this); });
}

Core::Object* NetworkFile::ReadObject()
{
    uint8_t present = 0;
    ReadByte(*this, present);
    if (present == 0)
        return nullptr;
    Core::String className;
    ReadString(*this, className);
    if (HasReadFailed() || className.empty())
        return nullptr;
    Core::Object* created = Core::CreateObject(className.c_str());
    if (!created)
        return nullptr;
    // Only game objects have a network form; a peer naming any other
    // registered class gets nothing made.
    GameObject* object = dynamic_cast<GameObject*>(created);
    if (!object) {
        delete created;
        MarkReadFailed();
        return nullptr;
    }
    WithNetworkFile(*object, this, [&] { object->NetworkLoad(this); });
    if (HasReadFailed()) {
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace Zorvel
