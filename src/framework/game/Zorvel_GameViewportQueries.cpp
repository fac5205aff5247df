// Game: what objects ask the host about the current level's viewports.
#include "Zorvel_Game.h"

#include "Zorvel_Camera.h"
#include "Zorvel_Level.h"
#include "Zorvel_Viewport.h"

namespace Zorvel {

Core::Object* Game::ViewportAt(int32_t index)
{
    Level* level = CurrentLevel();
    // A negative index yields null before the cast could turn -1 into 4294967295; having no
    // current level also yields null.
    if (level == nullptr || index < 0)
        return nullptr;
    return level->ViewportAt(static_cast<uint32_t>(index));
}

bool Game::ViewportFrustum(Core::Object* object, Math::Frustum& frustum)
{
    const Viewport* viewport = dynamic_cast<Viewport*>(object);
    // Any object that is not a Viewport, or a viewport without a camera, leaves frustum untouched
    // and yields false.
    const Camera* camera = viewport != nullptr ? viewport->GetCameraObject() : nullptr;
    if (camera == nullptr)
        return false;
    camera->ApplyToViewport(frustum, viewport->Width(), viewport->Height());
    return true;
}

} // namespace Zorvel
