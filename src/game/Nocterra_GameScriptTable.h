#pragma once
#include "Script_MethodEntry.h"

#include <cstddef>
#include <cstring>

/// The methods of the framework's tables that the game's classes leave out:
/// a game object of the game carries no script of its own, is not cloned,
/// destroyed or handed objects by scripts, and keeps no network data.
inline constexpr const char* LeftOutGameObjectMethods[] = {
    "ObjectFunction", "ResetAge", "Destroy", "SetScript", "RunScript",
    "AddManagedObject", "SaveNetworkData", "LoadNetworkData", "Clone",
};

/// Fills table with the entries of base (up to its end entry) in their
/// order, less the left-out methods; the entries after them are end entries.
template <class Derived, class Base, std::size_t N>
void FillGameScriptTable(Script::MethodEntry<Derived> (&table)[N], const Script::MethodEntry<Base>* base)
{
    std::size_t count = 0;
    for (; base->name != nullptr && count + 1 < N; ++base) {
        bool leftOut = false;
        for (const char* name : LeftOutGameObjectMethods)
            leftOut = leftOut || std::strcmp(name, base->name) == 0;
        if (!leftOut)
            table[count++] = {base->name, base->function};
    }
    for (; count < N; ++count)
        table[count] = {nullptr, nullptr};
}
