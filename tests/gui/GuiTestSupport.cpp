/*
 * Builds and drives the GUI test bench and records control events for assertions. World's
 * constructor sets the resource root and picks a real rendering application when DISPLAY is set,
 * or else installs a GL table that does nothing under a bare renderer. It then wires the render
 * queue, the input devices, the HUD and the default font, and the destructor releases them in
 * reverse, clearing the globals it set. Tests advance time by hand: Frame polls mouse and keyboard
 * before the HUD update, so input injected through the fake devices is seen on the next Frame.
 * EventLog hooks member handlers onto a control's events and keeps "name:Event" strings until Take
 * hands them over.
 */
#include "GuiTestSupport.h"

#include "Engine_ApplicationSettings.h"
#include "Engine_BitmapFont.h"
#include "Gui_Paths.h"
#include "Engine_RenderingApplication.h"
#include "Input_Keyboard.h"
#include "Input_KeyboardImp.h"
#include "Input_Mouse.h"
#include "Input_MouseImp.h"
#include "Internal_OGLRenderer.h"
#include "Internal_RenderQueue.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Renderer_RendererSettings.h"

#include <cstdlib>

namespace GuiTest {

namespace {

// Any non-null window handle: the fake devices answer for it.
SDL_Window* const FakeWindow = reinterpret_cast<SDL_Window*>(0x1000);

// Button indexes this with 0, 1 or 2 and passes the code to devices.Hold; the index is not
// range-checked.
constexpr int VkButtons[3] = {1, 4, 2}; // left, middle, right

} // namespace

World::World(bool window)
{
    PAL::SetResourceRoot(FindProjectResourceRoot().c_str());
    // The client area covers exactly the screen, so fake cursor positions and GUI positions share
    // one 1280 x 720 space.
    devices.SetClientArea(0, 0, ScreenWidth, ScreenHeight);
    // With a display a real window is opened even when no pixels are read:
    // its texture and font caches keep the tests fast.
    if (std::getenv("DISPLAY") != nullptr) {
        Engine::ApplicationSettings settings(ScreenWidth, ScreenHeight);
        settings.verticalSync = false;
        application_ = std::make_unique<Engine::RenderingApplication>(settings);
    } else {
        Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
        Renderer::RendererSettings settings;
        settings.width = ScreenWidth;
        settings.height = ScreenHeight;
        renderer_ = new Renderer::OGLRenderer(settings);
        Renderer::SetCurrentRenderer(renderer_.GetAs<Renderer::IRenderer>());
    }
    // False only when a window was asked for and no display exists; headless tests that want no
    // pixels still count as open.
    open_ = application_ != nullptr || !window;
    queue_ = std::make_unique<Engine::RenderQueue>();
    if (application_)
        queue_->SetRenderer(application_->GetRenderer());
    else if (renderer_)
        queue_->SetRenderer(renderer_.GetAs<Renderer::IRenderer>());
    // The devices the GUI reads, fed by the fake devices.
    mouse_ = Input::CreateMouse();
    mouse_.GetAs<Input::Mouse>()->SetWindow(FakeWindow);
    keyboard_ = Input::CreateKeyboard();
    // Two polls before the HUD exists make the starting position the device state the first test
    // frame begins from.
    MoveMouse(1000.0f, 700.0f);
    for (int i = 0; i < 2; ++i) {
        mouse_.GetAs<Input::Mouse>()->Update();
        keyboard_.GetAs<Input::Keyboard>()->Update();
    }
    hud_ = std::make_unique<GUI::HUD>();
    font_ = Engine::GetBitmapFont(GUI::GetFontPathFromName("DefaultFont"));
}

World::~World()
{
    // The HUD goes before the font, queue and devices, and the global mouse and keyboard instances
    // are cleared before their objects are dropped.
    hud_.reset();
    font_.Reset();
    queue_.reset();
    Input::Mouse::SetInstance(nullptr);
    Input::Keyboard::SetInstance(nullptr);
    mouse_.Reset();
    keyboard_.Reset();
    // The renderer is detached from the global slot before release, and the default GL table
    // returns only after it is gone.
    if (renderer_) {
        Renderer::SetCurrentRenderer(nullptr);
        renderer_.Reset();
        Renderer::RestoreDefaultGLFunctions();
    }
    application_.reset();
    PAL::SetResourceRoot(nullptr);
}

void World::MoveMouse(float x, float y)
{
    // Flips GUI y (origin bottom-left) to device rows counted from the top: y = 700 gives row 19,
    // y = 0 gives row 719.
    devices.MoveCursor(static_cast<int>(x), ScreenHeight - 1 - static_cast<int>(y));
}

void World::Button(int button, bool held) { devices.Hold(VkButtons[button], held); }

void World::Key(int virtualKey, bool held) { devices.Hold(virtualKey, held); }

void World::Settle(float x, float y)
{
    MoveMouse(x, y);
    Frame();
    Frame();
}

void World::Click(float dt)
{
    // Button 0 is the left one; the press lasts exactly one frame of dt.
    Button(0, true);
    Frame(dt);
    Button(0, false);
    Frame(dt);
}

void World::ClickAt(float x, float y)
{
    Settle(x, y);
    Click();
}

void World::Frame(float dt)
{
    mouse_.GetAs<Input::Mouse>()->Update();
    keyboard_.GetAs<Input::Keyboard>()->Update();
    hud_->Update(dt);
}

void World::FrameAndRender(float dt)
{
    Frame(dt);
    if (application_)
        application_->GetRenderer()->ClearBuffers(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    hud_->Render();
}

std::vector<int> World::Pixel(int x, int y)
{
    if (!application_)
        return {};
    // The screen is read once, on the first call, and cached; pixels rendered later are not
    // re-read by this World.
    if (pixels_.empty()) {
        pixels_.assign(static_cast<size_t>(ScreenWidth) * 3 * ScreenHeight, 0);
        application_->GetRenderer()->ReadPixels(pixels_);
    }
    // Row-major RGB, three bytes a pixel, with y used as given (no flip as in MoveMouse): (10, 2)
    // starts at (2 * 1280 + 10) * 3 = 7710.
    const size_t at = (static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(x)) * 3;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void EventLog::Watch(GUI::Control& control, const std::string& name)
{
    using One = GUI::MemberFunction1Param<EventLog, GUI::Control*>;
    using Two = GUI::MemberFunction2Param<EventLog, GUI::Control*, GUI::MouseEventArgs*>;
    // Watching one control twice adds a second pair and second handlers, so each event is then
    // written down more than once.
    names_.emplace_back(&control, name);
    control.Click.AddHandler<One>(this, &EventLog::Click);
    control.DoubleClick.AddHandler<One>(this, &EventLog::DoubleClick);
    control.MouseClick.AddHandler<One>(this, &EventLog::MouseClick);
    control.MouseDoubleClick.AddHandler<One>(this, &EventLog::MouseDoubleClick);
    control.MouseEnter.AddHandler<One>(this, &EventLog::MouseEnter);
    control.MouseHover.AddHandler<One>(this, &EventLog::MouseHover);
    control.MouseLeave.AddHandler<One>(this, &EventLog::MouseLeave);
    control.MouseMove.AddHandler<Two>(this, &EventLog::MouseMove);
    control.MouseUp.AddHandler<Two>(this, &EventLog::MouseUp);
    control.MouseDown.AddHandler<Two>(this, &EventLog::MouseDown);
}

void EventLog::Add(GUI::Control* control, const std::string& event)
{
    // A pointer not in names_ adds nothing.
    for (const auto& [watched, name] : names_) {
        if (watched == control)
            entries_.push_back(name + ":" + event);
    }
}

std::vector<std::string> EventLog::Take()
{
    std::vector<std::string> out;
    // Swapping hands back the entries and leaves the log empty.
    out.swap(entries_);
    return out;
}

std::vector<std::string> EventLog::TakeWithoutMotion()
{
    std::vector<std::string> out;
    // Take clears the whole log, so the hover and move entries are dropped, not kept; ":MouseMove"
    // also matches the button number that follows it.
    for (const std::string& entry : Take()) {
        if (entry.find(":MouseHover") == std::string::npos && entry.find(":MouseMove") == std::string::npos)
            out.push_back(entry);
    }
    return out;
}

} // namespace GuiTest
