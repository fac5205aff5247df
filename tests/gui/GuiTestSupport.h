#pragma once
// The GUI's test bench: a renderer over a GL table that does nothing (or a
// real window), the render queue, fake mouse and keyboard devices, the
// project's resources and the HUD; frames are driven by hand.
#include "Core_ObjectPtr.h"
#include "FakeInputDevices.h"
#include "Gui_Control.h"
#include "Gui_HUD.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class RenderQueue;
class RenderingApplication;
}

namespace GuiTest {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 720;

/// Everything the GUI needs to run, built in order and torn down in reverse.
class World {
public:
    /// With a display a real OpenGL window is opened; without one, GL calls
    /// go to a table that does nothing and IsOpen is false when window
    /// (pixels are wanted) is true.
    explicit World(bool window = false);
    ~World();

    bool IsOpen() const { return open_; }
    GUI::HUD& Hud() const { return *hud_; }
    Engine::RenderQueue& Queue() const { return *queue_; }

    /// Puts the mouse at the GUI position (origin bottom-left).
    void MoveMouse(float x, float y);
    /// Holds or releases a mouse button (0 left, 1 middle, 2 right).
    void Button(int button, bool held);
    /// Holds or releases a key by its Windows virtual-key code.
    void Key(int virtualKey, bool held);
    /// Moves the mouse there and lets the HUD see it: the hovered control is
    /// found at the end of one update and acted on in the next.
    void Settle(float x, float y);
    /// A left click where the mouse is: press in one frame, release in the
    /// next, each frame dt seconds long.
    void Click(float dt = 0.016f);
    /// Settle, then Click.
    void ClickAt(float x, float y);
    /// Polls the devices and runs the HUD's update.
    void Frame(float dt = 0.016f);
    /// Frame, then the screen pass.
    void FrameAndRender(float dt = 0.016f);
    /// Reads the window back: red, green, blue at GUI pixel (x, y).
    std::vector<int> Pixel(int x, int y);

    FakeInputDevices devices;

private:
    bool open_ = false;
    std::unique_ptr<Engine::RenderingApplication> application_;
    Core::ObjectPtr renderer_;
    std::unique_ptr<Engine::RenderQueue> queue_;
    Core::ObjectPtr mouse_;
    Core::ObjectPtr keyboard_;
    std::unique_ptr<GUI::HUD> hud_;
    std::vector<uint8_t> pixels_;
    Core::ObjectPtr font_; // keeps the default font cached
};

/// Writes down the events of the controls it watches as "name:Event".
class EventLog {
public:
    /// Watches every event of the control under the name.
    void Watch(GUI::Control& control, const std::string& name);
    /// The entries so far, then forgets them.
    std::vector<std::string> Take();
    /// The entries so far without the per-frame hover and move events.
    std::vector<std::string> TakeWithoutMotion();

    void Click(GUI::Control* c) { Add(c, "Click"); }
    void DoubleClick(GUI::Control* c) { Add(c, "DoubleClick"); }
    void MouseClick(GUI::Control* c) { Add(c, "MouseClick"); }
    void MouseDoubleClick(GUI::Control* c) { Add(c, "MouseDoubleClick"); }
    void MouseEnter(GUI::Control* c) { Add(c, "MouseEnter"); }
    void MouseHover(GUI::Control* c) { Add(c, "MouseHover"); }
    void MouseLeave(GUI::Control* c) { Add(c, "MouseLeave"); }
    void MouseMove(GUI::Control* c, GUI::MouseEventArgs* a) { Add(c, "MouseMove" + std::to_string(a->Button)); }
    void MouseUp(GUI::Control* c, GUI::MouseEventArgs* a) { Add(c, "MouseUp" + std::to_string(a->Button)); }
    void MouseDown(GUI::Control* c, GUI::MouseEventArgs* a) { Add(c, "MouseDown" + std::to_string(a->Button)); }
    /// Writes down an event of a watched control (a widget's own events).
    void Add(GUI::Control* control, const std::string& event);

private:
    std::vector<std::pair<GUI::Control*, std::string>> names_;
    std::vector<std::string> entries_;
};

/// Virtual keys of the keys the GUI reads.
constexpr int VkTab = 9;
constexpr int VkReturn = 13;

} // namespace GuiTest
