#pragma once
// Resizes the window through the X server right after the window system
// next answers the renderer's question about the window's size, as a player
// dragging its border may at any moment: the driver makes the window's
// buffers anew at the new size at its next call that checks them, in the
// course of the frame that asked, while the renderer holds the size it was
// told. For tests that link the renderer.
#include "Renderer_GLFunctions.h"
#include "XWindowResize.h"

#include <SDL.h>

struct ResizeAfterAnswer {
    bool armed = false;
    int width = 0;
    int height = 0;
    void (*windowSystemSize)(SDL_Window*, int*, int*) = nullptr;
};

/// The resize to make at the next answer: set its size, then arm it.
inline ResizeAfterAnswer& ArmedResize()
{
    static ResizeAfterAnswer resize;
    return resize;
}

inline void AnswerThenResize(SDL_Window* window, int* width, int* height)
{
    ResizeAfterAnswer& resize = ArmedResize();
    resize.windowSystemSize(window, width, height);
    if (resize.armed) {
        resize.armed = false;
        ResizeThroughXServer(window, resize.width, resize.height);
    }
}

/// Puts AnswerThenResize in the window system's place while it lives.
class ResizingTable {
public:
    ResizingTable()
    {
        Renderer::GLFunctions table = Renderer::GetGLFunctions();
        ArmedResize() = ResizeAfterAnswer{};
        ArmedResize().windowSystemSize = table.GetDrawableSize;
        table.GetDrawableSize = &AnswerThenResize;
        Renderer::InstallGLFunctions(table);
    }
    ~ResizingTable() { Renderer::RestoreDefaultGLFunctions(); }
    ResizingTable(const ResizingTable&) = delete;
    ResizingTable& operator=(const ResizingTable&) = delete;
};
