// The real game executable under the test's X display: it opens its window,
// draws frames that are not one flat colour, and closing the window ends it
// with exit code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Generous: the game starts under a software renderer, maybe sanitised, on
// a loaded machine.
constexpr auto StartTimeout = std::chrono::seconds(60);
constexpr auto ExitTimeout = std::chrono::seconds(60);

// Other tests' windows come and go on the same display while this one looks:
// an error about a window that has just gone is expected, not fatal.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The process id a window's owner published on it; 0 when there is none.
pid_t WindowProcess(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && items == 1)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// The top-level window of process pid whose name is title; 0 when there is
// none. Other tests' games open windows of the same name on this display.
Window FindWindowNamed(Display* display, const char* title, pid_t pid)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, title) == 0 && WindowProcess(display, children[i]) == pid)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The number of different colours in a grid of samples of the window's
// content; 0 when it cannot be read.
size_t SampledColours(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height; y += 8) {
        for (int x = 0; x < attributes.width; x += 8)
            colours.insert(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return colours.size();
}

// The window manager's close request, as the window's close button sends it.
void RequestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Waits for the child to end; its wait status, or none after the timeout.
std::optional<int> WaitForExit(pid_t pid, Clock::duration timeout)
{
    const auto end = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        if (Clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

class ExecutableSmokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        XSetErrorHandler(IgnoreXError);
    }

    void TearDown() override
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    void Start()
    {
        setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
        const pid_t parent = getpid();
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            // The game dies with this test, whatever ends it, so that no
            // orphan keeps the test's output open.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            execl(NOCTERRA_EXECUTABLE, NOCTERRA_EXECUTABLE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    Display* display_ = nullptr;
    pid_t pid_ = 0;
};

TEST_F(ExecutableSmokeTest, DrawsTheStartLevelAndEndsWithCodeZeroWhenClosed)
{
    Start();
    Window window = 0;
    size_t colours = 0;
    const auto end = Clock::now() + StartTimeout;
    while (Clock::now() < end && colours < 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (window == 0)
            window = FindWindowNamed(display_, "Nocterra", pid_);
        if (window != 0)
            colours = SampledColours(display_, window);
        if (const std::optional<int> status = WaitForExit(pid_, Clock::duration::zero())) {
            pid_ = 0;
            FAIL() << "the game ended before it drew (wait status " << *status << ")";
        }
    }
    ASSERT_NE(window, 0u) << "no window titled Nocterra appeared";
    EXPECT_GE(colours, 2u) << "the frames drawn are one flat colour";

    RequestClose(display_, window);
    const std::optional<int> status = WaitForExit(pid_, ExitTimeout);
    ASSERT_TRUE(status.has_value()) << "the game did not end when its window was closed";
    pid_ = 0;
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

} // namespace
