#include "Zorvel_Game.h"

namespace Zorvel {

Game* Game::instance_ = nullptr;

Game* Game::Instance()
{
    return instance_;
}

Game* Game::CountedInstance()
{
    return Instance();
}

} // namespace Zorvel
