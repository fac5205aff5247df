#pragma once
#include "Core_Object.h"

namespace Core {
class File;
}

namespace Collision2D {

/// The collision asset of a sprite: its collision animations and frames.
/// So far it holds none; scripts build it and the Game keeps it.
class CollisionActor : public Core::Object {
public:
    /// The script constructor; reads no argument.
    CollisionActor() = default;
    explicit CollisionActor(lua_State*) {}

    /// The script class name: "CollisionActor".
    static const char* const ScriptClassName;
    /// Pushes a handle with the "CollisionActor" metatable.
    int PushToScript(lua_State* L) override;

    /// Its part of a saved game: the animation count (4 bytes), then each
    /// animation; an actor without animations writes the count 0.
    void Save(Core::File& file) const;
    /// Reads what Save wrote; false when the file is short or names
    /// animations this actor cannot hold.
    bool Load(Core::File& file);
};

} // namespace Collision2D
