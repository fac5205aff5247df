// A level factory for tests of what objects see through viewports.
#pragma once
#include "Core_Allocation.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_Viewport.h"

/// One level with two viewports: the first (160 x 120) shows camera, the
/// second (80 x 60) has none.
class TwoViewportFactory : public Zorvel::LevelFactory {
public:
    uint32_t GetLevelsCount() override { return 1; }
    Zorvel::Level* CreateLevel(uint32_t) override
    {
        auto* level = CORE_NEW Zorvel::Level();
        auto* shown = CORE_NEW Zorvel::Viewport(0, 0, 160, 120);
        shown->SetCamera(camera);
        level->AddViewport(shown);
        level->AddViewport(CORE_NEW Zorvel::Viewport(0, 0, 80, 60));
        return level;
    }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }

    Zorvel::Camera* camera = nullptr;
};
