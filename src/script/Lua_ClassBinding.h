#pragma once
#include "Core_Base.h"
#include "Core_Object.h"
#include "Core_ScriptHandle.h"
#include "Lua_FieldAccessors.h"
#include "Lua_MadeObjects.h"
#include "Lua_Script.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include <lua.hpp>

namespace Script {

/// Exposes class T to scripts. T declares its script data as static members:
///   static const char* const ScriptClassName;                 (required)
///   static const Script::MethodEntry<T> ScriptMethods[];      (optional)
///   static const Script::PropertyEntry ScriptProperties[];    (optional)
///   static const Script::MethodEntry<T> ScriptMetamethods[];  (optional)
/// each table ending with an entry whose name is null, and a constructor
/// T(lua_State*) that reads the script's constructor arguments from index 1.
/// A derived class declares its own name and tables (they are not inherited).
///
/// A handle is a full userdata holding a Core::ScriptHandle. Every use of a
/// handle's object (method call, property, script global, argument check)
/// first checks that the object is still alive and raises a script error when
/// it has been deleted. For classes derived from Core::Object the handle holds
/// the Core::Object address, which the object registers as live itself. Other
/// classes are value types: objects made by New or PushCopy belong to their
/// handle and are deleted when the handle is collected, so engine code copies
/// such a value and never keeps its address; objects of such classes that
/// engine code pushes with Push must be registered live by their owner.
template <class T>
class ClassBinding {
public:
    /// True when T derives from Core::Object.
    static constexpr bool IsCoreObject = std::is_base_of_v<Core::Object, T>;

    /// True when objects of T can answer a script: T overrides GetScript.
    static constexpr bool CanHaveScript = [] {
        if constexpr (std::is_base_of_v<Core::Base, T>)
            return !std::is_same_v<decltype(&T::GetScript), LuaScript* (Core::Base::*)()>;
        else
            return requires(T* object) { object->GetScript(); };
    }();

    /// Installs the class in L: the global class table (with "className",
    /// "new", the methods and "RegisterFunction", callable as a constructor)
    /// and the registry
    /// metatable named after the class. Leaves the stack as it found it.
    static void Register(lua_State* L);

    /// Pushes a new handle for object (metatable of this class); returns 1.
    static int Push(lua_State* L, T* object);

    /// Pushes a handle to a new copy of value; returns 1. A Core::Object copy
    /// is never freed; any other copy belongs to its handle.
    static int PushCopy(lua_State* L, const T& value);

    /// The object of the handle at index, which must be a handle of exactly
    /// this class whose object is alive; otherwise a script argument error.
    static T* CheckObject(lua_State* L, int index);

    /// Class(...), Class:new(...), Class.new(...): drops its first argument,
    /// constructs a T from the remaining ones and pushes its handle. An
    /// engine object is made as the script's (see MakeForScript): no holder
    /// has it until the script places it.
    static int New(lua_State* L);

    /// obj:Name(...): checks obj, removes it and calls the method entry held
    /// in upvalue 1 with the remaining arguments.
    static int CallMethod(lua_State* L);

    /// tostring(obj): the class name.
    static int ToString(lua_State* L);

    /// obj.key: a property, else a class table entry, else the global of that
    /// name in the object's own script.
    static int Index(lua_State* L);

    /// obj.key = value: a property, else the global of that name in the
    /// object's own script.
    static int NewIndex(lua_State* L);

    /// Class.RegisterFunction(obj, name), obj:RegisterFunction(name): makes
    /// name a method of every object of the class that calls the global
    /// function name of the object's own script (replacing a method or an
    /// earlier registration of that name). Needs an object of exactly this
    /// class and a string or number name; with fewer than two arguments it
    /// does nothing. Returns no values.
    static int RegisterFunction(lua_State* L);

    /// A method made by RegisterFunction (upvalue 1: the function name):
    /// calls that global of the object's own script with the remaining
    /// arguments and returns all of its results; no values when the object
    /// has no script or the call fails.
    static int CallScriptFunction(lua_State* L);

private:
    static const char* Name() { return T::ScriptClassName; }
    static const MethodEntry<T>* Methods();
    static const PropertyEntry* Properties();
    static const MethodEntry<T>* Metamethods();

    static void* KeyOf(T* object);
    static T* FromKey(void* key);
    static LuaScript* ScriptOf(T* object);
    static int PushOwned(lua_State* L, std::unique_ptr<T> object);
    static int PushAgain(lua_State* L, void* key);
    /// Deletes an object that an owning handle of this class held.
    static void DeleteOwned(void* object);
    static int CallEntry(lua_State* L, T* object, int (T::*function)(lua_State*));
    static int ReadScriptGlobal(lua_State* L, T* object);
    static int WriteScriptGlobal(lua_State* L, T* object);
    static void RegisterProperties(lua_State* L, int table);
    static void RegisterEntries(lua_State* L, int table, int metatable, const MethodEntry<T>* entries);
    static bool HasProperties();
    /// What a method closure keeps in its first upvalue (a full userdata):
    /// the entry it calls and the address of the class metatable, which the
    /// closure's second upvalue keeps alive, so that the check of argument 1
    /// compares addresses without reading a second upvalue; and whether that
    /// check may read argument 1's metatable from its userdata header.
    struct MethodBinding {
        const MethodEntry<T>* entry;
        const void* metatable;
        bool headerReadable;
    };
    static T* CheckSelf(lua_State* L, const MethodBinding& binding);
    /// Makes the metatable at index the one CheckObject recognises from a
    /// handle's header, when headers are readable, for as long as it lives.
    static void KeepMetatableKnown(lua_State* L, int metatable);
    /// The finaliser of the guard KeepMetatableKnown leaves in the
    /// registry: forgets the metatable's address once the guard is collected
    /// (its state closed, or the class given another metatable).
    static int ForgetMetatable(lua_State* L);
    static int IndexWithoutProperties(lua_State* L);
    /// The property entry that upvalue 1 holds for the string key at index
    /// 2, or null; leaves the stack as it was.
    static const PropertyEntry* FindProperty(lua_State* L);

    static const BindingInfo info_;
    /// The class metatable of a live state that CheckObject recognises from
    /// a handle's header; null when none is known.
    static inline std::atomic<const void*> knownMetatable_{nullptr};
};

template <class T>
const BindingInfo ClassBinding<T>::info_ = {T::ScriptClassName, ClassBinding<T>::IsCoreObject,
                                             &ClassBinding<T>::PushAgain};

template <class T>
const MethodEntry<T>* ClassBinding<T>::Methods()
{
    if constexpr (requires { T::ScriptMethods; }) {
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(T::ScriptMethods[0])>, MethodEntry<T>>,
                      "a bound class declares its own ScriptMethods table");
        return T::ScriptMethods;
    } else {
        return nullptr;
    }
}

template <class T>
const PropertyEntry* ClassBinding<T>::Properties()
{
    if constexpr (requires { T::ScriptProperties; })
        return T::ScriptProperties;
    else
        return nullptr;
}

template <class T>
const MethodEntry<T>* ClassBinding<T>::Metamethods()
{
    if constexpr (requires { T::ScriptMetamethods; }) {
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(T::ScriptMetamethods[0])>, MethodEntry<T>>,
                      "a bound class declares its own ScriptMetamethods table");
        return T::ScriptMetamethods;
    } else {
        return nullptr;
    }
}

template <class T>
void* ClassBinding<T>::KeyOf(T* object)
{
    if constexpr (IsCoreObject)
        return static_cast<Core::Object*>(object);
    else
        return object;
}

template <class T>
T* ClassBinding<T>::FromKey(void* key)
{
    if constexpr (IsCoreObject)
        return static_cast<T*>(static_cast<Core::Object*>(key));
    else
        return static_cast<T*>(key);
}

template <class T>
LuaScript* ClassBinding<T>::ScriptOf(T* object)
{
    if constexpr (std::is_base_of_v<Core::Base, T>)
        return object->GetScript();
    else if constexpr (requires { object->GetScript(); })
        return object->GetScript();
    else
        return nullptr;
}

template <class T>
void ClassBinding<T>::Register(lua_State* L)
{
    lua_checkstack(L, 100);
    const int top = lua_gettop(L);
    lua_newtable(L);
    const int classTable = lua_gettop(L);
    luaL_newmetatable(L, Name());
    const int metatable = lua_gettop(L);

    lua_pushvalue(L, classTable);
    lua_setfield(L, LUA_GLOBALSINDEX, Name());
    lua_pushstring(L, Name());
    lua_setfield(L, classTable, "className");
    lua_pushvalue(L, classTable);
    lua_setfield(L, metatable, "__metatable");
    RegisterEntries(L, metatable, metatable, Metamethods());
    SetBindingInfo(L, metatable, &info_);
    KeepMetatableKnown(L, metatable);

    RegisterProperties(L, metatable);
    lua_pushliteral(L, "__index");
    if (HasProperties() || CanHaveScript) {
        lua_pushvalue(L, metatable);
        lua_pushvalue(L, classTable);
        lua_pushcclosure(L, HasProperties() ? Index : IndexWithoutProperties, 2);
    } else {
        // Without properties and without a script, a field is just the class
        // table's entry: the interpreter looks it up without a native call.
        lua_pushvalue(L, classTable);
    }
    lua_rawset(L, metatable);

    lua_pushliteral(L, "__newindex");
    lua_newtable(L);
    RegisterProperties(L, lua_gettop(L));
    lua_pushcclosure(L, NewIndex, 1);
    lua_rawset(L, metatable);

    lua_pushcfunction(L, ToString);
    lua_setfield(L, metatable, "__tostring");
    lua_pushcfunction(L, CollectOwningHandle);
    lua_setfield(L, metatable, "__gc");

    lua_newtable(L);
    lua_pushcfunction(L, New);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__call");
    lua_setfield(L, classTable, "new");
    lua_setmetatable(L, classTable);

    RegisterEntries(L, classTable, metatable, Methods());
    lua_pushlightuserdata(L, nullptr);
    lua_pushcclosure(L, RegisterFunction, 1);
    lua_setfield(L, classTable, "RegisterFunction");
    lua_settop(L, top);
}

template <class T>
void ClassBinding<T>::RegisterProperties(lua_State* L, int table)
{
    for (const PropertyEntry* entry = Properties(); entry != nullptr && entry->name != nullptr; ++entry) {
        lua_pushlightuserdata(L, const_cast<PropertyEntry*>(entry));
        lua_setfield(L, table, entry->name);
    }
}

template <class T>
void ClassBinding<T>::RegisterEntries(lua_State* L, int table, int metatable, const MethodEntry<T>* entries)
{
    for (const MethodEntry<T>* entry = entries; entry != nullptr && entry->name != nullptr; ++entry) {
        MethodBinding* binding = static_cast<MethodBinding*>(lua_newuserdata(L, sizeof(MethodBinding)));
        binding->entry = entry;
        binding->metatable = lua_topointer(L, metatable);
        binding->headerReadable = UserdataHeaderReadable(L);
        lua_pushvalue(L, metatable);
        lua_pushcclosure(L, CallMethod, 2);
        lua_setfield(L, table, entry->name);
    }
}

template <class T>
int ClassBinding<T>::Push(lua_State* L, T* object)
{
    if constexpr (IsCoreObject)
        return Core::PushScriptHandle(L, static_cast<Core::Object*>(object), Name());
    else
        return Core::PushScriptHandle(L, KeyOf(object), Name());
}

template <class T>
int ClassBinding<T>::PushOwned(lua_State* L, std::unique_ptr<T> object)
{
    void* key = KeyOf(object.get());
    OwningHandle* handle = static_cast<OwningHandle*>(lua_newuserdata(L, sizeof(OwningHandle)));
    handle->handle = Core::MakeScriptHandle(key);
    handle->destroy = DeleteOwned;
    handle->registeredHere = handle->handle.serial == 0;
    if (handle->registeredHere) {
        Core::RegisterLiveObject(key);
        handle->handle = Core::MakeScriptHandle(key);
    }
    object.release();
    luaL_getmetatable(L, Name());
    handle->handle.metatable = lua_topointer(L, -1);
    lua_setmetatable(L, -2);
    return 1;
}

template <class T>
int ClassBinding<T>::PushCopy(lua_State* L, const T& value)
{
    if constexpr (IsCoreObject) {
        return Push(L, new T(value));
    } else {
        return PushOwned(L, std::make_unique<T>(value));
    }
}

template <class T>
int ClassBinding<T>::PushAgain(lua_State* L, void* key)
{
    T* object = FromKey(key);
    if constexpr (requires { object->PushToScript(L); })
        return object->PushToScript(L);
    else
        return Push(L, object);
}

template <class T>
void ClassBinding<T>::KeepMetatableKnown(lua_State* L, int metatable)
{
    if (!UserdataHeaderReadable(L))
        return;
    const void* address = lua_topointer(L, metatable);
    // The guard lives in the registry, out of the way of every lookup in the
    // metatable, until its state closes or the class gets another metatable.
    void* guardKey = &knownMetatable_;
    lua_pushlightuserdata(L, guardKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool guarded = lua_type(L, -1) == LUA_TUSERDATA && lua_objlen(L, -1) == sizeof(const void*)
                         && *static_cast<const void* const*>(lua_touserdata(L, -1)) == address;
    lua_pop(L, 1);
    if (!guarded) {
        // The guard keeps the metatable as its environment, so that the
        // metatable outlasts the guard's finaliser: no other table can take
        // its address while CheckObject may still compare with it.
        *static_cast<const void**>(lua_newuserdata(L, sizeof(const void*))) = address;
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, ForgetMetatable);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, metatable);
        lua_setfenv(L, -2);
        lua_pushlightuserdata(L, guardKey);
        lua_insert(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    knownMetatable_.store(address, std::memory_order_release);
}

template <class T>
int ClassBinding<T>::ForgetMetatable(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) != sizeof(const void*))
        return 0;
    const void* address = *static_cast<const void* const*>(lua_touserdata(L, 1));
    knownMetatable_.compare_exchange_strong(address, nullptr);
    return 0;
}

template <class T>
T* ClassBinding<T>::CheckObject(lua_State* L, int index)
{
    // A handle whose header and recorded metatable both name the known class
    // metatable needs no more; anything else takes the check by the
    // registry's metatable, which also raises the errors. A light userdata
    // has size 0, so only a full userdata large enough for a handle gets its
    // header read.
    void* block = lua_touserdata(L, index);
    const void* known = knownMetatable_.load(std::memory_order_acquire);
    if (known == nullptr || block == nullptr || lua_objlen(L, index) < sizeof(Core::ScriptHandle)
        || UserdataMetatable(block) != known
        || static_cast<const Core::ScriptHandle*>(block)->metatable != known) {
        block = luaL_checkudata(L, index, Name());
        if (lua_objlen(L, index) < sizeof(Core::ScriptHandle) || !MadeWithItsMetatable(L, index))
            luaL_typerror(L, index, Name());
    }
    const Core::ScriptHandle* handle = static_cast<const Core::ScriptHandle*>(block);
    void* object = Core::HandleObject(*handle);
    if (object == nullptr)
        RaiseDeadHandle(L, index, Name());
    return FromKey(object);
}

template <class T>
int ClassBinding<T>::New(lua_State* L)
{
    if (lua_gettop(L) > 0)
        lua_remove(L, 1);
    // A script error raised by the constructor unwinds through here and the
    // storage is released; running out of memory becomes a script error.
    bool outOfMemory = false;
    try {
        if constexpr (IsCoreObject)
            return Push(L, MakeForScript([L] { return new T(L); }));
        else
            return PushOwned(L, std::make_unique<T>(L));
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory)
        luaL_error(L, "not enough memory");
    return 0;
}

template <class T>
int ClassBinding<T>::CallEntry(lua_State* L, T* object, int (T::*function)(lua_State*))
{
    bool outOfMemory = false;
    try {
        return (object->*function)(L);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory)
        luaL_error(L, "not enough memory");
    return 0;
}

template <class T>
bool ClassBinding<T>::HasProperties()
{
    const PropertyEntry* properties = Properties();
    return properties != nullptr && properties->name != nullptr;
}

template <class T>
T* ClassBinding<T>::CheckSelf(lua_State* L, const MethodBinding& binding)
{
    // Argument 1 of a method closure: the same check as CheckObject, with the
    // metatable the closure keeps instead of the registry's: the handle's
    // header and the metatable it recorded when pushed must both be it. A
    // light userdata has size 0, so only a full userdata large enough for a
    // handle gets its header read.
    void* block = lua_touserdata(L, 1);
    const Core::ScriptHandle* handle = static_cast<const Core::ScriptHandle*>(block);
    bool exactClass = false;
    if (binding.headerReadable) {
        exactClass = block != nullptr && lua_objlen(L, 1) >= sizeof(Core::ScriptHandle)
                     && UserdataMetatable(block) == binding.metatable && handle->metatable == binding.metatable;
    } else if (block != nullptr && lua_getmetatable(L, 1)) {
        exactClass = lua_topointer(L, -1) == binding.metatable && lua_objlen(L, 1) >= sizeof(Core::ScriptHandle)
                     && handle->metatable == binding.metatable;
        lua_pop(L, 1);
    }
    if (!exactClass)
        luaL_typerror(L, 1, Name());
    void* object = Core::HandleObject(*handle);
    if (object == nullptr)
        RaiseDeadHandle(L, 1, Name());
    return FromKey(object);
}

template <class T>
int ClassBinding<T>::CallMethod(lua_State* L)
{
    const MethodBinding& binding = *static_cast<const MethodBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
    T* object = CheckSelf(L, binding);
    lua_remove(L, 1);
    return CallEntry(L, object, binding.entry->function);
}

template <class T>
int ClassBinding<T>::ToString(lua_State* L)
{
    lua_pushstring(L, Name());
    return 1;
}

template <class T>
const PropertyEntry* ClassBinding<T>::FindProperty(lua_State* L)
{
    // Properties are string keys only; the metatable's other keys (the
    // metamethods, the binding record) are never taken for one.
    if (lua_type(L, 2) != LUA_TSTRING)
        return nullptr;
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    const PropertyEntry* entry = lua_islightuserdata(L, -1)
        ? static_cast<const PropertyEntry*>(lua_touserdata(L, -1))
        : nullptr;
    lua_pop(L, 1);
    return entry;
}

template <class T>
int ClassBinding<T>::Index(lua_State* L)
{
    if (const PropertyEntry* entry = FindProperty(L)) {
        T* object = CheckObject(L, 1);
        return entry->getter(L, reinterpret_cast<char*>(object) + entry->offset);
    }
    return IndexWithoutProperties(L);
}

template <class T>
int ClassBinding<T>::IndexWithoutProperties(lua_State* L)
{
    // An entry of the class table itself is read raw; only a miss goes on
    // through the class table's metatable.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    return ReadScriptGlobal(L, CheckObject(L, 1));
}

template <class T>
int ClassBinding<T>::ReadScriptGlobal(lua_State* L, T* object)
{
    LuaScript* script = ScriptOf(object);
    lua_State* thread = script != nullptr ? script->GetThread() : nullptr;
    if (thread == nullptr)
        return 0;
    const char* key = luaL_checkstring(L, 2);
    if (thread == L) {
        lua_getfield(L, LUA_GLOBALSINDEX, key);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
        return 0;
    }
    if (!lua_checkstack(thread, 1) || !lua_checkstack(L, 4))
        return 0;
    // Another script's thread is not running: its globals are read without
    // running code there, and on L, which runs inside its own protected
    // call, as what allocates may run a collection step and a finaliser.
    lua_pushvalue(thread, LUA_GLOBALSINDEX);
    lua_xmove(thread, L, 1);
    const int globals = lua_gettop(L);
    PushFieldWithoutCalls(L, globals, key);
    if (lua_isnil(L, -1))
        return 0;
    return CopyValues(L, L, globals + 1, globals + 1);
}

template <class T>
int ClassBinding<T>::NewIndex(lua_State* L)
{
    if (const PropertyEntry* entry = FindProperty(L)) {
        T* object = CheckObject(L, 1);
        return entry->setter(L, reinterpret_cast<char*>(object) + entry->offset);
    }
    return WriteScriptGlobal(L, CheckObject(L, 1));
}

template <class T>
int ClassBinding<T>::WriteScriptGlobal(lua_State* L, T* object)
{
    LuaScript* script = ScriptOf(object);
    lua_State* thread = script != nullptr ? script->GetThread() : nullptr;
    if (thread == nullptr)
        return 0;
    // The copy below may empty the caller's stack, so the key is kept here.
    const std::string key = luaL_checkstring(L, 2);
    if (thread == L) {
        lua_pushvalue(L, 3);
        lua_setfield(L, LUA_GLOBALSINDEX, key.c_str());
        return 0;
    }
    if (!lua_checkstack(thread, 1) || !lua_checkstack(L, 4))
        return 0;
    // The value is made for thread, but on L and stored from L (see
    // ReadScriptGlobal).
    if (CopyValues(L, thread, 3, 4, L) == 1) {
        lua_xmove(thread, L, 1);
        lua_pushvalue(thread, LUA_GLOBALSINDEX);
        lua_xmove(thread, L, 1);
        lua_pushstring(L, key.c_str());
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
    }
    return 0;
}

template <class T>
int ClassBinding<T>::RegisterFunction(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    CheckObject(L, 1);
    luaL_getmetafield(L, 1, "__metatable");
    const int classTable = lua_gettop(L);
    luaL_checkstring(L, 2);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, CallScriptFunction, 1);
    lua_settable(L, classTable);
    return 0;
}

template <class T>
int ClassBinding<T>::CallScriptFunction(lua_State* L)
{
    T* object = CheckObject(L, 1);
    lua_remove(L, 1);
    LuaScript* script = ScriptOf(object);
    lua_State* thread = script != nullptr ? script->GetThread() : nullptr;
    if (thread == nullptr)
        return 0;
    return ForwardToScript(L, thread, lua_tostring(L, lua_upvalueindex(1)));
}

template <class T>
void ClassBinding<T>::DeleteOwned(void* object)
{
    delete FromKey(object);
}

} // namespace Script
