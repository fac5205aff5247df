#pragma once
#include "Script_MethodEntry.h"

#include <cstddef>
#include <cstring>
#include <iterator>

/// The methods of the framework's tables that the game's classes leave out:
/// a game object of the game carries no script of its own, is not cloned,
/// destroyed or handed objects by scripts, and keeps no network data.
inline constexpr const char* LeftOutGameObjectMethods[] = {
    "ObjectFunction", "ResetAge", "Destroy", "SetScript", "RunScript",
    "AddManagedObject", "SaveNetworkData", "LoadNetworkData", "Clone",
};

/// The methods of the framework's level table that the game's levels leave
/// out: they carry no script and are handed no objects by scripts.
inline constexpr const char* LeftOutLevelMethods[] = {
    "ObjectFunction", "AddManagedObject", "SetScript", "RunScript",
};

/// Fills table with the entries of base (up to its end entry) in their
/// order, less the left-out methods; the entries after them are end entries.
template <class Derived, class Base, std::size_t N, std::size_t M = std::size(LeftOutGameObjectMethods)>
void FillGameScriptTable(Script::MethodEntry<Derived> (&table)[N], const Script::MethodEntry<Base>* base,
                         const char* const (&leftOutMethods)[M] = LeftOutGameObjectMethods)
{
    std::size_t count = 0;
    for (; base->name != nullptr && count + 1 < N; ++base) {
        bool leftOut = false;
        for (const char* name : leftOutMethods)
            leftOut = leftOut || std::strcmp(name, base->name) == 0;
        if (!leftOut)
            table[count++] = {base->name, base->function};
    }
    for (; count < N; ++count)
        table[count] = {nullptr, nullptr};
}
