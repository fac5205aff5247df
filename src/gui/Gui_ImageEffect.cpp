/*
 * Builds the fixed render state that GUI quads are drawn with, as one technique of one pass, and
 * keeps a handle to its texture unit state. The filter is stored in filter_ and reaches that state
 * only through ApplyFilter, which ImageRenderContext calls before each draw.
 */
#include "Gui_ImageEffect.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_LightingState.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureUnit0State.h"

namespace GUI {

namespace {

constexpr int EnvironmentModulate = 2;
constexpr int WrapClampToEdge = 2;
constexpr int CompareLess = 1;
constexpr int CompareNotEqual = 6;
constexpr int BlendSourceAlpha = 6;
constexpr int BlendOneMinusSourceAlpha = 7;

} // namespace

ImageEffect::ImageEffect(int32_t filter) : filter_(filter)
{
    auto* texturing = CORE_NEW Renderer::TextureUnit0State();
    texturing->enabled = true;
    texturing->oneDimensional = false;
    texturing->environmentMode = EnvironmentModulate;
    texturing->filter = filter;
    texturing->wrapS = WrapClampToEdge;
    texturing->wrapT = WrapClampToEdge;
    // Kept so ApplyFilter can reach this state after the pass has taken it.
    textureUnit_ = texturing;

    auto* depth = CORE_NEW Renderer::DepthBufferState();
    depth->function = CompareLess;
    depth->test = true;
    // Tested but not written, so quads drawn earlier never reject later ones through the depth
    // buffer.
    depth->writes = false;

    auto* blending = CORE_NEW Renderer::AlphaBlendingState();
    blending->sourceFactor = BlendSourceAlpha;
    blending->destinationFactor = BlendOneMinusSourceAlpha;
    blending->enabled = true;

    auto* alphaTest = CORE_NEW Renderer::AlphaTestingState();
    alphaTest->function = CompareNotEqual;
    alphaTest->reference = 0.0f;
    alphaTest->enabled = true;

    auto* lighting = CORE_NEW Renderer::LightingState();
    lighting->ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    lighting->localViewer = true;
    // Lighting is off; the ambient and local-viewer values matter only if it is enabled.
    lighting->enabled = false;

    auto* pass = CORE_NEW Renderer::Pass();
    pass->SetState(texturing);
    pass->SetState(depth);
    pass->SetState(blending);
    pass->SetState(alphaTest);
    pass->SetState(lighting);
    auto* technique = CORE_NEW Renderer::Technique();
    technique->AddPass(pass);
    // Built only after every state has been set on the pass.
    technique->BuildSavedStates();
    AddTechnique(technique);
    SetBlended(true);
}

int ImageEffect::GetSize() const { return static_cast<int>(sizeof(ImageEffect)); }

void ImageEffect::ApplyFilter()
{
    textureUnit_.GetAs<Renderer::TextureUnit0State>()->filter = filter_;
}

} // namespace GUI
