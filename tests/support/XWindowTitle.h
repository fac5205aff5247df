#pragma once
// The title of an SDL window as the X server holds it, after a round trip
// to the server: any error the server has for requests sent before it has
// then reached the program's error handler.
struct SDL_Window;

/// Bytes of the window's UTF-8 title property on the X server; -1 when the
/// window is not on X or the property cannot be read.
long XWindowTitleBytes(SDL_Window* window);

/// Sends the X server a title of 16 MB for the window in one request, which
/// the server refuses as too long, and waits for its answer; false when the
/// window is not on X.
bool SendRefusedTitle(SDL_Window* window);
