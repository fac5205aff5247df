/*
 * Encodes and decodes the engine's binary stream on top of a subclass's Write, Read and
 * GetRemaining. Fixed-width values go through little-endian helpers, which read zeros once a read
 * fails. Strings carry a 4-byte length that is checked against maxBytes and CheckCount before
 * anything is allocated. Object references share one id table, looked up both ways and filled
 * before Save or Load runs, so cycles resolve. Objects a reader refuses are recorded with their
 * live serial and are deleted with the file if nothing took them.
 */
#include "Core_File.h"

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_ScriptHandle.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Core {

namespace {

void StoreLittleEndian(uint8_t* bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t LoadLittleEndian(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

File& WriteUnsigned(File& file, uint64_t value, int count)
{
    uint8_t bytes[8];
    StoreLittleEndian(bytes, value, count);
    file.Write(bytes, count);
    return file;
}

// What could not be read stays zero, so a file that ends early reads zeros.
uint64_t ReadUnsigned(File& file, int count)
{
    uint8_t bytes[8] = {};
    file.Read(bytes, count);
    return LoadLittleEndian(bytes, count);
}

// Writes a zero-terminated text in the string encoding.
void WriteText(File& file, const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    WriteUnsigned(file, static_cast<uint32_t>(length), 4);
    if (length > 0)
        file.Write(text, static_cast<int>(length));
}

} // namespace

File::File() : lastCreated_(nullptr), lastId_(0), readDepth_(0), readFailed_(false) {}

File::~File()
{
    // Objects refused by ReadObjectAs or dropped by their loader that
    // nothing took meanwhile.
    for (const RefusedObject& refused : refused_) {
        // The serial check skips an object already deleted, or another one later made at its
        // address; the count check skips one a counted pointer took.
        if (GetLiveSerial(refused.object) == refused.serial && refused.object->GetReferenceCount() == 0)
            delete refused.object;
    }
}

bool File::CheckCount(uint64_t count, uint64_t bytesPerElement)
{
    // Zero would divide by zero below, so it is treated as one byte.
    if (bytesPerElement == 0)
        bytesPerElement = 1;
    const uint64_t remaining = readFailed_ ? 0 : GetRemaining();
    // Dividing instead of multiplying cannot overflow: with 10 bytes left and 4 bytes per element,
    // counts up to 2 pass. After a failure, only a count of 0 passes.
    if (count <= remaining / bytesPerElement)
        return true;
    MarkReadFailed();
    return false;
}

void File::WriteObject(Object* object)
{
    if (!object) {
        WriteByte(*this, uint8_t{0});
        return;
    }
    WriteByte(*this, uint8_t{1});
    // Entered before Save runs, so references back to the object inside its
    // own data are written as references.
    const auto [entry, isNew] = idsByObject_.try_emplace(object, lastId_ + 1);
    WriteText(*this, object->GetClassName());
    WriteInt32(*this, entry->second);
    if (!isNew)
        return; // written before: the reference alone
    lastId_ = entry->second;
    objectsById_[lastId_] = object;
    ++writeDepth_;
    deepestWrite_ = std::max(deepestWrite_, writeDepth_);
    object->Save(this);
    --writeDepth_;
}

Object* File::ReadObject()
{
    // Reset first. A nested ReadObject inside Load also resets it, which is why it is set only
    // after Load returns, for ReadObjectAs to test.
    lastCreated_ = nullptr;
    uint8_t present = 0;
    ReadByte(*this, present);
    if (present == 0)
        return nullptr;
    String className;
    ReadString(*this, className);
    uint32_t id = 0;
    ReadInt32(*this, id);
    // After a failure the header fields read as zeros, so they are not used.
    if (readFailed_)
        return nullptr;
    const auto [entry, isNew] = objectsById_.try_emplace(id, nullptr);
    // A repeated id answers the object from its first occurrence, or null when that one was
    // forgotten, refused, too deep or of an unregistered class.
    if (!isNew)
        return entry->second;
    // Each nested object costs stack; a hostile file could nest without end.
    if (readDepth_ >= MaxReadDepth) {
        MarkReadFailed();
        return nullptr;
    }
    // Entered before Load runs, so back-references resolve to the object.
    Object* object = CreateObject(className.c_str());
    // An unregistered class leaves the entry null, so later references to this id read null too.
    entry->second = object;
    if (!object)
        return nullptr;
    idsByObject_[object] = id;
    ++readDepth_;
    object->Load(this);
    --readDepth_;
    lastCreated_ = object;
    return object;
}

void File::RefuseObject(Object* object)
{
    // Only an object this very read created, and that nothing holds, is the
    // file's to delete; one met before may be held elsewhere.
    if (object == lastCreated_ && object->GetReferenceCount() == 0)
        DropObject(object);
    else
        ForgetObject(object);
}

void File::DropObject(Object* object)
{
    if (ForgetObject(object))
        refused_.push_back({object, GetLiveSerial(object)});
}

bool File::ForgetObject(Object* object)
{
    const auto found = idsByObject_.find(object);
    if (found == idsByObject_.end())
        return false;
    // The id keeps a null entry rather than being erased, so later references to it read null
    // instead of creating a new object.
    objectsById_[found->second] = nullptr;
    idsByObject_.erase(found);
    return true;
}

File& File::WriteByte(File& file, uint8_t value)
{
    file.Write(&value, 1);
    return file;
}

File& File::WriteByte(File& file, char value) { return WriteByte(file, static_cast<uint8_t>(value)); }

File& File::WriteByte(File& file, bool value) { return WriteByte(file, static_cast<uint8_t>(value ? 1 : 0)); }

File& File::ReadByte(File& file, uint8_t& value)
{
    value = static_cast<uint8_t>(ReadUnsigned(file, 1));
    return file;
}

File& File::ReadByte(File& file, char& value)
{
    value = static_cast<char>(ReadUnsigned(file, 1));
    return file;
}

File& File::ReadByte(File& file, bool& value)
{
    value = ReadUnsigned(file, 1) != 0;
    return file;
}

File& File::WriteInt32(File& file, int32_t value) { return WriteUnsigned(file, static_cast<uint32_t>(value), 4); }

File& File::WriteInt32(File& file, uint32_t value) { return WriteUnsigned(file, value, 4); }

File& File::WriteInt32(File& file, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteUnsigned(file, bits, 4);
}

File& File::ReadInt32(File& file, int32_t& value)
{
    // Going through uint32_t keeps the four bytes as they were; values from 2^31 up come back
    // negative.
    value = static_cast<int32_t>(static_cast<uint32_t>(ReadUnsigned(file, 4)));
    return file;
}

File& File::ReadInt32(File& file, uint32_t& value)
{
    value = static_cast<uint32_t>(ReadUnsigned(file, 4));
    return file;
}

File& File::ReadInt32(File& file, float& value)
{
    const uint32_t bits = static_cast<uint32_t>(ReadUnsigned(file, 4));
    // memcpy copies the bits unchanged, NaN payloads included, without reading a float through an
    // integer pointer.
    std::memcpy(&value, &bits, sizeof value);
    return file;
}

File& File::WriteDouble(File& file, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteUnsigned(file, bits, 8);
}

File& File::ReadDouble(File& file, double& value)
{
    const uint64_t bits = ReadUnsigned(file, 8);
    std::memcpy(&value, &bits, sizeof value);
    return file;
}

File& File::WriteString(File& file, const String& text)
{
    WriteUnsigned(file, static_cast<uint32_t>(text.size()), 4);
    if (!text.empty())
        file.Write(text.data(), static_cast<int>(text.size()));
    return file;
}

File& File::ReadString(File& file, String& text)
{
    // The default bound is INT_MAX because Read takes an int length.
    return ReadString(file, text, static_cast<size_t>(INT_MAX));
}

File& File::ReadString(File& file, String& text, size_t maxBytes)
{
    const uint32_t length = static_cast<uint32_t>(ReadUnsigned(file, 4));
    return ReadStringBytes(file, text, length, maxBytes);
}

File& File::ReadStringBytes(File& file, String& text, uint32_t length, size_t maxBytes)
{
    text.clear();
    if (length == 0)
        return file;
    // Both bounds are checked before the allocation, so a stored length far beyond the file
    // allocates nothing.
    if (length > std::min<size_t>(maxBytes, INT_MAX) || !file.CheckCount(length, 1)) {
        file.MarkReadFailed();
        return file;
    }
    text.assign(length, '\0');
    file.Read(text.data(), static_cast<int>(length));
    text.resize(std::strlen(text.c_str()));
    return file;
}

File& File::InsertObject(File& file, Object* object)
{
    file.WriteObject(object);
    return file;
}

File& File::ExtractObject(File& file, Object*& object)
{
    object = file.ReadObject();
    return file;
}

File& ReadObjectPointer(File& file, ObjectPtr& pointer)
{
    // The object comes back with count 0, so the counted pointer's assignment takes it.
    pointer = file.ReadObject();
    return file;
}

} // namespace Core
