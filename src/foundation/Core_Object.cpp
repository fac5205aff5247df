#include "Core_Object.h"

#include "Core_AddressSanitizer.h"
#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"

#include <atomic>

#if ZORVEL_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace Core {

namespace {

std::atomic<int32_t> g_liveObjects{0};

Object* NewPlainObject() { return CORE_NEW Object(); }

// The base class is a registered class like any other.
const ClassRegistration g_objectRegistration("Object", &NewPlainObject);

} // namespace

Object::Object() : referenceCount_(0), liveRecord_(RegisterLiveRecord(this))
{
    ++g_liveObjects;
}

Object::Object(const Object& other) : Base(other), referenceCount_(0), liveRecord_(RegisterLiveRecord(this))
{
    ++g_liveObjects;
}

Object::Object(lua_State*) : Object() {}

Object& Object::operator=(const Object&) { return *this; }

Object::~Object()
{
    UnregisterLiveObject(this);
    --g_liveObjects;
}

const char* const Object::ScriptClassName = "Object";

int Object::PushToScript(lua_State* L) { return PushScriptHandle(L, this, ScriptClassName); }

Object* Object::Create() const { return CORE_NEW Object(); }

void Object::Save(File*) {}

void Object::Load(File*) {}

const char* Object::GetClassName() const { return "Object"; }

int Object::GetSize() const { return static_cast<int>(sizeof(Object)); }

void Object::DeleteReleased() { delete this; }

int32_t Object::GetLiveObjectCount() { return g_liveObjects.load(); }

void* Object::operator new(std::size_t size)
{
    void* address = AllocateFromPool(size);
    TrackAllocation(address, false, size, "unknown", -1);
    return address;
}

void* Object::operator new(std::size_t size, const char* file, int line)
{
    void* address = AllocateFromPool(size);
    TrackAllocation(address, false, size, file, line);
    return address;
}

void Object::operator delete(void* address, std::size_t size) noexcept
{
    if (!address)
        return;
    TrackRelease(address, false);
    ReleaseToPool(address, size);
}

// The block of an object whose constructor raised stays allocated: this form
// is not told its size. The leak check of sanitizer builds is told that it
// is kept on purpose.
void Object::operator delete(void* address, const char*, int) noexcept
{
    LockAllocator();
    UnlockAllocator();
#if ZORVEL_ADDRESS_SANITIZER
    if (address)
        __lsan_ignore_object(address);
#else
    (void)address;
#endif
}

} // namespace Core
