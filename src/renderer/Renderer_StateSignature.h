#pragma once
// Render states added to a signature (Renderer_Signature.h) by their kind
// and every value that reaches OpenGL.
namespace Renderer {

class IRenderer;
class Signature;
class State;

/// Adds the state's kind and values; false for a kind not known here, or a
/// texture unit generating coordinates (whose planes are not states).
bool AddStateSignature(Signature& signature, const State& state);

/// Adds every kind the renderer records, with its recorded values (the
/// current colour and the texture unit states' textures excepted).
void AddRecordedStatesSignature(Signature& signature, IRenderer& renderer);

} // namespace Renderer
