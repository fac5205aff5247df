#pragma once
// Handles of the physics objects that scripts hold without methods: bodies
// (class name "RigidBody") and the joints that AddJoint hands back ("Joint").
// No class is registered under these names, so the handles carry no
// metatable and read as no object anywhere else. A handle pushed here
// records, in the place of a metatable, the address of its kind's name;
// only these pushers write that address, so a handle that carries it holds
// an engine object of that kind (or no object) and the physics engine's
// script methods can take it back.

struct lua_State;

namespace Core {
class Object;
}

namespace Physics2D::OpaqueHandle {

/// The kinds: also the class names the handles are given.
extern const char RigidBodyKind[];
extern const char JointKind[];

/// Pushes a handle for object (null: a handle of no object) with whatever
/// metatable the registry holds under kind; returns 1.
int Push(lua_State* L, Core::Object* object, const char* kind);

/// The object of a handle pushed by Push for kind at index, when that
/// handle has no metatable; null for every other value and for a handle of
/// no object. A handle whose object has been deleted raises a script error.
Core::Object* Read(lua_State* L, int index, const char* kind);

} // namespace Physics2D::OpaqueHandle
