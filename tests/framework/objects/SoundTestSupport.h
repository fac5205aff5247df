#pragma once
// A loopback sound engine installed as the object host's engine, with a
// resource folder for test sound files.
#include "../../audio/LoopbackSoundEngine.h"
#include "PAL_Paths.h"
#include "WavFile.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_Sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace SoundTest {

/// The host of the sound tests: a loopback engine, fixed layer depths and
/// a listener depth.
class SoundHost : public Zorvel::ObjectHost {
public:
    SoundHost() { SetCurrent(this); }
    ~SoundHost() override { SetCurrent(nullptr); }
    Collision2D::CollisionEngine* GetCollisionEngine() override { return nullptr; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return nullptr; }
    void EraseGameObject(Core::Object*, Zorvel::GameObject*) override {}
    void RenameIndex(Core::Object*, Zorvel::GameObject*, const Core::String&, const Core::String&) override {}
    ::SoundEngine* GetSoundEngine() override { return engine; }
    float LayerDepth(Core::Object* layer) override { return depths.count(layer) != 0 ? depths[layer] : 0.0f; }
    float ListenerDepth() override { return listenerDepth; }

    ::SoundEngine* engine = nullptr;
    std::map<Core::Object*, float> depths;
    float listenerDepth = 0.0f;
};

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Initialize(-1, 1000));
        host.engine = &engine;
        std::filesystem::create_directories(folder / "Resources/Sounds");
        std::string root = folder / "";
        root.pop_back();
        PAL::SetResourceRoot(root.c_str());
    }
    void TearDown() override
    {
        // Sounds still watched from this test let go of their sources.
        host.engine = nullptr;
        Zorvel::Sound::ReleaseFinishedUnlayered();
        PAL::SetResourceRoot(nullptr);
    }

    /// A mono 16-bit tone of frames frames at 44,100 Hz written to path.
    static std::string WriteTone(const std::string& path, int frames)
    {
        EXPECT_TRUE(WriteBytes(path, MakeWav(WavLayout(), Pcm16(Tone(frames, 1, 441.0, 44100, 0.5)))));
        return path;
    }
    /// Renders past the end of every short sound and lets the sound thread's
    /// pass stop the ended sources.
    void PlayOut(int frames)
    {
        engine.Render(frames);
        engine.UpdateSources();
    }

    TemporaryFolder folder;
    LoopbackSoundEngine engine;
    SoundHost host;
};

} // namespace SoundTest
