#pragma once
// The six script methods every emitter class binds, in their fixed order:
//
//   const Script::MethodEntry<Zorvel::PointEmitter> Zorvel::PointEmitter::ScriptMethods[] = {
//       ZORVEL_EMITTER_SCRIPT_METHODS(Zorvel::PointEmitter)
//       {nullptr, nullptr},
//   };
#include "Zorvel_ParticleEmitter.h"

#define ZORVEL_EMITTER_SCRIPT_METHODS(Class) \
    {"ObjectFunction", &Class::ScriptObjectFunction}, \
    {"GetPositionAndDirection", &Class::ScriptGetPositionAndDirection}, \
    {"Clone", &Class::ScriptClone}, \
    {"SetScript", &Class::ScriptSetScript}, \
    {"RunScript", &Class::ScriptRunScript}, \
    {"AddManagedObject", &Class::ScriptAddManagedObject},
