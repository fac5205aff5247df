#pragma once
#include "Core_String.h"

#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Math {
class Vector2D;
class Color;
class Matrix4x4;
} // namespace Math

namespace Core {

class Object;
class ObjectPtr;

/// The engine's binary stream. Every value goes through it field by field,
/// little-endian, with no header, alignment or length prefix beyond what the
/// writer wrote: bytes and bools take 1 byte, ints, unsigned ints, floats and
/// enumerations 4, doubles 8; a string is its 4-byte length and its bytes.
///
/// Object references: a presence byte (0 = null, nothing follows), then the
/// class name as a string, a 4-byte id unique within the file (counted from
/// 1), and the object's own Save data at its first occurrence only. Reading
/// creates each object once through the class registry, so shared and cyclic
/// references come back shared.
///
/// Input that is not ours: GetRemaining tells how many unread bytes are
/// left. A loader that reads a count or length must check it with CheckCount
/// before it allocates or loops. Any short read or refused count marks the
/// file as failed (HasReadFailed); from then on reads copy nothing, so the
/// remaining fields read as zeros, empty strings and null references.
class File {
public:
    File();
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Appends length bytes.
    virtual void Write(const void* data, int length) = 0;
    /// Fills up to length bytes; a short read leaves the rest of data as it
    /// was and marks the file as failed.
    virtual void Read(void* data, int length) = 0;
    /// Writes a reference to object (null allowed).
    virtual void WriteObject(Object* object);
    /// Reads a reference; null for a null reference, an unregistered class
    /// or a failed read. A new object has count 0: the caller takes it.
    virtual Object* ReadObject();
    /// Number of bytes that can still be read.
    virtual uint64_t GetRemaining() const = 0;

    /// True once a read came up short or a count was refused.
    bool HasReadFailed() const { return readFailed_; }
    /// True when count elements of at least bytesPerElement bytes each can
    /// still be read; otherwise marks the file as failed and returns false.
    /// Call it for every count or length read from a file before allocating
    /// or looping over it.
    bool CheckCount(uint64_t count, uint64_t bytesPerElement);
    /// Marks the file as failed because a loader refused a value read from
    /// it (one that nothing writes, such as a NaN where the setter takes
    /// only finite numbers); later reads copy nothing.
    void RefuseValue() { readFailed_ = true; }
    /// Drops an object this file's reads created and that its loader keeps
    /// nowhere: later references to it read as null, and it is deleted
    /// with the file unless something has taken a reference to it by then.
    void DropObject(Object* object);

    /// Marks the file as the game's own state, written by this process
    /// moments before (the copy a load takes of the running game before it
    /// reads another file): its loaders still check what they read, but
    /// the bounds meant for files from outside (the texts' budget) do not
    /// refuse it.
    void MarkOwnState() { ownState_ = true; }
    bool IsOwnState() const { return ownState_; }

    /// The deepest nesting of object data this file's writes reached: 1 for
    /// objects written at the top, one more for each object whose data is
    /// written inside another's. A file written deeper than MaxReadDepth
    /// cannot be read back.
    int GetDeepestWrite() const { return deepestWrite_; }

    /// One byte (bools as 0 or 1; reading gives true for any non-zero byte).
    static File& WriteByte(File& file, uint8_t value);
    static File& WriteByte(File& file, char value);
    static File& WriteByte(File& file, bool value);
    static File& ReadByte(File& file, uint8_t& value);
    static File& ReadByte(File& file, char& value);
    static File& ReadByte(File& file, bool& value);

    /// Four bytes, little-endian: ints, unsigned ints, floats, enumerations.
    static File& WriteInt32(File& file, int32_t value);
    static File& WriteInt32(File& file, uint32_t value);
    static File& WriteInt32(File& file, float value);
    static File& ReadInt32(File& file, int32_t& value);
    static File& ReadInt32(File& file, uint32_t& value);
    static File& ReadInt32(File& file, float& value);
    template <class E>
        requires std::is_enum_v<E>
    static File& WriteInt32(File& file, E value)
    {
        return WriteInt32(file, static_cast<int32_t>(value));
    }
    template <class E>
        requires std::is_enum_v<E>
    static File& ReadInt32(File& file, E& value)
    {
        int32_t raw = 0;
        ReadInt32(file, raw);
        value = static_cast<E>(raw);
        return file;
    }

    /// Eight bytes, little-endian.
    static File& WriteDouble(File& file, double value);
    static File& ReadDouble(File& file, double& value);

    /// The 4-byte length, then the bytes without terminator. Reading replaces
    /// text; a length larger than what remains fails the read (text empty,
    /// nothing allocated); a zero byte in the data ends the text there.
    static File& WriteString(File& file, const String& text);
    static File& ReadString(File& file, String& text);
    /// Reads as ReadString does, and refuses (fails the read, nothing
    /// allocated) a text whose stored length passes maxBytes: the bound of
    /// an object that keeps its texts within it.
    static File& ReadString(File& file, String& text, size_t maxBytes);
    /// Reads the bytes of a string whose 4-byte length the caller has read
    /// already, as ReadString(file, text, maxBytes) reads them.
    static File& ReadStringBytes(File& file, String& text, uint32_t length, size_t maxBytes);

    /// An object reference through a plain pointer (see WriteObject).
    static File& InsertObject(File& file, Object* object);
    static File& ExtractObject(File& file, Object*& object);

    /// Reads a reference and checks it is a T: an object of another class
    /// reads as null (it is kept by the file and deleted with it unless
    /// something took a reference to it meanwhile).
    template <class T>
    T* ReadObjectAs()
    {
        Object* object = ReadObject();
        if (!object)
            return nullptr;
        T* typed = dynamic_cast<T*>(object);
        if (!typed)
            RefuseObject(object);
        return typed;
    }

    /// Two 4-byte floats, x then y (defined with the math types).
    static File& WriteVector2D(File& file, const Math::Vector2D& value);
    static File& ReadVector2D(File& file, Math::Vector2D& value);
    /// Four 4-byte floats: red, green, blue, alpha (defined with the math
    /// types).
    static File& WriteColor(File& file, const Math::Color& value);
    static File& ReadColor(File& file, Math::Color& value);
    /// The sixteen elements of a 4x4 matrix as one 64-byte block, m0 first,
    /// each a little-endian float (defined with the math types).
    static File& WriteMatrix4x4(File& file, const Math::Matrix4x4& value);
    static File& ReadMatrix4x4(File& file, Math::Matrix4x4& value);

    /// Deepest nesting of objects read inside other objects' data (each
    /// level costs stack). The engine bounds every chain a script can build
    /// (mounts, controls) well below it, so that whatever it saves reads.
    static constexpr int MaxReadDepth = 1500;

protected:
    /// Marks the file as failed: later reads copy nothing.
    void MarkReadFailed() { readFailed_ = true; }
    /// Forgets an earlier failure (a file opened anew).
    void ClearReadFailed() { readFailed_ = false; }

private:
    void RefuseObject(Object* object);
    // Takes the object out of the file's object table; false when it was
    // not in it.
    bool ForgetObject(Object* object);

    struct RefusedObject {
        Object* object;
        uint64_t serial;
    };
    // The file's object table, looked up both ways: one id per object in
    // order of first appearance; it holds no references.
    std::unordered_map<const Object*, uint32_t> idsByObject_;
    std::unordered_map<uint32_t, Object*> objectsById_;
    std::vector<RefusedObject> refused_;
    Object* lastCreated_; // the object the latest ReadObject created, if any
    uint32_t lastId_;
    int readDepth_;
    int writeDepth_ = 0;
    int deepestWrite_ = 0;
    bool readFailed_;
    bool ownState_ = false;
};

/// Reads an object reference into a counted pointer, which takes it.
File& ReadObjectPointer(File& file, ObjectPtr& pointer);

} // namespace Core
