#pragma once
// What drawing through a pass does to each fragment, as far as deciding
// whether an item can change a pixel and how cheaply it can be drawn needs
// to know. Kinds the pass holds are read from the pass. Of the kinds it does
// not hold, those whose recorded default is also OpenGL's default (blending,
// alpha test, stencil, colour mask, lighting, texture units 1 to 7) are read
// from the renderer's record, which then is what OpenGL holds; depth and
// culling, whose recorded defaults differ from OpenGL's until first sent,
// count as unknown.
namespace Renderer {

class IRenderer;
class Pass;

struct PassSummary {
    // Codes of the render states (compare functions, blend factors,
    // texture environments).
    static constexpr int CompareNever = 0;
    static constexpr int CompareLess = 1;
    static constexpr int CompareEqual = 2;
    static constexpr int CompareLessOrEqual = 3;
    static constexpr int CompareGreater = 4;
    static constexpr int CompareGreaterOrEqual = 5;
    static constexpr int CompareNotEqual = 6;
    static constexpr int CompareAlways = 7;
    static constexpr int BlendSourceAlpha = 6;
    static constexpr int BlendOneMinusSourceAlpha = 7;
    static constexpr int EnvironmentReplace = 0;
    static constexpr int EnvironmentModulate = 2;

    /// The pass's states over the renderer's record.
    static PassSummary Of(const Pass& pass, IRenderer& renderer);

    /// Whether compare function code lets value through against reference
    /// (codes outside the table compare as never).
    static bool Compares(int function, float value, float reference);

    bool alphaTest = false;
    int alphaFunction = CompareAlways;
    float alphaReference = 0.0f;
    /// The pass holds an alpha-test state.
    bool holdsAlphaTest = false;

    bool blending = false;
    int blendSource = BlendSourceAlpha;
    int blendDestination = BlendOneMinusSourceAlpha;
    /// The pass holds a blending state.
    bool holdsBlending = false;

    /// The pass holds a depth state; the three values below are its.
    bool holdsDepth = false;
    bool depthTest = true;
    bool depthWrites = true;
    int depthFunction = CompareLess;

    /// The pass holds a culling state; culling is its value.
    bool holdsCulling = false;
    bool culling = true;

    bool stencilTest = false;
    bool stencilWrites = false;
    bool colorMaskAll = true;
    bool lighting = false;

    /// Texture unit 0: the pass holds its state, with these values.
    bool holdsUnit0 = false;
    bool unit0Enabled = false;
    int unit0Environment = 1;
    bool unit0OneDimensional = false;
    /// Any of texture units 1 to 7 is on.
    bool otherUnits = false;

    /// Every fragment drawn in a colour of alpha 0 (the current colour, no
    /// vertex colours) is discarded by the alpha test.
    bool DiscardsTransparentColor() const;
    /// A fragment of alpha 1 replaces the pixel exactly as it would without
    /// blending and alpha test (blending off or source alpha over, alpha
    /// test off or letting 1 through), and the pass holds both states, so
    /// that turning them off is undone with the pass's other states.
    bool DrawsAlphaOneAsWithoutBlending() const;
    /// Nothing but colour is written: depth writes off (or the depth test
    /// off) and no stencil writes.
    bool WritesColorOnly() const;
    /// A fragment's alpha is its texel's (times the colour's): texture unit
    /// 0 alone, replacing or modulating, and no lighting.
    bool TakesAlphaFromTexture() const;
    /// Every fragment of a texture without transparent texels, drawn in a
    /// colour of alpha 1, reaches the window opaque wherever the depth test
    /// lets it: texture unit 0 alone, replacing or modulating; no lighting;
    /// alpha 1 drawn as without blending; all colours written; no culling
    /// and no stencil test.
    bool WritesOpaqueTexture() const;
    /// The depth test is on, by less, without writes: it lets every
    /// fragment nearer than a depth buffer holding one value through.
    bool TestsDepthWithoutWrites() const;
};

} // namespace Renderer
