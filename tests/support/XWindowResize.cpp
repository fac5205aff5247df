/*
 * Resizes an SDL window from a second X connection, opened once and kept, so SDL learns the new
 * size only from the server's event.
 */
#include "XWindowResize.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// The connection of the resizing client, kept open for the process.
Display* ResizerDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

bool ResizeThroughXServer(SDL_Window* window, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = ResizerDisplay();
    if (display == nullptr)
        return false;
    XResizeWindow(display, info.info.x11.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Returns only after the server has handled the resize.
    XSync(display, False);
    return true;
}
