#pragma once
#include "Core_ObjectPtr.h"

// The builders of every effect the engine draws with. Each call makes a
// new, independent effect with one technique of one pass, whose saved
// states are built and whose blended flag is set.
namespace Renderer {

/// Depth test without writes, standard blending, no culling; blended.
Core::ObjectPtr CreateDefaultEffect();

/// Texture unit 0 modulating, linear, repeating; depth test without
/// writes; standard blending; alpha not zero; lighting off; no culling.
Core::ObjectPtr CreateTextEffect();

/// Texture unit 0 modulating, nearest, clamped to the edge; depth test
/// without writes; standard blending; alpha not zero; lighting off.
Core::ObjectPtr CreateTextClampEffect();

/// Texture unit 0 replacing, linear, repeating; depth test without writes.
Core::ObjectPtr CreateTextItemEffect();

/// White; texture unit 0 modulating, linear, clamped to the edge; depth
/// test without writes; standard blending; alpha not zero; lighting off;
/// no culling; blended.
Core::ObjectPtr CreateSpriteEffect();

/// Texture unit 0 modulating, nearest, clamped to the edge; depth test
/// without writes; standard blending; alpha not zero; lighting off; no
/// culling; blended.
Core::ObjectPtr CreateTileMapEffect();

/// A Renderer::ParticleEffect: white; texture unit 0 modulating, linear,
/// repeating; depth test without writes; standard blending (also the
/// effect's blend state); alpha not zero; lighting off; no culling; blended.
Core::ObjectPtr CreateParticleEffect();

/// White; lighting off; depth test without writes; standard blending;
/// alpha not zero.
Core::ObjectPtr CreateLineEffect();

/// The same five states as the line effect.
Core::ObjectPtr CreateColorEffect();

} // namespace Renderer
