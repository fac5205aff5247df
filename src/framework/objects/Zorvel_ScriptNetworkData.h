#pragma once
// The block a game object's script adds to its network records: a u32 entry
// count, then per value a tag string and a payload that depends on the tag.
//
//   "nil"    nothing            -> nil
//   "tbool"  byte 0 or 1        -> the boolean
//   "tldata" nothing            -> nil      (light userdata)
//   "tnum"   8-byte double      -> the number
//   "string" string             -> the string
//   "ttable" string className, then "X", "Y" as doubles for "Point2D" and
//            "Vector2D", "R", "G", "B", "A" for "Color", nothing otherwise
//                               -> a new table from "CreatePoint",
//                                  "CreateVector" or "CreateColor"; nil for
//                                  any other class
//   "tfun"   nothing            -> nil
//   "tuser"  nothing            -> nil      (engine object)
//
// A coroutine is written as a "nil" entry, so that every counted value has
// its entry and the reader stays in step with what follows the block.
struct lua_State;

namespace Core {
class File;
}

namespace Zorvel {

/// Writes the values at stack positions first..top of L as one block (the
/// count, then the entries). A table whose "className" is not a string, or a
/// value table whose number fields are not numbers, raises a script error.
void WriteScriptNetworkData(lua_State* L, int first, Core::File& file);

/// Reads one block and pushes its values onto L; returns the number pushed.
/// A count of 0 pushes nothing. Data that does not read back as a whole
/// block (short, an unknown tag, a count beyond what remains or beyond what
/// a script stack holds) pushes nothing.
int ReadScriptNetworkData(lua_State* L, Core::File& file);

} // namespace Zorvel
