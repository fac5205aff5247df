#pragma once
#include "Core_Allocation.h"
#include "Core_Base.h"

#include <cstddef>
#include <cstdint>

namespace Core {

class File;
struct LiveRecord;

/// Root of nearly every engine, framework and game class: an intrusively
/// reference-counted object (shared through Core::ObjectPtr) that can clone
/// itself, save and load itself through a Core::File and name its class for
/// the class registry. Objects live in the engine's memory pool.
///
/// Its virtual operations, in order: GetScript, PushToScript (from
/// Core::Base), the destructor, Create, Save, Load, GetClassName, GetSize.
class Object : public Base {
public:
    /// A fresh object with reference count 0.
    Object();
    /// Copies nothing of the source's bookkeeping: the count starts at 0.
    Object(const Object& other);
    /// The constructor scripts use; the same as the default constructor.
    explicit Object(lua_State* L);
    /// Assignment leaves the reference count alone.
    Object& operator=(const Object& other);
    ~Object() override;

    /// Pushes a script handle with the metatable "Object".
    int PushToScript(lua_State* L) override;

    /// The script class name of plain objects: "Object".
    static const char* const ScriptClassName;

    /// A new default-constructed instance of the same class (count 0).
    virtual Object* Create() const;
    /// Writes the object's fields; a class writes its own after its base's.
    virtual void Save(File* file);
    /// Reads what Save wrote, in the same order.
    virtual void Load(File* file);
    /// The registry name of the class; "Object" unless overridden. It is the
    /// name a file stores, so every serialisable class overrides it.
    virtual const char* GetClassName() const;
    /// The object's size in bytes where a class overrides it; else the size
    /// of a plain Core::Object.
    virtual int GetSize() const;

    /// Adds one reference.
    void AddReference() { ++referenceCount_; }
    /// Drops one reference; the release that takes the count from 1 to 0
    /// deletes the object. Returns true when it was deleted. Releasing an
    /// object nobody took leaves it alone.
    bool ReleaseReference()
    {
        if (--referenceCount_ != 0)
            return false;
        DeleteReleased();
        return true;
    }
    /// The current reference count.
    int32_t GetReferenceCount() const { return referenceCount_; }

    /// The liveness record the object took when it was made, which its
    /// script handles read while the record still names this object.
    const LiveRecord* GetLiveRecord() const { return liveRecord_; }

    /// Number of Core::Object instances alive in the process.
    static int32_t GetLiveObjectCount();

    /// Pool allocation under the allocator mutex; raises Core::BadAllocation.
    static void* operator new(std::size_t size);
    /// The same, attributed to a source file and line (CORE_NEW).
    static void* operator new(std::size_t size, const char* file, int line);
    /// Returns the block to the pool with the most derived class's size.
    static void operator delete(void* address, std::size_t size) noexcept;
    /// Runs when a constructor raises during a tracked allocation. It is not
    /// told the size, so the block stays allocated.
    static void operator delete(void* address, const char* file, int line) noexcept;

private:
    /// Deletes the object whose last reference went.
    void DeleteReleased();

    int32_t referenceCount_;
    const LiveRecord* liveRecord_;
};

} // namespace Core
