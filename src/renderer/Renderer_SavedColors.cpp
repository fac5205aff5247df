/*
 * Keeps a copy of a back-buffer rectangle in an off-screen framebuffer object and blits it back.
 * Save grows the framebuffer through Prepare when needed, then blits the area from the window
 * framebuffer (0) to the framebuffer's bottom-left corner; Restore blits that corner back to the
 * remembered area. The framebuffer and renderbuffer names, their size and the saved flag are
 * shared by these calls.
 */
#include "Renderer_SavedColors.h"

#include "Renderer_GLFunctions.h"

#include <GL/glext.h>

namespace Renderer {

namespace {

const GLFunctions& GL()
{
    return GetGLFunctions();
}

} // namespace

bool SavedColors::Prepare(int32_t width, int32_t height)
{
    // An existing framebuffer is reused only when both sides fit: after an 800 x 600 one, a 400 x
    // 700 request makes a new 400 x 700 one, since 700 exceeds 600.
    if (framebuffer_ != 0 && width <= width_ && height <= height_)
        return true;
    // Release clears saved_, so a reallocation drops any held copy.
    Release();
    GLuint framebuffer = 0, renderbuffer = 0;
    GL().GenFramebuffers(1, &framebuffer);
    GL().GenRenderbuffers(1, &renderbuffer);
    framebuffer_ = framebuffer;
    renderbuffer_ = renderbuffer;
    GL().BindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    GL().RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    GL().BindRenderbuffer(GL_RENDERBUFFER, 0);
    GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
    const bool complete = GL().CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
    // An incomplete framebuffer is deleted at once, leaving the size at 0 so the next Prepare
    // tries again.
    if (!complete) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void SavedColors::Copy(uint32_t from, const ViewportParameters& source, uint32_t to,
                       const ViewportParameters& destination, bool scissorOn) const
{
    if (scissorOn)
        GL().Disable(GL_SCISSOR_TEST);
    GL().BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    GL().BlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height, destination.x,
                         destination.y, destination.x + destination.width, destination.y + destination.height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (scissorOn)
        GL().Enable(GL_SCISSOR_TEST);
}

bool SavedColors::Save(const ViewportParameters& area, bool scissorOn)
{
    // A failed save also drops the previous copy, so Restore then returns false.
    saved_ = false;
    if (!supported_ || area.width <= 0 || area.height <= 0 || !Prepare(area.width, area.height))
        return false;
    // The copy lands at the framebuffer's origin, so only a width x height corner of a larger
    // framebuffer is used.
    Copy(0, area, framebuffer_, ViewportParameters{0, 0, area.width, area.height, 0.0f, 1.0f}, scissorOn);
    area_ = area;
    saved_ = true;
    return true;
}

bool SavedColors::Restore(bool scissorOn)
{
    if (!saved_)
        return false;
    // saved_ stays set, so the same copy can be restored again.
    Copy(framebuffer_, ViewportParameters{0, 0, area_.width, area_.height, 0.0f, 1.0f}, 0, area_, scissorOn);
    return true;
}

void SavedColors::Release()
{
    saved_ = false;
    if (framebuffer_ != 0) {
        // The delete calls take GLuint pointers while the fields are uint32_t, hence the local
        // copies.
        const GLuint framebuffer = framebuffer_;
        GL().DeleteFramebuffers(1, &framebuffer);
    }
    if (renderbuffer_ != 0) {
        const GLuint renderbuffer = renderbuffer_;
        GL().DeleteRenderbuffers(1, &renderbuffer);
    }
    framebuffer_ = renderbuffer_ = 0;
    width_ = height_ = 0;
}

} // namespace Renderer
