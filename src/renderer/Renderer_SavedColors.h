#pragma once
#include "Renderer_ViewportParameters.h"

#include <cstdint>

namespace Renderer {

/// A copy of an area of the window's back buffer, kept in a framebuffer
/// object (GL_ARB_framebuffer_object) and copied back pixel for pixel: the
/// colour of every pixel, nothing else. Framebuffer copies pass the scissor
/// test and no other fragment operation; the scissor test is turned off
/// around them and back on when it was on.
class SavedColors {
public:
    /// Whether the driver has framebuffer objects with every entry point
    /// loaded: only then is anything saved.
    void SetSupported(bool supported) { supported_ = supported; }
    bool IsSupported() const { return supported_; }

    /// Copies the area of the back buffer; false (nothing kept) without
    /// framebuffer objects, for an empty area, or when the driver refuses
    /// the framebuffer.
    bool Save(const ViewportParameters& area, bool scissorOn);
    /// Copies what was saved back to where it was taken; false when nothing
    /// is saved.
    bool Restore(bool scissorOn);
    /// Forgets the copy (the framebuffer object is kept for the next one).
    void Forget() { saved_ = false; }
    /// Deletes the framebuffer object; the context must still be current.
    void Release();

private:
    // A framebuffer of at least that size, made when there is none.
    bool Prepare(int32_t width, int32_t height);
    // Copies the rectangle of one framebuffer (0: the window's) to the same
    // size rectangle of another.
    void Copy(uint32_t from, const ViewportParameters& source, uint32_t to, const ViewportParameters& destination,
              bool scissorOn) const;

    bool supported_ = false;
    uint32_t framebuffer_ = 0;
    uint32_t renderbuffer_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool saved_ = false;
    ViewportParameters area_;
};

} // namespace Renderer
