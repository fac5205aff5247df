#pragma once
// Resizes an SDL window as a window manager or a player's drag does: through
// a connection of its own to the X server, so that SDL hears of the new size
// only when it handles the event the server sends it.
struct SDL_Window;

/// Asks the X server to resize the window and waits until it has; false
/// when the window is not on X.
bool ResizeThroughXServer(SDL_Window* window, int width, int height);
