#include "Core_AddressSanitizer.h"
#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_ScriptHandle.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

namespace {

// Counts its destructions so tests can see exactly when a pointer deletes.
class Probe : public Core::Object {
public:
    explicit Probe(int* deletions = nullptr) : deletions_(deletions) {}
    ~Probe() override
    {
        if (deletions_)
            ++*deletions_;
    }
    int payload[6] = {};

private:
    int* deletions_;
};

TEST(CoreObjectPtr, LastReleaseDeletesExactlyOnce)
{
    int deletions = 0;
    Probe* probe = CORE_NEW Probe(&deletions);
    EXPECT_EQ(probe->GetReferenceCount(), 0);
    {
        Core::ObjectPtr first(probe);
        Core::ObjectPtr second(first);
        EXPECT_EQ(probe->GetReferenceCount(), 2);
        first.Reset();
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(probe->GetReferenceCount(), 1);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(CoreObjectPtr, SelfAssignmentAndNullAssignment)
{
    int deletions = 0;
    Core::ObjectPtr pointer(CORE_NEW Probe(&deletions));
    Core::Object* raw = pointer.Get();
    pointer = raw;
    pointer = pointer;
    EXPECT_EQ(raw->GetReferenceCount(), 1);
    EXPECT_EQ(deletions, 0);
    pointer = nullptr;
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(pointer);
}

TEST(CoreObjectPtr, AssigningAnotherObjectReleasesTheOldOne)
{
    int deletionsA = 0, deletionsB = 0;
    Core::ObjectPtr pointer(CORE_NEW Probe(&deletionsA));
    Core::ObjectPtr other(CORE_NEW Probe(&deletionsB));
    pointer = other;
    EXPECT_EQ(deletionsA, 1);
    EXPECT_EQ(other->GetReferenceCount(), 2);
    EXPECT_EQ(deletionsB, 0);
}

TEST(CoreObjectPtr, ReleasingAnObjectNobodyTookDoesNotDeleteIt)
{
    int deletions = 0;
    Probe* probe = CORE_NEW Probe(&deletions);
    EXPECT_FALSE(probe->ReleaseReference());
    EXPECT_EQ(deletions, 0);
    delete probe;
}

TEST(CoreObject, CopyStartsWithCountZeroAndCountsAsLive)
{
    const int32_t liveBefore = Core::Object::GetLiveObjectCount();
    Core::ObjectPtr source(CORE_NEW Probe());
    Core::ObjectPtr again(source);
    Probe* copy = CORE_NEW Probe(*source.GetAs<Probe>());
    EXPECT_EQ(copy->GetReferenceCount(), 0);
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore + 2);
    *copy = *source.GetAs<Probe>();
    EXPECT_EQ(copy->GetReferenceCount(), 0);
    delete copy;
    source.Reset();
    again.Reset();
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore);
}

TEST(CoreObject, BaseClassDefaults)
{
    Core::ObjectPtr object(CORE_NEW Core::Object());
    EXPECT_STREQ(object->GetClassName(), "Object");
    EXPECT_EQ(object->GetScript(), nullptr);
    EXPECT_EQ(object->GetSize(), static_cast<int>(sizeof(Core::Object)));
    Core::ObjectPtr clone(object->Create());
    EXPECT_STREQ(clone->GetClassName(), "Object");
    EXPECT_NE(clone.Get(), object.Get());
    EXPECT_EQ(clone->GetReferenceCount(), 1);
}

// Sanitizer builds give every object a heap block of its own, which is not
// handed out again at once: the tests that need a block reused exist only in
// the other builds.
#if !ZORVEL_ADDRESS_SANITIZER
TEST(CoreObject, PoolReusesTheLastReleasedBlockOfTheClassSize)
{
    Probe* first = CORE_NEW Probe();
    const uintptr_t address = reinterpret_cast<uintptr_t>(first);
    delete first;
    Probe* second = CORE_NEW Probe();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second), address);
    delete second;
}

// Reuse of an address by a new object must not revive an old script handle.
TEST(CoreScriptHandle, SerialTellsAReusedAddressApart)
{
    Probe* first = CORE_NEW Probe();
    const uint64_t firstSerial = Core::GetLiveSerial(first);
    EXPECT_NE(firstSerial, 0u);
    // Kept opaque: the address is only compared, never dereferenced.
    const volatile uintptr_t address = reinterpret_cast<uintptr_t>(first);
    delete first;
    EXPECT_EQ(Core::GetLiveSerial(reinterpret_cast<void*>(address)), 0u);
    Probe* second = CORE_NEW Probe();
    ASSERT_EQ(reinterpret_cast<uintptr_t>(second), address);
    EXPECT_NE(Core::GetLiveSerial(second), 0u);
    EXPECT_NE(Core::GetLiveSerial(second), firstSerial);
    delete second;
}
#endif

TEST(CoreScriptHandle, PushToScriptMakesAFreshHandleWithTheClassMetatable)
{
    lua_State* L = luaL_newstate();
    luaL_newmetatable(L, "Object");
    lua_pop(L, 1);
    Core::ObjectPtr object(CORE_NEW Core::Object());

    EXPECT_EQ(object->PushToScript(L), 1);
    EXPECT_EQ(object->PushToScript(L), 1);
    ASSERT_TRUE(lua_isuserdata(L, -1));
    EXPECT_NE(lua_touserdata(L, -1), lua_touserdata(L, -2)); // a fresh userdata per push
    auto* handle = static_cast<Core::ScriptHandle*>(lua_touserdata(L, -1));
    EXPECT_EQ(Core::HandleObject(*handle), object.Get());
    EXPECT_EQ(handle->serial, Core::GetLiveSerial(object.Get()));
    const void* address = object.Get();
    ASSERT_TRUE(lua_getmetatable(L, -1));
    luaL_getmetatable(L, "Object");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));

    object.Reset();
    EXPECT_NE(handle->serial, Core::GetLiveSerial(address));
    EXPECT_EQ(Core::HandleObject(*handle), nullptr);
    lua_close(L);
}

// Handles of engine objects are made from the record the object keeps; one
// unregistered and registered again by address is looked up instead, and its
// old handles stay dead.
TEST(CoreScriptHandle, ObjectsMakeHandlesFromTheirOwnRecord)
{
    Probe object;
    const Core::ScriptHandle kept = Core::MakeScriptHandle(static_cast<Core::Object*>(&object));
    EXPECT_EQ(kept.record, object.GetLiveRecord());
    EXPECT_EQ(kept.serial, Core::GetLiveSerial(&object));
    EXPECT_TRUE(Core::IsHandleLive(kept));

    Core::UnregisterLiveObject(&object);
    EXPECT_FALSE(Core::IsHandleLive(kept));
    EXPECT_FALSE(Core::IsHandleLive(Core::MakeScriptHandle(static_cast<Core::Object*>(&object))));
    // Another object may take the record that was given back.
    Probe other;
    Core::RegisterLiveObject(&object);
    const Core::ScriptHandle again = Core::MakeScriptHandle(static_cast<Core::Object*>(&object));
    EXPECT_TRUE(Core::IsHandleLive(again));
    EXPECT_EQ(again.serial, Core::GetLiveSerial(&object));
    EXPECT_EQ(Core::HandleObject(again), &object);
    EXPECT_FALSE(Core::IsHandleLive(kept));
    EXPECT_EQ(Core::HandleObject(kept), nullptr);
    EXPECT_TRUE(Core::IsHandleLive(Core::MakeScriptHandle(static_cast<Core::Object*>(&other))));
    EXPECT_EQ(Core::MakeScriptHandle(static_cast<Core::Object*>(nullptr)).serial, 0u);
    EXPECT_TRUE(Core::IsNullHandle(Core::MakeScriptHandle(static_cast<Core::Object*>(nullptr))));
    EXPECT_FALSE(Core::IsNullHandle(kept));
}

// An object set aside for reuse reads as deleted to every handle made
// before; made live again it gets a serial none of them holds, and its
// record is the same, so it is deleted like any other object.
TEST(CoreScriptHandle, ARetiredObjectReadsAsDeletedUntilRenewedUnderAFreshSerial)
{
    int deletions = 0;
    Core::ObjectPtr holder(new Probe(&deletions));
    Core::Object* object = holder.Get();
    const Core::ScriptHandle before = Core::MakeScriptHandle(object);
    ASSERT_TRUE(Core::IsHandleLive(before));

    ASSERT_TRUE(Core::RetireLiveObject(object));
    EXPECT_FALSE(Core::IsHandleLive(before));
    EXPECT_EQ(Core::GetLiveSerial(object), 0u);
    EXPECT_FALSE(Core::IsHandleLive(Core::MakeScriptHandle(object)));

    ASSERT_TRUE(Core::RenewLiveObject(object));
    const Core::ScriptHandle after = Core::MakeScriptHandle(object);
    EXPECT_TRUE(Core::IsHandleLive(after));
    EXPECT_EQ(after.record, before.record);
    EXPECT_NE(after.serial, before.serial);
    EXPECT_EQ(after.serial, Core::GetLiveSerial(object));
    EXPECT_FALSE(Core::IsHandleLive(before));

    Core::RetireLiveObject(object);
    holder.Reset();
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(Core::IsHandleLive(after));
    EXPECT_FALSE(Core::RetireLiveObject(nullptr));
    EXPECT_FALSE(Core::RenewLiveObject(nullptr));
}

TEST(CoreScriptHandle, UnknownClassNamePushesAHandleWithoutMetatable)
{
    lua_State* L = luaL_newstate();
    int dummy = 0;
    EXPECT_EQ(Core::PushScriptHandle(L, &dummy, "NoSuchClass"), 1);
    EXPECT_EQ(lua_getmetatable(L, -1), 0);
    EXPECT_EQ(static_cast<Core::ScriptHandle*>(lua_touserdata(L, -1))->serial, 0u);
    lua_close(L);
}

} // namespace
