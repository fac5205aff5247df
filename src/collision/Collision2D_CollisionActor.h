#pragma once
#include "Core_Object.h"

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
};

} // namespace Collision2D
