#pragma once
#include "Core_MemoryFile.h"

namespace Zorvel {

class GameObject;

/// The in-memory stream in which network payloads are built and read.
/// Objects travel whole: a presence byte, the class name as a string, then
/// the object's network save; there is no per-file identity table. A read
/// past the bytes held marks the file as failed (HasReadFailed) and every
/// later read yields nothing, so a short payload is seen as a failure.
class NetworkFile : public Core::MemoryFile {
public:
    /// An empty file, read position 0.
    NetworkFile() = default;
    /// A file holding a copy of length bytes of data, read from the start.
    NetworkFile(const void* data, int length) : Core::MemoryFile(data, length) {}

    using Core::File::WriteObject;

    /// Reads an object in the network form: null for a null record, an
    /// unregistered or non-game-object class name, or a body that does not
    /// read whole (the file is then marked as failed). A new object has
    /// reference count 0: the caller takes the first reference.
    Core::Object* ReadObject() override;

    /// Writes object in the network form: the byte 0 for null, else the
    /// byte 1, its class name and its network save.
    virtual void WriteObject(GameObject* object);
};

} // namespace Zorvel
