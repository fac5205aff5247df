#pragma once
#include "Renderer_Effect.h"

#include <cstdint>

namespace Renderer {
class TextureUnit0State;
}

namespace GUI {

/// The effect GUI images and text are drawn with: texture unit 0 modulated
/// by the colour and clamped to the edge, depth test without writes,
/// standard alpha blending, fully transparent texels dropped, no lighting.
/// Its filter (0 nearest, 1 linear) is copied into the texture unit by
/// ApplyFilter.
class ImageEffect : public Renderer::Effect {
public:
    /// Builds the one technique of one pass with the filter given.
    explicit ImageEffect(int32_t filter = 0);

    int GetSize() const override;

    void SetFilter(int32_t filter) { filter_ = filter; }
    int32_t GetFilter() const { return filter_; }

    /// Copies the filter into the texture unit 0 state of the pass.
    virtual void ApplyFilter();

private:
    int32_t filter_ = 0;
    Core::ObjectPtr textureUnit_;
};

} // namespace GUI
