#pragma once
#include "PAL_Window.h"

namespace Engine {

/// The window a rendering application draws into: a plain platform window
/// of the given client size, created hidden.
class RenderingWindow : public PAL::Window {
public:
    RenderingWindow(int clientWidth, int clientHeight)
        : PAL::Window(clientWidth, clientHeight)
    {
    }
};

} // namespace Engine
