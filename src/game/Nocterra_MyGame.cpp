#include "Nocterra_MyGame.h"
#include "Collision2D_ScriptClasses.h"

#include "Core_Object.h"
#include "Core_Random.h"
#include "Core_ScriptHandle.h"
#include "Core_Startup.h"
#include "Engine_Main.h"
#include "Gui_HUD.h"
#include "Gui_ScriptClasses.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Lua_ClassBinding.h"
#include "Lua_LibraryScripts.h"
#include "Lua_ScriptEngine.h"
#include "Math_Circle2D.h"
#include "Math_Functions.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_BullParticleSystem.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_ChameleonParticleSystem.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_CreditsLevel.h"
#include "Nocterra_HorseParticleSystem.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_Logo.h"
#include "Nocterra_Menu.h"
#include "Nocterra_MenuLevel.h"
#include "Nocterra_MonkeyParticleSystem.h"
#include "Nocterra_MyLevelFactory.h"
#include "Nocterra_RavenParticleSystem.h"
#include "Nocterra_ScrollTextField.h"
#include "Nocterra_SelectionSound.h"
#include "Nocterra_SplashLevel.h"
#include "Nocterra_TitleLevel.h"
#include "Nocterra_TransitionSprite.h"
#include "Nocterra_TutorialLevel.h"
#include "Nocterra_VictoryLevel.h"
#include "PAL_Paths.h"
#include "Physics2D_ConstantForce.h"
#include "Physics2D_Contact.h"
#include "Physics2D_DragForce.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_JointAngularMotor.h"
#include "Physics2D_JointFixed.h"
#include "Physics2D_JointHinge.h"
#include "Physics2D_JointNail.h"
#include "Physics2D_JointSlider.h"
#include "Physics2D_JointSpring.h"
#include "Physics2D_MassProperties.h"
#include "Physics2D_PhysicsEngine.h"
#include "Renderer_TextureRegistry.h"
#include "Zorvel_Camera.h"
#include "Zorvel_CircleEmitter.h"
#include "Zorvel_DiskEmitter.h"
#include "Zorvel_FilledRectangleEmitter.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_GameScriptMethods.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_LineEmitter.h"
#include "Zorvel_ParticleSystem.h"
#include "Zorvel_PointEmitter.h"
#include "Zorvel_RectangleEmitter.h"
#include "Zorvel_Sound.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_SpriteAnimation.h"
#include "Zorvel_Text.h"
#include "Zorvel_TileBank.h"
#include "Zorvel_TileBankEntry.h"
#include "Zorvel_TileMap.h"
#include "Zorvel_ZorBroadcast.h"
#include "Zorvel_ZorGroup.h"
#include "Zorvel_ZorNet.h"
#include "Zorvel_ZorPlayer.h"
#include "Zorvel_Viewport.h"

#include <cstdint>
#include <ctime>

namespace {

// Free stack slots the main state keeps in reserve after the classes.
constexpr int ReservedSlots = 100;

// Game.Get(): the game object; no value before the Game exists.
int GetGame(lua_State* L)
{
    Zorvel::Game* game = Zorvel::Game::Instance();
    if (game == nullptr)
        return 0;
    return game->PushToScript(L);
}

// Time.GetTime(): the engine clock in milliseconds.
int GetTime(lua_State* L)
{
    lua_pushnumber(L, Core::GetTime());
    return 1;
}

// HUD.Get(): the GUI's root; no value while there is none.
int GetHUD(lua_State* L)
{
    GUI::HUD* hud = GUI::HUD::Instance();
    if (hud == nullptr)
        return 0;
    return hud->PushToScript(L);
}

// A seed from a script number: truncated toward zero, then its low 32 bits.
uint32_t ToSeed(lua_Number number)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(Math::TruncateToInt64(number)));
}

// Random.SetSeed(n): restarts the engine's random sequence from n; without
// an argument nothing changes.
int SetSeed(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    Core::Random::Seed(ToSeed(luaL_checknumber(L, 1)));
    return 0;
}

const luaL_Reg GameFunctions[] = {{"Get", GetGame}, {nullptr, nullptr}};
const luaL_Reg TimeFunctions[] = {{"GetTime", GetTime}, {nullptr, nullptr}};
const luaL_Reg HUDFunctions[] = {{"Get", GetHUD}, {nullptr, nullptr}};
const luaL_Reg RandomFunctions[] = {{"SetSeed", SetSeed}, {nullptr, nullptr}};

// Publishes a library as a global table of functions; a table already under
// that name (a class table) receives the functions.
void RegisterLibrary(lua_State* L, const char* name, const luaL_Reg* functions)
{
    luaL_register(L, name, functions);
    lua_pop(L, 1);
}

// The script classes in their registration order.
void RegisterClasses(lua_State* L)
{
    Script::ClassBinding<Core::Object>::Register(L);
    Script::ClassBinding<Math::Circle2D>::Register(L);
    Script::ClassBinding<Math::Line2D>::Register(L);
    Script::ClassBinding<Math::LineSegment2D>::Register(L);
    Script::ClassBinding<Math::Ray2D>::Register(L);
    Collision2D::RegisterScriptClasses(L);
    Script::ClassBinding<Physics2D::MassProperties>::Register(L);
    Script::ClassBinding<Physics2D::GravityForce>::Register(L);
    Script::ClassBinding<Physics2D::ConstantForce>::Register(L);
    Script::ClassBinding<Physics2D::DragForce>::Register(L);
    Script::ClassBinding<Physics2D::JointNail>::Register(L);
    Script::ClassBinding<Physics2D::JointHinge>::Register(L);
    Script::ClassBinding<Physics2D::JointSpring>::Register(L);
    Script::ClassBinding<Physics2D::JointSlider>::Register(L);
    Script::ClassBinding<Physics2D::JointFixed>::Register(L);
    Script::ClassBinding<Physics2D::JointAngularMotor>::Register(L);
    Script::ClassBinding<Physics2D::Contact>::Register(L);
    Script::ClassBinding<Physics2D::PhysicsEngine>::Register(L);
    Script::ClassBinding<Input::KeyboardImp>::Register(L);
    Script::ClassBinding<Input::MouseImp>::Register(L);
    Script::ClassBinding<Zorvel::TileBankEntry>::Register(L);
    Script::ClassBinding<Zorvel::TileBank>::Register(L);
    Script::ClassBinding<Zorvel::ZorBroadcast>::Register(L);
    Script::ClassBinding<Zorvel::ZorPlayer>::Register(L);
    Script::ClassBinding<Zorvel::ZorGroup>::Register(L);
    Script::ClassBinding<Zorvel::ZorNet>::Register(L);
    Script::ClassBinding<Zorvel::Layer>::Register(L);
    Script::ClassBinding<Zorvel::Viewport>::Register(L);
    Script::ClassBinding<Zorvel::SpriteAnimation>::Register(L);
    Script::ClassBinding<Zorvel::ParticleEmitter>::Register(L);
    Script::ClassBinding<Zorvel::PointEmitter>::Register(L);
    Script::ClassBinding<Zorvel::LineEmitter>::Register(L);
    Script::ClassBinding<Zorvel::CircleEmitter>::Register(L);
    Script::ClassBinding<Zorvel::DiskEmitter>::Register(L);
    Script::ClassBinding<Zorvel::RectangleEmitter>::Register(L);
    Script::ClassBinding<Zorvel::FilledRectangleEmitter>::Register(L);
    Script::ClassBinding<Zorvel::JukeBox>::Register(L);
    Script::ClassBinding<Zorvel::Camera>::Register(L);
    Script::ClassBinding<Zorvel::GameObject>::Register(L);
    Script::ClassBinding<Zorvel::Text>::Register(L);
    Script::ClassBinding<Zorvel::Sprite>::Register(L);
    Script::ClassBinding<Zorvel::TileMap>::Register(L);
    Script::ClassBinding<Zorvel::Sound>::Register(L);
    Script::ClassBinding<Zorvel::ParticleSystem>::Register(L);
    Script::ClassBinding<Zorvel::Level>::Register(L);
    GUI::RegisterScriptClasses(L);
    Script::ClassBinding<CardSprite>::Register(L);
    Script::ClassBinding<ConnectorSprite>::Register(L);
    Script::ClassBinding<BoardTile>::Register(L);
    Script::ClassBinding<BullParticleSystem>::Register(L);
    Script::ClassBinding<MonkeyParticleSystem>::Register(L);
    Script::ClassBinding<RavenParticleSystem>::Register(L);
    Script::ClassBinding<ChameleonParticleSystem>::Register(L);
    Script::ClassBinding<HorseParticleSystem>::Register(L);
    Script::ClassBinding<TransitionSprite>::Register(L);
    Script::ClassBinding<Logo>::Register(L);
    Script::ClassBinding<Menu>::Register(L);
    Script::ClassBinding<ScrollTextField>::Register(L);
    Script::ClassBinding<SelectionSound>::Register(L);
    Script::ClassBinding<LevelPlay>::Register(L);
    Script::ClassBinding<CreditsLevel>::Register(L);
    Script::ClassBinding<MenuLevel>::Register(L);
    Script::ClassBinding<SplashLevel>::Register(L);
    Script::ClassBinding<TitleLevel>::Register(L);
    Script::ClassBinding<VictoryLevel>::Register(L);
    Script::ClassBinding<TutorialLevel>::Register(L);
    lua_checkstack(L, ReservedSlots);
    Script::ClassBinding<MyGame>::Register(L);
}

} // namespace

void GameScriptStartup()
{
    lua_State* L = Script::MainState();
    if (L == nullptr)
        return;
    Script::RunLibraryScripts(L);
    RegisterClasses(L);
    RegisterLibrary(L, "Game", GameFunctions);
    RegisterLibrary(L, "Time", TimeFunctions);
    RegisterLibrary(L, "HUD", HUDFunctions);
    RegisterLibrary(L, "Random", RandomFunctions);
}

Engine::ApplicationSettings GameStartupSettings()
{
    Engine::ApplicationSettings settings(1280, 720);
    settings.refreshRate = 85;
    settings.rendererOption = 0;
    settings.fullScreen = false;
    settings.verticalSync = true;
    return settings;
}

const char* const MyGame::WindowTitle = "Nocterra";
const char* const MyGame::ScriptClassName = "MyGame";

const Script::MethodEntry<MyGame> MyGame::ScriptMethods[] = {
    ZORVEL_GAME_SCRIPT_METHODS(MyGame)
    {nullptr, nullptr},
};

MyGame::MyGame(MyLevelFactory* factory, const Engine::ApplicationSettings& settings, uint32_t startingLevel)
    : Zorvel::Game(factory, settings, startingLevel)
    , factory_(factory)
{
    SetDesiredFrameRate(FrameRate);
    LockFrameRate(true);
    SetMasterGain(1.0f);
    Physics2D::PhysicsEngine::SetScale(PhysicsScale);
    if (PhysicsEngine() != nullptr)
        PhysicsEngine()->SetAccuracy(SolverAccuracy);
    SetWindowTitle(WindowTitle);
    SetWindowIcon(PAL::MakeResourcePath("\\Resources\\GameIcon\\", "GameIcon.ico"));
    // The screens build every page and background they may show; an image
    // is decoded when it is first drawn, so that a switch loads only what
    // the new screen shows.
    Renderer::DeferTextureDecoding(true);
    defersTextureDecoding_ = true;
}

namespace {

// A script cannot make a second game: the Game's constructor opens a window
// and makes its mouse, keyboard and renderer the application's own, which
// would take them from the running game. The script error is raised before
// anything is built.
const Engine::ApplicationSettings& RefuseScriptMadeGame(lua_State* L)
{
    luaL_error(L, "a script cannot make a game: Game.Get() gives the running one");
    static const Engine::ApplicationSettings unused(0, 0);
    return unused; // not reached: the error unwinds
}

} // namespace

MyGame::MyGame(lua_State* L) : Zorvel::Game(nullptr, RefuseScriptMadeGame(L), 0)
{
}

MyGame::~MyGame()
{
    // Every script goes with the engine; the factory must not touch its own
    // afterwards.
    if (MyLevelFactory* factory = factory_.GetAs<MyLevelFactory>())
        factory->ForgetScript();
    Script::ShutdownEngine();
    if (defersTextureDecoding_)
        Renderer::DeferTextureDecoding(false);
}

void MyGame::Load(Core::File* file)
{
    MyLevelFactory* factory = factory_.GetAs<MyLevelFactory>();
    if (factory != nullptr)
        factory->ForgetScript();
    Script::ShutdownEngine();
    Script::InitEngine();
    GameScriptStartup();
    if (factory != nullptr)
        factory->RunFactoryScript();
    Zorvel::Game::Load(file);
}

int MyGame::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

void CreateApplication(Core::ObjectPtr& application, const char*)
{
    // Every match deals from the engine's generator: seeded once from the
    // clock here, so play differs from run to run while a replay or a test
    // that seeds it gets the same deals.
    Core::Random::Seed(static_cast<uint32_t>(std::time(nullptr)));
    Script::InitEngine();
    GameScriptStartup();
    Core::ObjectPtr factory = CORE_NEW MyLevelFactory;
    MyLevelFactory* levelFactory = factory.GetAs<MyLevelFactory>();
    if (!levelFactory->IsReady()) {
        // The factory's script failed and said so: no game, the program
        // ends with an error code.
        factory = nullptr;
        Script::ShutdownEngine();
        return;
    }
    application = CORE_NEW MyGame(levelFactory, GameStartupSettings(), GameStartingLevel);
}
