/*
 * Reads and sets an SDL window's _NET_WM_NAME property over SDL's own X connection, which X11Info
 * fetches and checks. Each call syncs with the server, so errors from earlier requests come back
 * before it returns.
 */
#include "XWindowTitle.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>

namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

long XWindowTitleBytes(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, info))
        return -1;
    Display* display = info.info.x11.display;
    // Flushes pending title changes so that the read sees them.
    XSync(display, False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    // Lengths and offsets in 4-byte units: all of a title up to 64 MB.
    if (XGetWindowProperty(display, info.info.x11.window, name, 0, 1L << 24, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) != Success)
        return -1;
    if (data != nullptr)
        XFree(data);
    // With 8-bit items, items is the byte count; a missing property comes back with format 0,
    // giving -1.
    return format == 8 ? static_cast<long>(items) : -1;
}

bool SendRefusedTitle(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, info))
        return false;
    Display* display = info.info.x11.display;
    const std::string title(size_t{16} << 20, 'x');
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // Waits for the server, so its refusal reaches the error handler before this returns.
    XSync(display, False);
    return true;
}
