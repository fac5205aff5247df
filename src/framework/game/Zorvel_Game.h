#pragma once
#include "Engine_Application.h"

namespace Zorvel {

/// The framework's application object, which owns the engines and the
/// current level and drives each frame. So far it offers only the
/// process-wide access through which scripts and the game reach it.
class Game : public Engine::Application {
public:
    /// The Game, recorded when it is built; null before it exists.
    static Game* Instance();

    /// The Game for the game's own classes: the same as Instance. The count
    /// is left alone: the main function's reference keeps the Game alive.
    static Game* CountedInstance();

protected:
    /// The Game that Instance answers.
    static Game* instance_;
};

} // namespace Zorvel
