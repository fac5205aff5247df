#pragma once
#include <bit>
#include <cstddef>

struct lua_State;

namespace Script {

/// Reads or writes one field of an object for a script: takes the calling
/// script state and the field's address, returns the number of values pushed.
using PropertyAccessor = int (*)(lua_State* L, void* field);

/// One entry of a bound class's script property table: the property name, the
/// setter (takes the new value from stack index 3, pushes nothing), the getter
/// (pushes the field's value) and the field's byte offset inside an object of
/// the class. A table ends with an entry whose name is null.
struct PropertyEntry {
    const char* name;
    PropertyAccessor setter;
    PropertyAccessor getter;
    size_t offset;
};

/// The byte offset of a data member inside an object of T, for property
/// tables of classes that are not standard-layout (where offsetof is not
/// portable): the platform's ABI stores a data member pointer as that offset.
/// Name T explicitly for a member that T inherits: FieldOffset<T>(&T::field).
template <class T, class Field>
size_t FieldOffset(Field T::*member)
{
    return static_cast<size_t>(std::bit_cast<std::ptrdiff_t>(member));
}

} // namespace Script
