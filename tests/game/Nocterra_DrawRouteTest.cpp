// The real game's screens drawn by the fast route and by the reference
// route: every pixel of every screen the same. Each screen is drawn by the
// reference route, then the window is painted a colour no screen shows and
// the same state is drawn by the fast route, so that a pixel the fast route
// leaves undrawn shows as well as one it draws differently.
#include "Core_Random.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MatchScene.h"
#include "Nocterra_ScrollTextField.h"
#include "Renderer_DrawRoute.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_ScissorState.h"
#include "ResizeAfterAnswer.h"
#include "ScreenTestSupport.h"
#include "ScriptCodeRunner.h"
#include "XWindowResize.h"
#include "Zorvel_Viewport.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace {

class DrawRoutes : public ScreenTest {
protected:
    void TearDown() override
    {
        game_->GetRenderer()->SetDrawRoute(Renderer::DrawRoute::Fast);
        ScreenTest::TearDown();
    }

    /// The current state drawn by one route, read back.
    Screenshot DrawBy(Renderer::DrawRoute route)
    {
        game_->GetRenderer()->SetDrawRoute(route);
        game_->Draw(1.0f / 60.0f);
        return TakeScreenshot(*game_->GetRenderer(), game_->ResolutionWidth(), game_->ResolutionHeight(), 1);
    }

    /// Paints the whole window magenta.
    void Paint()
    {
        Renderer::IRenderer& renderer = *game_->GetRenderer();
        Renderer::ScissorState saved;
        renderer.GetScissor(saved);
        Renderer::ScissorState whole = saved;
        whole.enabled = false;
        renderer.SetScissor(whole);
        renderer.ClearColorBuffer(Math::Color(1.0f, 0.0f, 1.0f, 1.0f));
        renderer.SetScissor(saved);
    }

    /// The current screen drawn by both routes: "" when every pixel is the
    /// same, else how many differ and where the first one lies.
    std::string CompareRoutes()
    {
        const Screenshot reference = DrawBy(Renderer::DrawRoute::Reference);
        Paint();
        const Screenshot fast = DrawBy(Renderer::DrawRoute::Fast);
        game_->EndFrame();
        int differing = 0;
        std::string first;
        for (size_t i = 0; i < reference.rgb.size(); i += 3) {
            if (reference.rgb[i] == fast.rgb[i] && reference.rgb[i + 1] == fast.rgb[i + 1]
                && reference.rgb[i + 2] == fast.rgb[i + 2])
                continue;
            if (differing++ == 0) {
                const int pixel = static_cast<int>(i / 3);
                first = " first at x " + std::to_string(pixel % fast.width) + ", y "
                    + std::to_string(pixel / fast.width) + " from the top";
            }
        }
        return differing == 0 ? "" : std::to_string(differing) + " pixels differ," + first;
    }

    void ExpectSameByBothRoutes(const char* screen) { EXPECT_EQ(CompareRoutes(), "") << screen; }

    LevelPlay* Match() const { return dynamic_cast<LevelPlay*>(game_->CurrentLevel()); }

    /// A match of seed 5, shown and dealt, at rest on its hand-over; null
    /// when the screen shown is no match.
    LevelPlay* ShowDealtMatch()
    {
        Core::Random::Seed(5);
        Show("level0");
        LevelPlay* match = Match();
        if (match == nullptr)
            return nullptr;
        for (int i = 0; i < 400 && match->hypnosHandCount == 0; ++i)
            Frame();
        Frames(3);
        return match;
    }
};

// Twelve one-cell tiles in the two right-hand columns and four dominoes in
// the first column, sides alternating.
void LayTiles(LevelPlay& match)
{
    for (int32_t row = 1; row < BoardSide; row += 2) {
        match.CreateArchetypeTile(row % 2, row % 10);
        BoardTile* domino = match.newTile;
        domino->column = 0;
        domino->row = row;
        domino->secondColumn = 0;
        domino->secondRow = row - 1;
        domino->MoveTo(DominoCentre(0, row, 0, 1280, 720));
        match.board[BoardIndex(0, row)] = domino;
        match.board[BoardIndex(0, row - 1)] = domino;
    }
    for (int32_t column = 4; column < BoardSide; ++column) {
        for (int32_t row = 0; row < BoardSide; ++row) {
            match.CreateSymbolTile((column + row) % 2, KindFire + (column * 6 + row) % 13);
            BoardTile* tile = match.newTile;
            tile->column = column;
            tile->row = row;
            tile->MoveTo(CellCentre(column, row, 1280, 720));
            match.board[BoardIndex(column, row)] = tile;
        }
    }
    match.newTile = nullptr;
}

TEST_F(DrawRoutes, EveryScreenIsDrawnPixelForPixelAlikeByBothRoutes)
{
    // The splash fading its logo in over black, the title fading in over
    // the menu's scenery at opacity 0, and once faded in.
    Point(0, 0);
    Frames(40);
    ASSERT_EQ(LevelName(), "Splash");
    ExpectSameByBothRoutes("the splash");
    ASSERT_TRUE(RunUntilLevel("TitleSplash", 400));
    Frames(30);
    ExpectSameByBothRoutes("the title fading in");
    for (int i = 0; i < 400 && Sprite("Continue").Opacity() < 1.0f; ++i)
        Frame();
    ExpectSameByBothRoutes("the title");

    // The menu with an item under the mouse.
    Show("Menu");
    Point(250, 48);
    Frame();
    ExpectSameByBothRoutes("the menu");

    // The tutorial's index, a page of card types on the neutral sky, a page
    // of the walkthrough with its board pictures on Hypnos's sky.
    Show("Tutorial");
    Point(0, 0);
    Frame();
    ExpectSameByBothRoutes("the tutorial's index");
    Click(-130, 42);
    ExpectSameByBothRoutes("a page of card types");
    Click(0, -300);
    Click(0, -46);
    for (int page = 1; page <= 3; ++page)
        Click(150, -300);
    Point(0, 0);
    Frame();
    ExpectSameByBothRoutes("walkthrough page 3");

    // The credits scrolling, and at rest.
    Show("Credits");
    Frames(5);
    ExpectSameByBothRoutes("the credits scrolling");
    Click(0, 200);
    ExpectSameByBothRoutes("the credits at rest");

    // A match: the hand-over veil and banner; both hands full and sixteen
    // tiles on the board; a background half faded into another.
    LevelPlay* match = ShowDealtMatch();
    ASSERT_NE(match, nullptr);
    ExpectSameByBothRoutes("the hand-over");
    Click(0, 0);
    while (match->hypnosHandCount < HandCapacity)
        match->DrawCardHypnos();
    while (match->epialesHandCount < HandCapacity)
        match->DrawCardEpiales();
    LayTiles(*match);
    Point(-200, -300);
    Frames(3);
    ExpectSameByBothRoutes("a match with full hands and sixteen tiles");
    Sprite("DreamBG").ChangeOpacity(1.0f);
    Sprite("NeutralBG").ChangeOpacity(0.5f);
    Frame();
    ExpectSameByBothRoutes("a match fading between backgrounds");

    // A victory screen with a button under the mouse.
    Show("EpialesWin");
    Point(0, -300);
    Frame();
    ExpectSameByBothRoutes("a victory screen");
}

// A turn ended by the match's End Turn button, the board mostly one side's:
// the match's own update fades the neutral sky into that side's, a step a
// frame, each sky see-through on the way. Compared: the first step, half
// way, the last steps (the neutral sky nearly gone) and the frame after.
TEST_F(DrawRoutes, AMatchFadingItsSkyIsDrawnAlikeByBothRoutesThroughoutTheFade)
{
    LevelPlay* match = ShowDealtMatch();
    ASSERT_NE(match, nullptr);
    Click(0, 0);
    while (match->hypnosHandCount < HandCapacity)
        match->DrawCardHypnos();
    LayTiles(*match);
    Point(-200, -300);
    Frames(3);
    ASSERT_EQ(match->backgroundFadeMode, -1);
    Click(312, -135);
    Point(-200, -300);
    ASSERT_GE(match->backgroundFadeMode, 0) << "the End Turn button starts no fade";
    const Zorvel::Sprite& neutral = Sprite("NeutralBG");
    for (int step = 0; step < 200 && match->backgroundFadeMode >= 0; ++step) {
        Frame();
        if (step == 0 || step == 49 || step >= 98)
            ExpectSameByBothRoutes(("the neutral sky at opacity " + std::to_string(neutral.Opacity())).c_str());
    }
    ASSERT_EQ(match->backgroundFadeMode, -1) << "the fade does not end";
    EXPECT_EQ(neutral.Opacity(), 0.0f);
    ExpectSameByBothRoutes("the frame after the fade");
}

// The buffers each glClear of a frame reaches, counted on their way to the
// driver.
struct ClearCounts {
    int color = 0;
    int depth = 0;
    int stencil = 0;

    bool operator==(const ClearCounts&) const = default;
};

ClearCounts& CountedClears()
{
    static ClearCounts counts;
    return counts;
}

void (*g_driverClear)(GLbitfield) = nullptr;

void CountingClear(GLbitfield mask)
{
    CountedClears().color += (mask & GL_COLOR_BUFFER_BIT) != 0;
    CountedClears().depth += (mask & GL_DEPTH_BUFFER_BIT) != 0;
    CountedClears().stencil += (mask & GL_STENCIL_BUFFER_BIT) != 0;
    g_driverClear(mask);
}

// Counts the clears while it lives.
class CountingClearTable {
public:
    CountingClearTable()
    {
        Renderer::GLFunctions counting = Renderer::GetGLFunctions();
        g_driverClear = counting.Clear;
        counting.Clear = &CountingClear;
        Renderer::InstallGLFunctions(counting);
    }
    ~CountingClearTable() { Renderer::RestoreDefaultGLFunctions(); }
    CountingClearTable(const CountingClearTable&) = delete;
    CountingClearTable& operator=(const CountingClearTable&) = delete;
};

std::ostream& operator<<(std::ostream& out, const ClearCounts& counts)
{
    return out << counts.color << " colour, " << counts.depth << " depth, " << counts.stencil << " stencil";
}

TEST_F(DrawRoutes, AWindowItsDrawnViewportsLeavePartlyUncoveredIsClearedByBothRoutes)
{
    // The menu's script changes the viewports of its level, so that no
    // drawn viewport covers the whole window: nothing but the window's clear
    // paints what they leave, in the level's colour.
    const struct {
        const char* name;
        const char* script;
        int drawnViewports;
    } layouts[] = {
        {"the menu's viewport without its camera",
         "local camera = Game.Get():GetCurrentLevel():GetViewport(0):GetCamera() "
         "camera:GetLayer():RemoveGameObject(camera)",
         0},
        // Together they reach every edge of the window.
        {"the menu through two viewports with a gap between them",
         "local level = Game.Get():GetCurrentLevel() local left = level:GetViewport(0) left:Set(0, 0, 400, 720) "
         "local right = Viewport(880, 0, 400, 720) right:SetCamera(left:GetCamera()) level:AddViewport(right)",
         2},
        {"the menu through two viewports that leave a corner",
         "local level = Game.Get():GetCurrentLevel() local low = level:GetViewport(0) low:Set(0, 0, 1280, 360) "
         "local high = Viewport(0, 360, 640, 360) high:SetCamera(low:GetCamera()) level:AddViewport(high)",
         2},
    };
    for (const auto& layout : layouts) {
        Show("Menu");
        Frame();
        ASSERT_EQ(RunScriptCode(Script::MainState(), layout.script), "(no error)") << layout.name;
        Frame();
        int drawn = 0;
        for (uint32_t i = 0; const Zorvel::Viewport* viewport = game_->CurrentLevel()->ViewportAt(i); ++i)
            drawn += viewport->IsDrawn();
        ASSERT_EQ(drawn, layout.drawnViewports) << layout.name;
        ExpectSameByBothRoutes(layout.name);
    }
}

TEST_F(DrawRoutes, EachFrameClearsTheWindowOnceOrNotAtAllUnderAnOpaqueBackground)
{
    const CountingClearTable counting;
    // The clears of three frames, once the route has drawn a frame.
    const auto clearsOfThreeFrames = [this](Renderer::DrawRoute route) {
        game_->GetRenderer()->SetDrawRoute(route);
        Frames(2);
        CountedClears() = ClearCounts();
        Frames(3);
        return CountedClears();
    };
    // The splash shows its logo over the black it clears to; the menu's
    // background covers the window. The reference route clears the window,
    // then the viewport.
    Frames(2);
    ASSERT_EQ(LevelName(), "Splash");
    EXPECT_EQ(clearsOfThreeFrames(Renderer::DrawRoute::Reference), (ClearCounts{6, 3, 3}));
    EXPECT_EQ(clearsOfThreeFrames(Renderer::DrawRoute::Fast), (ClearCounts{3, 0, 0}));
    Show("Menu");
    EXPECT_EQ(clearsOfThreeFrames(Renderer::DrawRoute::Reference), (ClearCounts{6, 3, 3}));
    EXPECT_EQ(clearsOfThreeFrames(Renderer::DrawRoute::Fast), (ClearCounts{0, 0, 0}));
}

// The copies of saved colours and the draws of a frame, counted on their
// way to the driver.
struct FrameWork {
    int copies = 0;
    int draws = 0;
};

FrameWork& CountedWork()
{
    static FrameWork work;
    return work;
}

Renderer::GLFunctions& DriverBelowCounting()
{
    static Renderer::GLFunctions below{};
    return below;
}

// Counts copies and draws while it lives.
class CountingWorkTable {
public:
    CountingWorkTable()
    {
        Renderer::GLFunctions counting = Renderer::GetGLFunctions();
        DriverBelowCounting() = counting;
        if (counting.BlitFramebuffer) {
            counting.BlitFramebuffer = [](GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0,
                                          GLint dx1, GLint dy1, GLbitfield mask, GLenum filter) {
                ++CountedWork().copies;
                DriverBelowCounting().BlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
            };
        }
        counting.DrawRangeElements = [](GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                        const void* indices) {
            ++CountedWork().draws;
            DriverBelowCounting().DrawRangeElements(mode, start, end, count, type, indices);
        };
        counting.DrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
            ++CountedWork().draws;
            DriverBelowCounting().DrawElements(mode, count, type, indices);
        };
        counting.DrawArrays = [](GLenum mode, GLint first, GLsizei count) {
            ++CountedWork().draws;
            DriverBelowCounting().DrawArrays(mode, first, count);
        };
        Renderer::InstallGLFunctions(counting);
    }
    ~CountingWorkTable() { Renderer::RestoreDefaultGLFunctions(); }
    CountingWorkTable(const CountingWorkTable&) = delete;
    CountingWorkTable& operator=(const CountingWorkTable&) = delete;
};

class DrawRouteCopies : public DrawRoutes {
protected:
    /// A whole frame of the game, read back before it is presented.
    Screenshot FrameBy(Renderer::DrawRoute route)
    {
        game_->GetRenderer()->SetDrawRoute(route);
        CountedWork() = FrameWork();
        game_->BeginFrame();
        game_->Frame();
        work = CountedWork();
        const Screenshot shot
            = TakeScreenshot(*game_->GetRenderer(), game_->ResolutionWidth(), game_->ResolutionHeight(), 1);
        game_->EndFrame();
        quitPosted_ = quitPosted_ || !PAL::PumpMessages();
        game_->GetRenderer()->SetDrawRoute(Renderer::DrawRoute::Fast);
        return shot;
    }

    /// A frame by the reference route, then one by the fast route, the first
    /// the fast route draws of the state: "" when every pixel is the same.
    /// The fast frame's work is kept in work.
    std::string FastFrameAgainstReference()
    {
        const Screenshot reference = FrameBy(Renderer::DrawRoute::Reference);
        const Screenshot fast = FrameBy(Renderer::DrawRoute::Fast);
        return ChannelsDiffering(fast, reference);
    }

    /// A frame by the fast route first, then one by the reference route:
    /// what the fast route kept from earlier frames is used before the
    /// reference route draws anew. "" when every pixel is the same.
    std::string FastFrameBeforeReference()
    {
        const Screenshot fast = FrameBy(Renderer::DrawRoute::Fast);
        const Screenshot reference = FrameBy(Renderer::DrawRoute::Reference);
        return ChannelsDiffering(fast, reference);
    }

    /// "" when the two frames are alike in every channel, else how many differ.
    static std::string ChannelsDiffering(const Screenshot& fast, const Screenshot& reference)
    {
        int differing = 0;
        for (size_t i = 0; i < fast.rgb.size(); ++i)
            differing += fast.rgb[i] != reference.rgb[i];
        return differing == 0 ? "" : std::to_string(differing) + " channels differ";
    }

    /// Asks for the window's client size as a user or window manager would
    /// and pumps messages until the engine has heard of it; false when it
    /// never does.
    bool ResizeWindow(int width, int height)
    {
        SDL_SetWindowSize(game_->GetWindow().GetHandle(), width, height);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            quitPosted_ = quitPosted_ || !PAL::PumpMessages();
            int drawnWidth = 0, drawnHeight = 0;
            game_->GetRenderer()->GetDrawableSize(drawnWidth, drawnHeight);
            if (drawnWidth == width && drawnHeight == height)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    FrameWork work;
};

TEST_F(DrawRouteCopies, TheCopyOfWhatStaysTheSameIsDrawnAnewOnEachChange)
{
    const CountingWorkTable counting;
    game_->GetRenderer()->SetDrawRoute(Renderer::DrawRoute::Fast);
    Show("Menu");
    Point(0, 0);
    Frames(4);
    // A still menu: its copy comes back; what is drawn besides is the
    // GUI's (the cursor).
    EXPECT_EQ(FastFrameAgainstReference(), "");
    if (work.copies == 0)
        GTEST_SKIP() << "the driver has no framebuffer objects";
    EXPECT_EQ(work.copies, 1);
    const int stillDraws = work.draws;

    // Each change is seen in the first frame the fast route draws after
    // it, which draws the items again.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a fade", [] { Sprite("Logo").ChangeOpacity(0.5f); }},
        {"a moved item", [] { Sprite("NewGame").MoveToX(Sprite("NewGame").PositionX() + 3.0f); }},
        {"an item showing another frame", [this] { Point(195, -43); }},
        {"the background fading", [] { Sprite("MenuBG").ChangeOpacity(0.75f); }},
    };
    for (const auto& c : changes) {
        Frames(3);
        c.change();
        EXPECT_EQ(FastFrameAgainstReference(), "") << c.name;
        EXPECT_GT(work.draws, stillDraws) << c.name;
    }

    // A new level, and a new line of text in the match's log.
    Frames(3);
    game_->RequestLevelByName("Tutorial");
    EXPECT_EQ(FastFrameAgainstReference(), "") << "a new level";
    EXPECT_EQ(LevelName(), "Tutorial");
    EXPECT_GT(work.draws, stillDraws) << "a new level";
    Core::Random::Seed(5);
    Show("level0");
    Frames(3);
    FindScrollTextField("ScrollText")->AppendMessage("The copy is drawn anew.", 1);
    EXPECT_EQ(FastFrameAgainstReference(), "") << "a new message";
    EXPECT_GT(work.draws, stillDraws) << "a new message";
}

TEST_F(DrawRouteCopies, AfterTheWindowIsResizedTheFastRouteDrawsWhatTheReferenceRouteDraws)
{
    const int width = game_->ResolutionWidth(), height = game_->ResolutionHeight();
    // A match left for the menu while the window is smaller, then the
    // window given its size back.
    Core::Random::Seed(5);
    Show("level0");
    Frames(3);
    ASSERT_TRUE(ResizeWindow(width * 3 / 4, height * 3 / 4)) << "the size change never reached the engine";
    Frames(3);
    Show("Menu");
    Frames(3);
    ASSERT_TRUE(ResizeWindow(width, height));
    EXPECT_EQ(FastFrameBeforeReference(), "") << "the menu after the window got its size back";
    Frames(3);
    EXPECT_EQ(FastFrameBeforeReference(), "") << "the still menu";
    // A new match begun after a resize, with a line in its log.
    ASSERT_TRUE(ResizeWindow(width / 2, height));
    Frames(2);
    ASSERT_TRUE(ResizeWindow(width, height));
    Core::Random::Seed(5);
    Show("level0");
    FindScrollTextField("ScrollText")->AppendMessage("Drawn after a resize.", 1);
    EXPECT_EQ(FastFrameBeforeReference(), "") << "a new match after a resize";
    Frames(3);
    EXPECT_EQ(FastFrameBeforeReference(), "") << "the still match";
}

TEST_F(DrawRouteCopies, EveryMatchFrameDrawnWhileTheWindowIsResizedIsAFrameTheReferenceRouteDraws)
{
    // A still match, its log showing the match's two opening lines.
    LevelPlay* match = ShowDealtMatch();
    ASSERT_NE(match, nullptr);
    Click(0, 0);
    Point(-200, -300);
    Frames(3);
    // The reference route's picture at each size, read as every frame is:
    // the game's whole resolution.
    const int width = game_->ResolutionWidth(), height = game_->ResolutionHeight();
    const struct {
        int width, height;
    } sizes[] = {{width * 3 / 4, height * 3 / 4}, {width, height}};
    std::vector<std::vector<uint8_t>> references;
    for (const auto& size : sizes) {
        ASSERT_TRUE(ResizeWindow(size.width, size.height)) << "the size change never reached the engine";
        FrameBy(Renderer::DrawRoute::Reference);
        references.push_back(FrameBy(Renderer::DrawRoute::Reference).rgb);
    }
    // Round trips between the sizes, each made one of three ways: by the
    // game through SDL, by the X server as a window manager does (SDL hears
    // of it from the event it sends), and by the X server right after the
    // next frame has asked for the window's size. Each frame draws by the
    // fast route, then handles the messages that arrived: the first frame
    // at a new size is drawn before the engine hears of it.
    constexpr int RoundTrips = 15, FramesPerSize = 4;
    SDL_Window* window = game_->GetWindow().GetHandle();
    const ResizingTable resizing;
    int frames = 0, stale = 0;
    for (int trip = 0; trip < RoundTrips; ++trip) {
        for (const auto& size : sizes) {
            if (trip % 3 == 0) {
                SDL_SetWindowSize(window, size.width, size.height);
            } else if (trip % 3 == 1) {
                if (!ResizeThroughXServer(window, size.width, size.height))
                    GTEST_SKIP() << "the window is not on X";
            } else {
                ArmedResize().width = size.width;
                ArmedResize().height = size.height;
                ArmedResize().armed = true;
            }
            for (int frame = 0; frame < FramesPerSize; ++frame) {
                const Screenshot fast = FrameBy(Renderer::DrawRoute::Fast);
                ++frames;
                if (std::find(references.begin(), references.end(), fast.rgb) == references.end())
                    ++stale;
            }
            ASSERT_FALSE(ArmedResize().armed) << "no frame asked for the window's size";
        }
    }
    EXPECT_EQ(stale, 0) << stale << " of " << frames << " fast frames show a picture the reference route never drew";
}

} // namespace
