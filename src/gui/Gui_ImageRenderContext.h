#pragma once
#include "Engine_TextRenderContext.h"

namespace GUI {

/// The screen object of one GUI image quad: a text render context that
/// hands its filter (0 nearest, 1 linear) to its GUI::ImageEffect right
/// before it is drawn.
class ImageRenderContext : public Engine::TextRenderContext {
public:
    ImageRenderContext() = default;
    ~ImageRenderContext() override;

    int GetSize() const override;
    /// Filter 0, then the base reset.
    void Reset() override;
    /// Sets the effect's filter to this context's and applies it.
    void PrepareDraw() override;

    int32_t filter = 0;
};

} // namespace GUI
