/*
 * Carries a per-quad filter that PrepareDraw writes into the shared ImageEffect before drawing, so
 * quads with different filters can share one effect.
 */
#include "Gui_ImageRenderContext.h"

#include "Gui_ImageEffect.h"

namespace GUI {

ImageRenderContext::~ImageRenderContext() = default;

int ImageRenderContext::GetSize() const { return static_cast<int>(sizeof(ImageRenderContext)); }

void ImageRenderContext::Reset()
{
    filter = 0;
    TextRenderContext::Reset();
}

void ImageRenderContext::PrepareDraw()
{
    // Any effect that is not an ImageEffect is left untouched.
    if (auto* imageEffect = dynamic_cast<ImageEffect*>(effect.Get())) {
        imageEffect->SetFilter(filter);
        imageEffect->ApplyFilter();
    }
}

} // namespace GUI
