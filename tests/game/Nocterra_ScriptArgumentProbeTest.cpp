// Script arguments that could hurt the running game. The probe calls every
// method of every script class the game registers from a level script with
// nil, wrong types, NaN, infinities, huge, tiny and negative numbers
// (tests/game/probe/ArgumentProbe.lua): no call may crash, hang or run out of
// memory, and the objects it leaves behind draw; a Lua error is a fine
// answer. ZORVEL_ARGUMENT_PROBE_CLASSES="A,B" probes only those classes. The
// other tests hold what the probe found, each from a level script.
#include "Core_ObjectPtr.h"
#include "Engine_Application.h"
#include "Engine_Main.h"
#include "Engine_RenderingApplication.h"
#include "Engine_StringRenderContext.h"
#include "Engine_Text.h"
#include "FreeDatagramPort.h"
#include "GameApplicationTestSupport.h"
#include "Input_Mouse.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "PAL_MessagePump.h"
#include "PAL_Paths.h"
#include "PAL_Sleep.h"
#include "ProjectResources.h"
#include "XWindowTitle.h"
#include "Zorvel_Level.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Peak resident memory of the process in megabytes.
long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// What the probe reports, and the watchdog that ends the process when one
// call runs for too long (a hang would otherwise stall the whole suite).
class ProbeLog {
public:
    static ProbeLog& Instance()
    {
        static ProbeLog log;
        return log;
    }

    void Note(const std::string& kind, const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastActivity_ = std::chrono::steady_clock::now();
        if (kind == "call") {
            current_ = text;
            ++calls_;
            return;
        }
        // The class under probe is named at once: a crash report ends with it.
        if (kind == "class") {
            std::printf("argument probe: %s methods (%ld calls so far, peak %ld MB)\n", text.c_str(), calls_,
                        PeakMegabytes());
            std::fflush(stdout);
        }
        notes_.push_back(kind + ": " + text);
    }

    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> taken;
        taken.swap(notes_);
        return taken;
    }

    long Calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    void StartWatchdog(std::chrono::seconds limit)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = false;
            lastActivity_ = std::chrono::steady_clock::now();
        }
        watchdog_ = std::thread([this, limit] { Watch(limit); });
    }

    void StopWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (watchdog_.joinable())
            watchdog_.join();
    }

    /// Marks progress made outside the script (a frame).
    void Touch()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastActivity_ = std::chrono::steady_clock::now();
        if (current_.rfind("a frame", 0) != 0)
            current_ = "a frame after " + current_;
    }

private:
    void Watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::seconds(1));
            if (!stop_ && std::chrono::steady_clock::now() - lastActivity_ > limit) {
                std::fprintf(stderr, "argument probe: no progress for %lld s in %s\n",
                             static_cast<long long>(limit.count()), current_.c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread watchdog_;
    bool stop_ = false;
    std::chrono::steady_clock::time_point lastActivity_;
    std::string current_;
    std::vector<std::string> notes_;
    long calls_ = 0;
};

// ArgumentProbeNote(kind, text)
int ProbeNote(lua_State* L)
{
    const char* kind = lua_tostring(L, 1);
    const char* text = lua_tostring(L, 2);
    ProbeLog::Instance().Note(kind != nullptr ? kind : "", text != nullptr ? text : "");
    return 0;
}

void IgnoreSleep(double) {}

class ScriptArguments : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
        // Sessions a probed method hosts or joins stay on loopback.
        setenv("ZORVEL_NET_LOCAL_ADDRESS", "127.0.0.1", 1);
        setenv("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1", 1);
        if (const int port = TestSupport::FreeDatagramPort(); port != 0)
            setenv("ZORVEL_NET_DISCOVERY_PORT", std::to_string(port).c_str(), 1);
        while (!PAL::PumpMessages()) {
        }
        Engine::Application::SetExitCode(0);
        // A root of the test's own (saved games go below it) whose resources
        // are the project's, with the test's scripts beside the game's.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(::testing::TempDir()) / ("nocterra_arguments_" + test + "_" + std::to_string(getpid()));
        const std::filesystem::path resources = MakeOwnResourceRoot(root_);
        ASSERT_FALSE(resources.empty()) << "the project's Resources folder was not found";
        std::filesystem::copy_file(resources.parent_path() / "tests" / "game" / "probe" / "ArgumentProbe.lua",
                                   root_ / "Resources" / "Scripts" / "ArgumentProbe.lua");
        PAL::SetResourceRoot(root_.c_str());
        previousSleep_ = PAL::SetSleepFunction(&IgnoreSleep);
        CreateApplication(application_, "");
        game_ = application_.GetAs<MyGame>();
        ASSERT_NE(game_, nullptr);
        game_->LockFrameRate(false);
        ProbeLog::Instance().Take();
        ProbeLog::Instance().StartWatchdog(std::chrono::seconds(60));
        for (int i = 0; i < 3; ++i)
            Frame();
    }

    void TearDown() override
    {
        ProbeLog::Instance().StopWatchdog();
        EndGameApplication(application_);
        if (previousSleep_ != nullptr)
            PAL::SetSleepFunction(previousSleep_);
        PAL::SetResourceRoot(nullptr);
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }

    void Frame()
    {
        ProbeLog::Instance().Touch();
        game_->BeginFrame();
        game_->Frame();
        // A probed call does not lock the test's frames to a rate (a rate of
        // 1e-30 frames a second is taken, and its frame lasts for ages).
        game_->LockFrameRate(false);
        game_->EndFrame();
        // A probed call may ask the game to quit: the test goes on.
        while (!PAL::PumpMessages()) {
        }
    }

    /// Runs the script file as the current level's script, then frames of
    /// the game; returns what the script noted (ArgumentProbeNote) as
    /// "kind: text" lines.
    std::vector<std::string> RunLevelScript(const char* file, int frames)
    {
        while (game_->CurrentLevel() == nullptr)
            Frame();
        lua_State* L = Script::MainState();
        lua_pushcfunction(L, ProbeNote);
        lua_setglobal(L, "ArgumentProbeNote");
        Zorvel::Level* level = game_->CurrentLevel();
        level->SetScriptFile(file);
        level->AttachScript();
        for (int i = 0; i < frames; ++i)
            Frame();
        return ProbeLog::Instance().Take();
    }

    /// Writes code as a level script and runs it for two frames; its notes,
    /// and its error as an "error" note.
    std::vector<std::string> RunCode(const std::string& code)
    {
        std::ofstream(root_ / "Resources" / "Scripts" / "Check.lua")
            << "local Note = ArgumentProbeNote\n"
            << "local ok, message = pcall(function()\n" << code << "\nend)\n"
            << "if not ok then Note('error', tostring(message)) end\n";
        return RunLevelScript("Check.lua", 2);
    }

    /// Runs the probe on count classes from first (from 1) in the sorted
    /// names; returns the number of classes the probe found.
    int ProbeClasses(int first, int count)
    {
        lua_State* L = Script::MainState();
        lua_pushinteger(L, first);
        lua_setglobal(L, "ArgumentProbeFirst");
        lua_pushinteger(L, count);
        lua_setglobal(L, "ArgumentProbeCount");
        if (const char* only = std::getenv("ZORVEL_ARGUMENT_PROBE_CLASSES")) {
            lua_pushstring(L, only);
            lua_setglobal(L, "ArgumentProbeOnly");
        }
        int classes = 0;
        for (const std::string& note : RunLevelScript("ArgumentProbe.lua", 4)) {
            if (note.rfind("classes: ", 0) == 0)
                classes = std::stoi(note.substr(9));
            else if (note.rfind("done: ", 0) == 0)
                ++probed_;
            else if (note.rfind("class: ", 0) != 0)
                ADD_FAILURE() << note;
        }
        return classes;
    }

    Core::ObjectPtr application_;
    MyGame* game_ = nullptr;
    std::filesystem::path root_;
    PAL::SleepFunction previousSleep_ = nullptr;
    int probed_ = 0;
};

TEST_F(ScriptArguments, NoMethodOfAnyClassCrashesHangsOrRunsOutOfMemory)
{
    const long peakBefore = PeakMegabytes();
    // A few classes a run: their calls, then two frames that draw what they
    // left in the game.
    constexpr int ClassesARun = 8;
    int classes = 0;
    for (int first = 1; first == 1 || first <= classes; first += ClassesARun)
        classes = ProbeClasses(first, ClassesARun);
    // Every class the game registers, each probed to its end.
    EXPECT_EQ(classes, 94);
    EXPECT_EQ(probed_, classes);
    if (std::getenv("ZORVEL_ARGUMENT_PROBE_CLASSES") == nullptr) {
        EXPECT_GT(ProbeLog::Instance().Calls(), 100000);
    }
    EXPECT_LT(PeakMegabytes() - peakBefore, 1024) << "megabytes the probe added to the peak";
    std::printf("argument probe: %ld calls over %d classes; peak %ld MB before, %ld MB after\n",
                ProbeLog::Instance().Calls(), classes, peakBefore, PeakMegabytes());
}

// What the probe found, each from a level script of the running game.

TEST_F(ScriptArguments, AWarmUpRunsItsTicksUpToItsBound)
{
    struct Case {
        const char* seconds;
        const char* particles; // the pool's size
        int ticks;             // each tick of 0.01 s adds to the system's age
    };
    // At most 2^20 ticks (10485.76 s); the bound of particle updates that
    // holds a large pool to fewer is ParticleSystems.AWarmUpsTicksAreBounded.
    const Case cases[] = {
        {"0.015", "4", 1},    {"2.5", "4", 250},     {"90", "4", 9000},   {"90", "1000", 9000},
        {"3600", "4", 360000}, {"1e9", "4", 1 << 20}, {"2^31", "0", 1 << 20}, {"math.huge", "4", 0},
        {"0/0", "4", 0},      {"-1", "4", 0},
    };
    for (const Case& row : cases) {
        const std::vector<std::string> notes =
            RunCode(std::string("local system = ParticleSystem('spark.png', ") + row.particles +
                    ", 10, {X = 0, Y = 0})\n"
                    "system:SetLifeTime(1e7)\n"
                    "system:WarmUp(" + row.seconds + ")\n"
                    "Note('result', system:GetAge())\n");
        ASSERT_EQ(notes.size(), 1u) << row.seconds;
        ASSERT_EQ(notes[0].rfind("result: ", 0), 0u) << notes[0];
        float age = 0.0f;
        for (int i = 0; i < row.ticks; ++i)
            age += 0.01f;
        EXPECT_FLOAT_EQ(std::stof(notes[0].substr(8)), age) << row.seconds << " on " << row.particles;
    }
}

TEST_F(ScriptArguments, AFrameRateAndASweepCountAreTakenAsTheScriptGivesThem)
{
    const std::vector<std::string> notes = RunCode(
        "local game = Game.Get()\n"
        "game:SetDesiredFrameRate(0.5)\n"
        "Note('half', game:GetDesiredFrameRate())\n"
        "game:SetDesiredFrameRate(1e-30)\n"
        "Note('tiny', game:GetDesiredFrameRate())\n"
        "game:SetDesiredFrameRate(0)\n"
        "Note('zero', game:GetDesiredFrameRate())\n"
        "game:SetDesiredFrameRate(60)\n"
        "local physics = game:GetPhysicsEngine()\n"
        "for _, count in ipairs({3, 150.9, 1001, 1e8, 1e30}) do\n"
        "    physics:SetAccuracy(count)\n"
        "    Note('sweeps', physics:GetAccuracy())\n"
        "end\n"
        "physics:SetAccuracy(150)\n");
    const std::vector<std::string> expected = {
        "half: 0.5", "tiny: 1e-30", "zero: 1e-30", "sweeps: 10", "sweeps: 150",
        "sweeps: 1001", "sweeps: 100000000", "sweeps: 4294967295",
    };
    EXPECT_EQ(notes, expected);
}

TEST_F(ScriptArguments, AProgressBarAsWideAsAScriptAsksDrawsAtOnce)
{
    // Shown on a form of the HUD: the bar builds its blocks for the width
    // and draws them in the frames that follow.
    for (const char* width : {"2^31", "1e30", "math.huge", "0/0", "-1"}) {
        const std::vector<std::string> notes =
            RunCode(std::string("local form = Form()\n"
                                "HUD.Get():AddForm(form)\n"
                                "local bar = ProgressBar()\n"
                                "form:AddControl(bar)\n"
                                "bar:SetValue(50)\n"
                                "bar:SetWidth(") + width + ")\n"
                    "Note('result', 'set')\n");
        EXPECT_EQ(notes, std::vector<std::string>{"result: set"}) << width;
    }
}

TEST_F(ScriptArguments, AControlHasOnePlaceInTheTree)
{
    // A form that is also another form's child, closed with its parent; a
    // control added below its own child; a child added to a second parent.
    const std::vector<std::string> notes = RunCode(
        "local hud = HUD.Get()\n"
        "local function Forms()\n"
        "    local count = 0\n"
        "    while hud:GetForm(count) ~= nil do count = count + 1 end\n"
        "    return count\n"
        "end\n"
        "local outer, inner = Form(), Form()\n"
        "hud:AddForm(outer)\n"
        "local before = Forms()\n"
        "outer:AddControl(inner)\n"
        "hud:AddForm(inner)\n"
        "Note('result', 'forms added ' .. Forms() - before)\n"
        "outer:Close()\n"
        "local a, b = Control(), Control()\n"
        "a:AddControl(b)\n"
        "b:AddControl(a)\n"
        "Note('result', 'a has no parent ' .. tostring(a:GetParent() == nil))\n"
        "local other = Form()\n"
        "hud:AddForm(other)\n"
        "other:AddControl(b)\n"
        "Note('result', 'b stays with a ' .. tostring(b:GetParent() ~= nil and a:GetControlsCount() == 1))\n"
        "other:AddControl(a)\n"
        "Note('result', 'a moves in ' .. tostring(a:GetParent() ~= nil))\n");
    Frame();
    Frame();
    EXPECT_EQ(notes, (std::vector<std::string>{"result: forms added 0", "result: a has no parent true",
                                               "result: b stays with a true", "result: a moves in true"}));
}

TEST_F(ScriptArguments, AScriptCannotMakeASecondGame)
{
    const std::vector<std::string> notes =
        RunCode("local ok, message = pcall(MyGame)\n"
                "Note('result', tostring(ok) .. ' ' .. tostring(message:find('cannot make a game', 1, true) ~= nil))\n"
                "Note('result', Game.Get():GetTitle())\n");
    EXPECT_EQ(notes, (std::vector<std::string>{"result: false true", "result: Nocterra"}));
    // The running game keeps its window, input and renderer.
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), game_);
    EXPECT_EQ(::Input::Mouse::GetInstance(), game_->GetMouse());
}

TEST_F(ScriptArguments, SettersWithARangeTakeFiniteNumbersOnly)
{
    // Each row: an object, a setter call with a number that is not finite,
    // and what the getter still reads.
    struct Case {
        const char* object;
        const char* call;
        const char* getter;
        const char* value;
    };
    const Case cases[] = {
        {"Control()", "SetPosition(0/0, 5)", "GetPositionX()", "0"},
        {"Control()", "SetWidth(math.huge)", "GetWidth()", "64"},
        {"Control()", "SetHeight(-math.huge)", "GetHeight()", "64"},
        {"Control()", "SetOpacity(0/0)", "GetOpacity()", "1"},
        {"ScrollBar()", "SetValue(0/0)", "GetValue()", "0"},
        {"ScrollBar()", "SetMinimum(math.huge)", "GetMinimum()", "0"},
        {"ScrollBar()", "SetMaximum(math.huge)", "GetMaximum()", "100"},
        {"ScrollBar()", "SetSmallChange(0/0)", "GetSmallChange()", "1"},
        {"ScrollBar()", "SetLargeChange(math.huge)", "GetLargeChange()", "10"},
        {"ProgressBar()", "SetValue(0/0)", "GetValue()", "0"},
        {"ProgressBar()", "SetMinimum(0/0)", "GetMinimum()", "0"},
        {"ProgressBar()", "SetMaximum(-math.huge)", "GetMaximum()", "100"},
        {"Sprite(SpriteAnimation(Game.Get():GetDirectory() .. '\\\\Resources\\\\Animations\\\\BullCard.png', 1, 1, 0))",
         "SetAnimationSpeed(0/0)", "GetAnimationSpeed()", "1"},
        {"Sound()", "SetVolume(math.huge)", "GetVolume()", "1"},
        {"Sound()", "SetPitch(math.huge)", "GetPitch()", "1"},
    };
    for (const Case& row : cases) {
        const std::vector<std::string> notes =
            RunCode(std::string("local object = ") + row.object + "\n"
                    "object:" + row.call + "\n"
                    "Note('result', tostring(object:" + row.getter + "))\n");
        EXPECT_EQ(notes, std::vector<std::string>{std::string("result: ") + row.value}) << row.object << ":" << row.call;
    }
}

TEST_F(ScriptArguments, AWindowTitleOfSixteenMegabytesLeavesTheGameRunning)
{
    // The game keeps the whole title; the title bar shows its first 64 KiB
    // (cut before the two-byte character that would not fit), which the X
    // server takes in one request. The round trip after it brings any error
    // of the server back before the test looks.
    const std::vector<std::string> notes =
        RunCode("local title = string.rep('x', 65535) .. '\\195\\169' .. string.rep('y', 16 * 2^20)\n"
                "Game.Get():SetTitle(title)\n"
                "Note('result', tostring(#Game.Get():GetTitle() == #title))\n");
    EXPECT_EQ(notes, std::vector<std::string>{"result: true"});
    EXPECT_EQ(XWindowTitleBytes(game_->GetWindow().GetHandle()), 65535);
    // A request the server refuses all the same (a title of 16 MB sent to
    // it directly) leaves the game running and the title as it was.
    ASSERT_TRUE(SendRefusedTitle(game_->GetWindow().GetHandle()));
    Frame();
    Frame();
    EXPECT_EQ(XWindowTitleBytes(game_->GetWindow().GetHandle()), 65535);
    EXPECT_EQ(RunCode("Note('result', #Game.Get():GetTitle())\n"),
              std::vector<std::string>{"result: " + std::to_string(65535 + 2 + 16 * 1024 * 1024)});
}

TEST_F(ScriptArguments, NamesAndTextsFromAScriptStopAtTheirBounds)
{
    // Skin and font names stop at the longest path the system opens (a
    // longer one names no file either way), texts at 64 KiB, before a UTF-8
    // character that would not fit whole; up to there they are kept whole.
    // Each row: the object (TEXT stands for the text when a constructor
    // takes it), the setter (none when the constructor took the text), the
    // getter, the text and the length the getter reads.
    struct Case {
        const char* object;
        const char* setter;
        const char* getter;
        std::string text;
        size_t kept;
    };
    const auto rep = [](size_t count) { return "string.rep('x', " + std::to_string(count) + ")"; };
    const std::string huge = rep(size_t{16} << 20);
    // 65,535 bytes, then a two-byte character: the cut falls before it.
    const std::string split = rep(65535) + " .. '\\195\\169' .. " + rep(100);
    // 65,536 bytes, then a continuation byte that begins no character: the
    // cut falls after the last whole character, at the bound.
    const std::string stray = rep(65536) + " .. '\\128' .. " + rep(100);
    // Line feeds only: a text box's first one starts no line and takes no
    // room, so it keeps as many as a label.
    const std::string feeds = "string.rep('\\n', 70000)";
    const Case cases[] = {
        {"Button()", "SetSkin", "GetSkin", huge, PATH_MAX},
        {"Button()", "SetSkin", "GetSkin", rep(PATH_MAX), PATH_MAX},
        {"Button()", "SetFont", "GetFont", huge, PATH_MAX},
        {"Label()", "SetSkin", "GetSkin", huge, PATH_MAX},
        {"TextBox()", "SetFont", "GetFont", huge, PATH_MAX},
        {"Label()", "SetText", "GetText", huge, 65536},
        {"Label()", "SetText", "GetText", rep(65536), 65536},
        {"Label()", "SetText", "GetText", split, 65535},
        {"TextBox()", "SetText", "GetText", huge, 65536},
        {"TextEdit()", "SetText", "GetText", huge, 65536},
        {"TextEdit()", "SetText", "GetText", split, 65535},
        {"Button()", "SetText", "GetText", huge, 65536},
        {"Text()", "SetText", "GetText", huge, 65536},
        {"Text()", "SetText", "GetText", split, 65535},
        {"Text()", "SetText", "GetText", stray, 65536},
        {"Text(TEXT, '')", nullptr, "GetText", huge, 65536},
        {"Text(TEXT, '')", nullptr, "GetText", rep(65536), 65536},
        {"Text(TEXT, '')", nullptr, "GetText", split, 65535},
        {"ListItem(TEXT)", nullptr, "GetName", huge, 65536},
        {"ListItem()", "SetName", "GetName", split, 65535},
        {"Label()", "SetText", "GetText", stray, 65536},
        {"Label()", "SetText", "GetText", feeds, 65536},
        {"TextBox()", "SetText", "GetText", feeds, 65536},
        {"TextEdit()", "SetText", "GetText", feeds, 65536},
    };
    for (const Case& row : cases) {
        std::string object = row.object;
        std::string set;
        if (row.setter != nullptr)
            set = std::string("object:") + row.setter + "(text)\n";
        else
            object.replace(object.find("TEXT"), 4, "text");
        // The text goes once read: the rows after it have the whole budget
        // of the texts the level holds.
        const std::vector<std::string> notes =
            RunCode("local text = " + row.text + "\n"
                    "local object = " + object + "\n" + set +
                    "Note('result', #object:" + row.getter + "())\n"
                    "if object.SetText then object:SetText('') end\n"
                    "if object.SetName then object:SetName('') end\n");
        EXPECT_EQ(notes, std::vector<std::string>{"result: " + std::to_string(row.kept)})
            << row.object << ":" << (row.setter != nullptr ? row.setter : "new") << " of " << row.text;
    }
}

// The texts a script makes (Texts, labels, list items) share one budget
// with every text of the game: texts of 64 KiB keep their whole text while
// it holds them, the next keeps what is left of it, cut as a text past its
// own bound is, and the one after that nothing; texts emptied give their
// room back.
TEST_F(ScriptArguments, TextsFromAScriptShareOneBudget)
{
    const struct {
        const char* make; // makes an object holding the Lua string text
        const char* setter;
        const char* getter;
        uint64_t bytesPerCharacter;
    } rows[] = {
        {"Text(text, '')", "SetText", "GetText", Engine::Text::BytesPerCharacter},
        {"(function() local label = Label() label:SetText(text) return label end)()", "SetText", "GetText",
         Engine::StringRenderContext::BytesPerCharacter},
        {"ListItem(text)", "SetName", "GetName", Engine::StringRenderContext::BytesPerCharacter},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.make);
        const size_t fitting =
            static_cast<size_t>(Engine::Text::TextBudget() / (Core::MaxTextBytes * row.bytesPerCharacter));
        const std::string make = std::string(" = ") + row.make + "\n";
        const std::string set = std::string(":") + row.setter;
        const std::string get = std::string(":") + row.getter + "()";
        const std::vector<std::string> notes =
            RunCode("local texts = {}\n"
                    "local text = string.rep('x', 65536)\n"
                    "for i = 1, " + std::to_string(fitting + 2) + " do\n"
                    "    texts[i]" + make +
                    "    Note('kept', #texts[i]" + get + ")\n"
                    "end\n"
                    "for _, held in ipairs(texts) do held" + set + "('') end\n"
                    "text = ''\n"
                    "local again" + make +
                    "again" + set + "(string.rep('y', 65536))\n"
                    "Note('again', #again" + get + ")\n"
                    "again" + set + "('')\n");
        ASSERT_EQ(notes.size(), fitting + 3);
        for (size_t i = 0; i < fitting; ++i)
            EXPECT_EQ(notes[i], "kept: 65536") << i;
        ASSERT_EQ(notes[fitting].rfind("kept: ", 0), 0u) << notes[fitting];
        EXPECT_LT(std::stoul(notes[fitting].substr(6)), 65536u);
        EXPECT_EQ(notes[fitting + 1], "kept: 0");
        EXPECT_EQ(notes[fitting + 2], "again: 65536");
        EXPECT_LE(Engine::Text::TextBudgetUsed(), Engine::Text::TextBudget());
    }
}

} // namespace
