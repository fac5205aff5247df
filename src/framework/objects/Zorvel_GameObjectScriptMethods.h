/*
 * Defines one macro that expands to the script method entries shared by game object classes, each
 * pairing the name a script calls with a member function pointer taken through the class given as
 * the argument. The expansion is only a run of initializers with no array, no declaration and no
 * end marker, so it has to sit inside a brace-enclosed table of a matching entry type, in place of
 * its first entries. Including the game object header first means the named members are declared
 * wherever the macro is used.
 */
#pragma once
// The script methods every game object class binds, in their fixed order.
// A class derived from Zorvel::GameObject repeats them at the head of its
// own table and adds its own after them:
//
//   const Script::MethodEntry<Zorvel::Circle> Zorvel::Circle::ScriptMethods[] = {
//       ZORVEL_GAMEOBJECT_SCRIPT_METHODS(Zorvel::Circle)
//       {"ChangeRadius", &Zorvel::Circle::ScriptChangeRadius},
//       {nullptr, nullptr},
//   };
//
// Each entry names the inherited member through the derived class, which
// converts it to a member of that class.
#include "Zorvel_GameObject.h"

// Every entry, the last included, ends in a comma, so the expansion must be followed by further
// entries or by the caller's own {nullptr, nullptr} end marker. Each script name is the member
// name without its Script prefix, except the four tile-map entry methods, whose script names keep
// an underscore before Using that the member names drop. The argument must reach all these
// members, or the table fails to compile. Adding, removing or reordering an entry here changes the
// start of every table built with it at once.
#define ZORVEL_GAMEOBJECT_SCRIPT_METHODS(Class) \
    {"ObjectFunction", &Class::ScriptObjectFunction}, \
    {"AddManagedObject", &Class::ScriptAddManagedObject}, \
    {"Mount", &Class::ScriptMount}, \
    {"GetMount", &Class::ScriptGetMount}, \
    {"UnMount", &Class::ScriptUnMount}, \
    {"GetMountsCount", &Class::ScriptGetMountsCount}, \
    {"IsMounted", &Class::ScriptIsMounted}, \
    {"GetMountSupport", &Class::ScriptGetMountSupport}, \
    {"GetLayer", &Class::ScriptGetLayer}, \
    {"SetName", &Class::ScriptSetName}, \
    {"GetName", &Class::ScriptGetName}, \
    {"GetID", &Class::ScriptGetID}, \
    {"SetLifeTime", &Class::ScriptSetLifeTime}, \
    {"GetLifeTime", &Class::ScriptGetLifeTime}, \
    {"GetAge", &Class::ScriptGetAge}, \
    {"ResetAge", &Class::ScriptResetAge}, \
    {"SetVisible", &Class::ScriptSetVisible}, \
    {"GetVisible", &Class::ScriptGetVisible}, \
    {"Destroy", &Class::ScriptDestroy}, \
    {"IsDestroyed", &Class::ScriptIsDestroyed}, \
    {"SetPosition", &Class::ScriptSetPosition}, \
    {"SetPositionX", &Class::ScriptSetPositionX}, \
    {"SetPositionY", &Class::ScriptSetPositionY}, \
    {"GetPosition", &Class::ScriptGetPosition}, \
    {"GetPositionX", &Class::ScriptGetPositionX}, \
    {"GetPositionY", &Class::ScriptGetPositionY}, \
    {"SetOldPosition", &Class::ScriptSetOldPosition}, \
    {"SetZOrder", &Class::ScriptSetZOrder}, \
    {"GetZOrder", &Class::ScriptGetZOrder}, \
    {"SetRotationAngle", &Class::ScriptSetRotationAngle}, \
    {"SetOldRotationAngle", &Class::ScriptSetOldRotationAngle}, \
    {"GetRotationAngle", &Class::ScriptGetRotationAngle}, \
    {"SetDirection", &Class::ScriptSetDirection}, \
    {"SetDirectionX", &Class::ScriptSetDirectionX}, \
    {"SetDirectionY", &Class::ScriptSetDirectionY}, \
    {"GetDirection", &Class::ScriptGetDirection}, \
    {"GetDirectionX", &Class::ScriptGetDirectionX}, \
    {"GetDirectionY", &Class::ScriptGetDirectionY}, \
    {"SetScale", &Class::ScriptSetScale}, \
    {"SetScaleX", &Class::ScriptSetScaleX}, \
    {"SetScaleY", &Class::ScriptSetScaleY}, \
    {"GetScale", &Class::ScriptGetScale}, \
    {"GetScaleX", &Class::ScriptGetScaleX}, \
    {"GetScaleY", &Class::ScriptGetScaleY}, \
    {"SetCenter", &Class::ScriptSetCenter}, \
    {"SetCenterX", &Class::ScriptSetCenterX}, \
    {"SetCenterY", &Class::ScriptSetCenterY}, \
    {"GetCenter", &Class::ScriptGetCenter}, \
    {"GetCenterX", &Class::ScriptGetCenterX}, \
    {"GetCenterY", &Class::ScriptGetCenterY}, \
    {"SetModulationColor", &Class::ScriptSetModulationColor}, \
    {"SetModulationR", &Class::ScriptSetModulationR}, \
    {"SetModulationG", &Class::ScriptSetModulationG}, \
    {"SetModulationB", &Class::ScriptSetModulationB}, \
    {"GetModulationColor", &Class::ScriptGetModulationColor}, \
    {"GetModulationR", &Class::ScriptGetModulationR}, \
    {"GetModulationG", &Class::ScriptGetModulationG}, \
    {"GetModulationB", &Class::ScriptGetModulationB}, \
    {"SetOpacity", &Class::ScriptSetOpacity}, \
    {"GetOpacity", &Class::ScriptGetOpacity}, \
    {"AddCollision", &Class::ScriptAddCollision}, \
    {"RemoveCollision", &Class::ScriptRemoveCollision}, \
    {"ObjectInCollision", &Class::ScriptObjectInCollision}, \
    {"GetCollisionId", &Class::ScriptGetCollisionId}, \
    {"GetCollisionObject", &Class::ScriptGetCollisionObject}, \
    {"GetTileMapCollisionObject", &Class::ScriptGetTileMapCollisionObject}, \
    {"AddPhysicalProperties", &Class::ScriptAddPhysicalProperties}, \
    {"RemovePhysicalProperties", &Class::ScriptRemovePhysicalProperties}, \
    {"SetMassProperties", &Class::ScriptSetMassProperties}, \
    {"GetMassProperties", &Class::ScriptGetMassProperties}, \
    {"GetCenterOfMass", &Class::ScriptGetCenterOfMass}, \
    {"SetVelocity", &Class::ScriptSetVelocity}, \
    {"GetVelocity", &Class::ScriptGetVelocity}, \
    {"SetAngularVelocity", &Class::ScriptSetAngularVelocity}, \
    {"GetAngularVelocity", &Class::ScriptGetAngularVelocity}, \
    {"SetSpeed", &Class::ScriptSetSpeed}, \
    {"GetSpeed", &Class::ScriptGetSpeed}, \
    {"SetVelocityDirection", &Class::ScriptSetVelocityDirection}, \
    {"GetVelocityDirection", &Class::ScriptGetVelocityDirection}, \
    {"AddForce", &Class::ScriptAddForce}, \
    {"RemoveForce", &Class::ScriptRemoveForce}, \
    {"RemoveAllForces", &Class::ScriptRemoveAllForces}, \
    {"GetPhysicsId", &Class::ScriptGetPhysicsId}, \
    {"GetNetworkKeyboard", &Class::ScriptGetNetworkKeyboard}, \
    {"GetNetworkMouse", &Class::ScriptGetNetworkMouse}, \
    {"GetNetworkOwner", &Class::ScriptGetNetworkOwner}, \
    {"ChangeNetworkOwner", &Class::ScriptChangeNetworkOwner}, \
    {"GetNumberOfCollidedSprites", &Class::ScriptGetNumberOfCollidedSprites}, \
    {"GetNumberOfCollidedCircles", &Class::ScriptGetNumberOfCollidedCircles}, \
    {"GetNumberOfCollidedLineSegments", &Class::ScriptGetNumberOfCollidedLineSegments}, \
    {"GetNumberOfCollidedTileMaps", &Class::ScriptGetNumberOfCollidedTileMaps}, \
    {"GetCollidedSprite", &Class::ScriptGetCollidedSprite}, \
    {"GetCollidedTileMap", &Class::ScriptGetCollidedTileMap}, \
    {"IsCollidedWithSprite", &Class::ScriptIsCollidedWithSprite}, \
    {"IsCollidedWithSpriteLineSegment", &Class::ScriptIsCollidedWithSpriteLineSegment}, \
    {"IsCollidedWithSpriteCircle", &Class::ScriptIsCollidedWithSpriteCircle}, \
    {"IsCollidedWithLineSegment", &Class::ScriptIsCollidedWithLineSegment}, \
    {"IsCollidedWithCircle", &Class::ScriptIsCollidedWithCircle}, \
    {"IsCollidedWithTileMap", &Class::ScriptIsCollidedWithTileMap}, \
    {"IsMyLineSegmentCollided", &Class::ScriptIsMyLineSegmentCollided}, \
    {"IsMyCircleCollided", &Class::ScriptIsMyCircleCollided}, \
    {"GetTileMapNewEntries_UsingBoundingRectangle", &Class::ScriptGetTileMapNewEntriesUsingBoundingRectangle}, \
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &Class::ScriptGetTileMapStaticEntriesUsingBoundingRectangle}, \
    {"GetTileMapNewEntries_UsingHotSpot", &Class::ScriptGetTileMapNewEntriesUsingHotSpot}, \
    {"GetTileMapStaticEntries_UsingHotSpot", &Class::ScriptGetTileMapStaticEntriesUsingHotSpot}, \
    {"GetCollidedCircleData", &Class::ScriptGetCollidedCircleData}, \
    {"GetCollidedLineSegmentData", &Class::ScriptGetCollidedLineSegmentData}, \
    {"GetCollidedTileMapData", &Class::ScriptGetCollidedTileMapData}, \
    {"GetCollidedSpriteData", &Class::ScriptGetCollidedSpriteData}, \
    {"SetScript", &Class::ScriptSetScript}, \
    {"RunScript", &Class::ScriptRunScript},
