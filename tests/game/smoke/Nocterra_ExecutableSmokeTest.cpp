// The real game executable under the test's X display: it opens its window,
// draws frames that are not one flat colour, and closing the window ends it
// with exit code 0. A window destroyed under it ends it the same way; losing
// its X server ends it with its own code and one line of explanation. Either
// way its sound output is closed before it ends. A display it cannot open,
// or one that takes its connection and never answers, ends it at start,
// with the same code and one line naming the display; a termination signal
// while it waits for that answer ends it at once.
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// What the game writes to standard error and its exit code when its X
// server goes away.
constexpr const char* DisplayLostLine = "The connection to the display was lost; the game ends.\n";
constexpr int DisplayLostExitCode = 69;

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// An OpenAL configuration that plays into a WAV file; its path.
std::string WaveOutputConfiguration(const TemporaryFolder& folder, const std::string& wavPath)
{
    const std::string path = folder / "alsoft.conf";
    std::ofstream(path) << "[general]\ndrivers = wave\n[wave]\nfile = " << wavPath << "\n";
    return path;
}

// Whether the sound output that wrote the file was closed: OpenAL's wave
// output writes the RIFF size once, when its device closes.
testing::AssertionResult SoundOutputClosed(const std::string& wavPath)
{
    const std::string bytes = ReadWholeFile(wavPath);
    if (bytes.size() <= 44 || bytes.compare(0, 4, "RIFF") != 0)
        return testing::AssertionFailure() << "no sound was written (" << bytes.size() << " bytes)";
    uint32_t riffSize = 0;
    for (int i = 3; i >= 0; --i)
        riffSize = riffSize << 8 | static_cast<unsigned char>(bytes[4 + i]);
    if (riffSize != bytes.size() - 8)
        return testing::AssertionFailure() << "the RIFF size is " << riffSize << " in a file of " << bytes.size()
                                           << " bytes: the device was not closed";
    return testing::AssertionSuccess();
}

// A display that no X server serves: no socket and no lock file of an X
// server for its number, and no connection to it opens. Empty when every
// number tried is taken.
std::string UnservedDisplay()
{
    for (int number = 6000; number < 6100; ++number) {
        const std::string digits = std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + digits).c_str(), F_OK) == 0 ||
            access(("/tmp/.X" + digits + "-lock").c_str(), F_OK) == 0)
            continue;
        const std::string name = ":" + digits;
        if (Display* display = XOpenDisplay(name.c_str())) {
            XCloseDisplay(display);
            continue;
        }
        return name;
    }
    return {};
}

// A display that takes connections and never answers them, as a stopped X
// server does: a socket listening where an X server's would, on a display
// number nobody serves, whose connections are accepted (or left waiting to
// be) and never written to.
class SilentDisplay {
public:
    SilentDisplay() = default;
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    ~SilentDisplay()
    {
        DropConnections();
        if (listening_ >= 0) {
            close(listening_);
            unlink(path_.c_str());
        }
    }

    // Listens on a free display number; false when it cannot.
    bool Start()
    {
        name_ = UnservedDisplay();
        if (name_.empty())
            return false;
        // The X servers' socket folder: world-writable and sticky, as they
        // make it, where no server has made it yet.
        if (mkdir("/tmp/.X11-unix", 01777) == 0)
            chmod("/tmp/.X11-unix", 01777);
        path_ = "/tmp/.X11-unix/X" + name_.substr(1);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listening_ < 0)
            return false;
        if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(listening_);
            listening_ = -1;
            return false;
        }
        return listen(listening_, 8) == 0;
    }

    const std::string& Name() const { return name_; }

    // Waits for a client to connect and accepts it, keeping it open and
    // unanswered; false when none comes in time.
    bool AcceptOne(Clock::duration timeout)
    {
        pollfd wait{listening_, POLLIN, 0};
        const int milliseconds = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
        if (poll(&wait, 1, milliseconds) != 1)
            return false;
        const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return false;
        accepted_.push_back(connection);
        return true;
    }

    // Closes the connections accepted and those still waiting to be (a
    // client gone meanwhile leaves its connection waiting).
    void DropConnections()
    {
        for (int connection : accepted_)
            close(connection);
        accepted_.clear();
        if (listening_ < 0)
            return;
        pollfd waiting{listening_, POLLIN, 0};
        while (poll(&waiting, 1, 0) == 1) {
            const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                break;
            close(connection);
        }
    }

private:
    std::string name_;
    std::string path_;
    int listening_ = -1;
    std::vector<int> accepted_;
};

// An X server of the test's own, which it can kill under the game.
class PrivateDisplay {
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay() { Kill(); }

    // Starts Xvfb on a free display number; false when it does not start.
    bool Start()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        name_ = ReadDisplayNumber(ready[0]);
        close(ready[0]);
        return pid_ > 0 && !name_.empty();
    }

    const std::string& Name() const { return name_; }

    void Kill()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    // Xvfb writes its display number and a line feed once it takes clients.
    static std::string ReadDisplayNumber(int fd)
    {
        std::string number;
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end) {
            pollfd wait{fd, POLLIN, 0};
            char c = 0;
            if (poll(&wait, 1, 200) <= 0)
                continue;
            if (read(fd, &c, 1) != 1)
                return {};
            if (c == '\n')
                return number.empty() ? std::string() : ":" + number;
            number += c;
        }
        return {};
    }

    pid_t pid_ = 0;
    std::string name_;
};

// The game in a process of the test's own, killed with the test.
class GameProcessTest : public ::testing::Test {
protected:
    void TearDown() override { Kill(); }

    /// Ends the game, if it runs.
    void Kill()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }

    /// How the game is started: its display (the test's when empty; none
    /// at all with noDisplay), its OpenAL configuration (the inherited one
    /// when empty) and the file its standard error goes to (the test's when
    /// empty).
    struct Launch {
        std::string display;
        std::string soundConfiguration;
        std::string errorFile;
        bool noDisplay = false;
    };

    void Start() { Start(Launch()); }

    void Start(const Launch& launch)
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
            if (launch.noDisplay)
                unsetenv("DISPLAY");
            else if (!launch.display.empty())
                setenv("DISPLAY", launch.display.c_str(), 1);
            if (!launch.soundConfiguration.empty())
                setenv("ALSOFT_CONF", launch.soundConfiguration.c_str(), 1);
            if (!launch.errorFile.empty()) {
                const int error = open(launch.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (error < 0 || dup2(error, STDERR_FILENO) < 0)
                    _exit(127);
            }
            execl(NOCTERRA_EXECUTABLE, NOCTERRA_EXECUTABLE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    /// The game's wait status once it has ended; none (reported) when it
    /// does not end in time.
    std::optional<int> WaitForGameExit(Clock::duration timeout = ExitTimeout)
    {
        const std::optional<int> status = WaitForExit(pid_, timeout);
        EXPECT_TRUE(status.has_value()) << "the game did not end";
        if (status.has_value())
            pid_ = 0;
        return status;
    }

    pid_t pid_ = 0;
};

class ExecutableSmokeTest : public GameProcessTest {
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
        GameProcessTest::TearDown();
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    /// Waits until the game's window on that display shows a drawn frame;
    /// the window, or 0 after a failure (reported).
    Window WaitUntilDrawn(Display* display)
    {
        Window window = 0;
        size_t colours = 0;
        const auto end = Clock::now() + StartTimeout;
        while (Clock::now() < end && colours < 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (window == 0)
                window = FindWindowNamed(display, "Nocterra", pid_);
            if (window != 0)
                colours = SampledColours(display, window);
            if (const std::optional<int> status = WaitForExit(pid_, Clock::duration::zero())) {
                pid_ = 0;
                ADD_FAILURE() << "the game ended before it drew (wait status " << *status << ")";
                return 0;
            }
        }
        EXPECT_NE(window, 0u) << "no window titled Nocterra appeared";
        EXPECT_GE(colours, 2u) << "the frames drawn are one flat colour";
        return colours >= 2 ? window : 0;
    }

    Display* display_ = nullptr;
};

TEST_F(ExecutableSmokeTest, DrawsTheStartLevelAndEndsWithCodeZeroWhenClosed)
{
    Start();
    const Window window = WaitUntilDrawn(display_);
    ASSERT_NE(window, 0u);

    RequestClose(display_, window);
    const std::optional<int> status = WaitForGameExit();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// What a crashed window manager, a closed remote desktop or `xdotool
// windowclose` does: the window is destroyed by another client.
TEST_F(ExecutableSmokeTest, EndsWithCodeZeroAndItsSoundClosedWhenItsWindowIsDestroyed)
{
    TemporaryFolder folder;
    const std::string wav = folder / "output.wav";
    Start({"", WaveOutputConfiguration(folder, wav), folder / "errors.txt"});
    const Window window = WaitUntilDrawn(display_);
    ASSERT_NE(window, 0u);

    XDestroyWindow(display_, window);
    XSync(display_, False);
    const std::optional<int> status = WaitForGameExit();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(ReadWholeFile(folder / "errors.txt"), "");
    EXPECT_TRUE(SoundOutputClosed(wav));
}

TEST_F(ExecutableSmokeTest, EndsWithItsOwnCodeAndOneLineWhenItsDisplayIsLost)
{
    PrivateDisplay server;
    ASSERT_TRUE(server.Start()) << "Xvfb did not start";
    Display* watcher = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(watcher, nullptr);
    TemporaryFolder folder;
    const std::string wav = folder / "output.wav";
    Start({server.Name(), WaveOutputConfiguration(folder, wav), folder / "errors.txt"});
    const Window window = WaitUntilDrawn(watcher);
    XCloseDisplay(watcher);
    ASSERT_NE(window, 0u);

    server.Kill();
    const std::optional<int> status = WaitForGameExit();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), DisplayLostExitCode);
    EXPECT_EQ(ReadWholeFile(folder / "errors.txt"), DisplayLostLine);
    EXPECT_TRUE(SoundOutputClosed(wav));
}

// A DISPLAY left from another session names a display the game cannot
// open, and a shell may name none: either way the game ends as it starts,
// with the code of a lost display and one line naming the display, rather
// than running on with no window. So it does when the display takes its
// connection and never answers (a stopped X server), once its wait for the
// answer is over; and a termination signal while it waits ends it at once,
// as a signal's default action does, with nothing written. No display of
// the test's is needed.
TEST_F(GameProcessTest, EndsAtStartWithItsOwnCodeAndOneLineWhenItsDisplayCannotBeOpened)
{
    SilentDisplay silent;
    ASSERT_TRUE(silent.Start()) << "no socket could listen for a display: " << std::strerror(errno);
    // Found once the silent display's socket is there: another number.
    const std::string unserved = UnservedDisplay();
    ASSERT_FALSE(unserved.empty()) << "displays :6000 to :6099 are all served";
    const struct {
        const char* what;
        Launch launch;
        std::string line;
        bool terminatedWhileWaiting;
    } cases[] = {
        {"a display nobody serves", {unserved, "", "", false},
         "The display \"" + unserved + "\" cannot be opened; the game ends.\n", false},
        {"no display named", {"", "", "", true}, "No display is named (DISPLAY is empty or not set); the game ends.\n",
         false},
        {"a display that never answers", {silent.Name(), "", "", false},
         "The display \"" + silent.Name() + "\" did not answer within 10 seconds; the game ends.\n", false},
        {"SIGTERM while it waits for a display that never answers", {silent.Name(), "", "", false}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        Launch launch = c.launch;
        launch.errorFile = folder / "errors.txt";
        silent.DropConnections();
        Start(launch);
        if (c.terminatedWhileWaiting) {
            // Its connection shows the game waiting for the answer, with
            // its handler of termination signals in place.
            if (!silent.AcceptOne(StartTimeout)) {
                ADD_FAILURE() << "the game did not connect to the display";
                continue;
            }
            kill(pid_, SIGTERM);
        }
        // Well within this on a loaded machine: the game ends before it
        // makes its window, and waits 10 seconds at most for an answer.
        const std::optional<int> status = WaitForGameExit(std::chrono::seconds(30));
        Kill();
        if (!status.has_value())
            continue;
        if (c.terminatedWhileWaiting) {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
        } else {
            EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
            EXPECT_EQ(WEXITSTATUS(*status), DisplayLostExitCode);
        }
        EXPECT_EQ(ReadWholeFile(folder / "errors.txt"), c.line);
    }
}

} // namespace
