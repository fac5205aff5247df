/*
 * Gives tile entries their script form: a constructor from (column, row) arguments, a property
 * table exposing Column and Row as byte fields, and a check that a script argument really holds a
 * TileBankEntry. Entries are pushed to scripts as copies.
 */
#include "Zorvel_TileBankEntry.h"

#include "Lua_ClassBinding.h"
#include "Lua_FieldAccessors.h"
#include "Lua_ScriptHandles.h"
#include "Zorvel_ScriptArguments.h"

#include <cstring>

namespace Zorvel {

TileBankEntry::TileBankEntry(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return;
    // Examples: 300 keeps 44, and -1 becomes 255.
    Column = static_cast<uint8_t>(static_cast<uint64_t>(CheckTruncated(L, 1)));
    Row = static_cast<uint8_t>(static_cast<uint64_t>(CheckTruncated(L, 2)));
}

LuaScript* TileBankEntry::GetScript()
{
    return nullptr;
}

int TileBankEntry::PushToScript(lua_State* L)
{
    return Script::ClassBinding<TileBankEntry>::PushCopy(L, *this);
}

const char* const TileBankEntry::ScriptClassName = "TileBankEntry";

const Script::PropertyEntry TileBankEntry::ScriptProperties[] = {
    {"Column", &Script::SetByteField, &Script::GetByteField, Script::FieldOffset(&TileBankEntry::Column)},
    {"Row", &Script::SetByteField, &Script::GetByteField, Script::FieldOffset(&TileBankEntry::Row)},
    {nullptr, nullptr, nullptr, 0},
};

TileBankEntry* TileBankEntryArgument(lua_State* L, int index)
{
    const Script::BindingInfo* info = Script::GetBindingInfo(L, index);
    // Only the exact class name "TileBankEntry" passes. Any other handle, or a value that is not a
    // handle, returns null rather than being read as an entry.
    if (info == nullptr || std::strcmp(info->className, TileBankEntry::ScriptClassName) != 0)
        return nullptr;
    return static_cast<TileBankEntry*>(Script::ToObject(L, index));
}

} // namespace Zorvel
