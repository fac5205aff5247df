#pragma once
#include <cstddef>
#include <vector>

#include <lua.hpp>

namespace Script {

/// Copies a Lua 5.1 binary chunk into out without its debug information: the
/// source name, the line table, the names of locals and the names of upvalues
/// are dropped from the main function and from every nested function. The
/// field sizes are taken from the chunk's own header. Returns false, with out
/// empty, when the chunk is not a well-formed little-endian Lua 5.1 chunk.
bool StripBytecode(const unsigned char* chunk, size_t size, std::vector<unsigned char>& out);

/// Dumps the Lua function on top of L's stack as a binary chunk without debug
/// information into out (replacing its contents); the function stays on the
/// stack. Returns false, with out empty, when the value is not a Lua function.
bool DumpStripped(lua_State* L, std::vector<unsigned char>& out);

/// Builds into out a chunk whose main function returns, on each call, a new
/// closure of the main function of chunk (a stripped chunk as DumpStripped
/// makes). The closures share chunk's one compiled copy and take the maker's
/// environment at the time of the call, as closures made while a function
/// runs do. Returns false, with out empty, when chunk is not such a chunk.
bool MakeClosureMaker(const std::vector<unsigned char>& chunk, std::vector<unsigned char>& out);

/// Loads a script file (source or compiled chunk) as a function on top of
/// L's stack, as luaL_loadfile does: a first line starting with '#' is
/// skipped. A compiled chunk is loaded only when the bounds-checked walker
/// above reads it whole, so no count in a damaged file sizes anything.
/// Returns 0, or luaL_loadfile's error code with the message on the stack.
int LoadFile(lua_State* L, const char* path);

/// Loads a chunk held in memory (source or compiled) as a function on top
/// of L's stack under the given chunk name; a compiled chunk only when the
/// walker reads it whole. Returns 0, or luaL_loadbuffer's error code with
/// the message on the stack.
int LoadBuffer(lua_State* L, const char* data, size_t size, const char* name);

} // namespace Script
