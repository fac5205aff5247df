// The screens around a match in the real game: the flow between them by
// mouse, their fades and pauses, and what they look like. Building a screen
// loads its images, which takes a while: the tests go from screen to screen
// as a player would rather than start each screen afresh.
#include "Nocterra_BoardTile.h"
#include "Nocterra_Card.h"
#include "Nocterra_CreditsLevel.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MenuLevel.h"
#include "Nocterra_TutorialLevel.h"
#include "Renderer_TextureDecoder.h"
#include "Renderer_TextureRegistry.h"
#include "ScreenTestSupport.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Frames, at most, that a screen takes to play out its fades.
constexpr int FadeFrames = 400;

class ScreenFlow : public ScreenTest {
protected:
    /// Frames until the held selection sound has played (it lasts 0.3 s);
    /// false when it still plays after two seconds.
    bool RunWhileSoundPlays(const Core::ObjectPtr& sound)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (IsStillPlaying(sound) && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !IsStillPlaying(sound);
    }

    /// Whether a selection sound other than the one held before the click
    /// was started. Whether it still plays afterwards is asked, never timed:
    /// OpenAL's null output mixes in a burst all it owes once its thread gets
    /// to run, so on a loaded machine a sound can end within the click's own
    /// frame.
    static bool StartedAnew(const Core::ObjectPtr& sound, const Core::Object* before)
    {
        return sound.Get() != nullptr && sound.Get() != before;
    }

    /// A click that chooses with the selection sound: the screen stays
    /// while the sound plays and the level named follows once it has.
    void ChooseAndWait(int x, int y, Core::ObjectPtr& (*sound)(), const std::string& next)
    {
        const std::string current = LevelName();
        const Core::Object* before = sound().Get();
        Click(x, y);
        ASSERT_TRUE(StartedAnew(sound(), before)) << "the selection sound plays";
        EXPECT_EQ(LevelName(), current) << "the screen stays while the sound plays";
        ASSERT_TRUE(RunWhileSoundPlays(sound()));
        Frames(3);
        EXPECT_EQ(LevelName(), next);
    }

    static size_t CountSleeps(double milliseconds)
    {
        return static_cast<size_t>(std::count(sleeps().begin(), sleeps().end(), milliseconds));
    }

    /// The current level as the match; null when it is no match.
    LevelPlay* Match() const { return dynamic_cast<LevelPlay*>(game_->CurrentLevel()); }

    /// Frames until the match has dealt Hypnos's first hand.
    bool RunUntilDealt(LevelPlay& match)
    {
        for (int i = 0; i < FadeFrames && match.hypnosHandCount == 0; ++i)
            Frame();
        return match.hypnosHandCount > 0;
    }

    void PlaySplash();
    void PlayTitle();
    void PlayMenu();
    void PlayTutorial();
    void PlayCredits();
};

// The splash fades its logo in, holds it for one pause of two seconds, fades
// it out and asks for the title once it is gone.
void ScreenFlow::PlaySplash()
{
    Frames(2);
    ASSERT_EQ(LevelName(), "Splash");
    Zorvel::Sprite* logo = &Sprite("Quenmoor");
    EXPECT_LT(logo->Opacity(), 0.05f) << "the logo starts transparent";
    float brightest = 0.0f;
    float last = 0.0f;
    size_t splashSleeps = 0;
    for (int i = 0; i < FadeFrames && LevelName() == "Splash"; ++i) {
        last = logo->Opacity();
        brightest = std::max(brightest, last);
        splashSleeps = sleeps().size();
        Frame();
    }
    ASSERT_EQ(LevelName(), "TitleSplash");
    EXPECT_GE(brightest, 1.0f);
    EXPECT_LE(last, 0.0f) << "the title follows once the logo is gone";
    EXPECT_GT(last, -0.011f) << "and not a step later";
    // The frame that switched ran the title's first step.
    sleeps().resize(splashSleeps);
    const auto hold = std::find(sleeps().begin(), sleeps().end(), 2000.0);
    ASSERT_NE(hold, sleeps().end());
    EXPECT_EQ(CountSleeps(2000.0), 1u);
    EXPECT_NEAR(static_cast<double>(std::count(sleeps().begin(), hold, 15.0)), 100.0, 2.0) << "fading in";
    EXPECT_NEAR(static_cast<double>(std::count(hold, sleeps().end(), 15.0)), 100.0, 2.0) << "fading out";
}

// The logo fades in, then "Continue" with the poem; a click on "Continue"
// fades the menu in and the menu follows.
void ScreenFlow::PlayTitle()
{
    Frames(2);
    for (int i = 0; i < FadeFrames && Sprite("Continue").Opacity() < 1.0f; ++i) {
        EXPECT_TRUE(Sprite("Logo0").Opacity() >= 1.0f || Sprite("Continue").Opacity() == 0.0f);
        Frame();
    }
    EXPECT_GE(Sprite("Logo0").Opacity(), 1.0f);
    EXPECT_GE(Sprite("OpeningPoem").Opacity(), 1.0f);
    EXPECT_EQ(Sprite("MenuBG0").Opacity(), 0.0f) << "the menu waits for Continue";
    ExpectLooksLikeReference("title");

    // "Continue" is 220 x 50 at (0, -250); a click beside it does nothing.
    Click(111, -250);
    Frame();
    EXPECT_EQ(Sprite("MenuBG0").Opacity(), 0.0f);
    Click(110, -275);
    EXPECT_FALSE(Sprite("Continue").Visible());
    EXPECT_FALSE(Sprite("OpeningPoem").Visible());
    EXPECT_GT(Sprite("NewGame0").Opacity(), 0.0f);
    EXPECT_TRUE(RunUntilLevel("Menu", FadeFrames));
}

// The item under the mouse is highlighted; "Tutorial" is chosen.
void ScreenFlow::PlayMenu()
{
    Frames(2);
    struct Item {
        const char* name;
        int x;
        int y;
    };
    // Points just inside the lower left corner of each fixed area.
    const Item items[] = {{"NewGame", 195, 117}, {"Tutorial", 195, 37}, {"Credits", 195, -43}, {"QuitGame", 195, -123}};
    for (const Item& item : items) {
        Point(item.x, item.y);
        Frame();
        for (const Item& other : items)
            EXPECT_EQ(Sprite(other.name).CurrentFrameIndex(), &other == &item ? 1 : 0) << item.name << other.name;
        Point(item.x - 1, item.y);
        Frame();
        EXPECT_EQ(Sprite(item.name).CurrentFrameIndex(), 0) << item.name << ": the area starts at its lower bound";
    }
    Point(250, 48);
    ExpectLooksLikeReference("menu");
    ChooseAndWait(364, 59, &MenuLevel::MenuSound, "Tutorial");
    EXPECT_EQ(MenuLevel::selectedItem, -1) << "leaving the menu forgets the choice";
}

// The three sections with their pages and backgrounds, then back to the menu.
void ScreenFlow::PlayTutorial()
{
    // The card types: six pages on the neutral background.
    Click(-130, 42);
    EXPECT_EQ(TutorialLevel::section, 1);
    EXPECT_TRUE(Sprite("CardTypeTutorial").Visible());
    EXPECT_TRUE(Sprite("BackNeutral").Visible());
    EXPECT_FALSE(Sprite("LeftArrow").Visible()) << "no way back from page 0";
    EXPECT_TRUE(Sprite("RightArrow").Visible());
    for (int page = 1; page <= 5; ++page) {
        Click(199, -333);
        EXPECT_EQ(Sprite("CardTypeTutorial").CurrentAnimationIndex(), page);
    }
    EXPECT_FALSE(Sprite("RightArrow").Visible()) << "page 5 is the last";
    EXPECT_TRUE(Sprite("LeftArrow").Visible());
    Click(199, -333);
    EXPECT_EQ(TutorialLevel::page, 5);
    Click(-200, -287);
    EXPECT_EQ(TutorialLevel::page, 4);
    EXPECT_EQ(Sprite("CardTypeTutorial").CurrentAnimationIndex(), 4);
    const Core::ObjectPtr sectionSound = TutorialLevel::TutorialSound();
    Click(0, -300);
    EXPECT_EQ(TutorialLevel::section, -1);
    EXPECT_EQ(TutorialLevel::TutorialSound().Get(), sectionSound.Get()) << "leaving a section plays no sound";
    for (const char* hidden : {"CardTypeTutorial", "BackNeutral", "LeftArrow", "RightArrow", "BackToMenu"})
        EXPECT_FALSE(Sprite(hidden).Visible()) << hidden;

    // The walkthrough: the background follows the side a page is about.
    Click(0, -46);
    ASSERT_EQ(TutorialLevel::section, 2);
    const char* const backgroundOfPage[] = {
        "BackNeutral", "BackHypnos", "BackHypnos", "BackHypnos", "BackHypnos", "BackHypnos",
        "BackHypnos", "BackHypnos", "BackHypnos", "BackHypnos", "BackEpiales", "BackNeutral",
        "BackEpiales", "BackNeutral", "BackNeutral", "BackHypnos"};
    for (int page = 0; page <= 15; ++page) {
        SCOPED_TRACE(page);
        if (page > 0)
            Click(150, -300);
        EXPECT_EQ(Sprite("WalkthroughTutorial").CurrentAnimationIndex(), page);
        for (const char* background : {"BackNeutral", "BackHypnos", "BackEpiales"})
            EXPECT_EQ(Sprite(background).Visible(), std::string(background) == backgroundOfPage[page]) << background;
        if (page == 3) // a page with a board picture: the Father converts the Mother
            ExpectLooksLikeReference("tutorial");
    }
    EXPECT_FALSE(Sprite("RightArrow").Visible()) << "page 15 is the last";
    Click(0, -300);
    for (const char* hidden : {"WalkthroughTutorial", "BackNeutral", "BackHypnos", "BackEpiales"})
        EXPECT_FALSE(Sprite(hidden).Visible()) << hidden;

    // The layout: one page, "BackToMenu" only.
    Click(-100, 150);
    EXPECT_EQ(TutorialLevel::section, 0);
    EXPECT_TRUE(Sprite("LayoutTutorial").Visible());
    Click(0, -300);
    EXPECT_EQ(TutorialLevel::section, -1);
    EXPECT_FALSE(Sprite("LayoutTutorial").Visible());

    ChooseAndWait(0, -140, &TutorialLevel::TutorialSound, "Menu");
    EXPECT_EQ(TutorialLevel::section, -1);
    EXPECT_FALSE(TutorialLevel::leaving);
}

// A click skips the scrolling; "ReturnToMain" goes back to the menu.
void ScreenFlow::PlayCredits()
{
    EXPECT_FALSE(Sprite("ReturnToMain").Visible());
    Click(0, 200);
    for (const char* page : {"Credits1", "Credits2", "Credits3", "Credits4"})
        EXPECT_EQ(Sprite(page).PositionY(), 360.0f) << page;
    EXPECT_TRUE(Sprite("ReturnToMain").Visible());
    EXPECT_FALSE(CreditsLevel::leaving);
    Point(0, 0);
    Frame();
    EXPECT_EQ(Sprite("ReturnToMain").CurrentFrameIndex(), 2);
    ChooseAndWait(0, 0, &CreditsLevel::CreditsSound, "Menu");
    EXPECT_FALSE(CreditsLevel::leaving);
}

// The real SDL mouse: a click whose press and release both come between two
// frames, pushed as SDL events right after a move, still chooses on the
// menu, at the place moved to.
TEST_F(ScreenFlow, AClickOfSDLEventsBetweenTwoFramesChoosesOnTheMenu)
{
    Show("Menu");
    input_.reset(); // the SDL devices from here on
    Frames(3);
    const Uint32 window = SDL_GetWindowID(game_->GetWindow().GetHandle());
    const Core::Object* before = MenuLevel::MenuSound().Get();
    const int x = 329 + game_->ResolutionWidth() / 2;
    const int y = game_->ResolutionHeight() / 2 - 1 - (-21);
    // The X server's own pointer goes there first: a late event of the new
    // window's (its pointer entering, seen on a loaded machine) then moves
    // the pointer to the same place instead of away from the item.
    SDL_WarpMouseInWindow(game_->GetWindow().GetHandle(), x, y);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window;
    motion.motion.x = x;
    motion.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
        SDL_Event button{};
        button.type = type;
        button.button.windowID = window;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = x;
        button.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&button), 1);
    }
    Frames(3); // the pump at the end of the first takes the events
    ASSERT_TRUE(StartedAnew(MenuLevel::MenuSound(), before)) << "the selection sound plays";
    ASSERT_TRUE(RunWhileSoundPlays(MenuLevel::MenuSound()));
    Frames(3);
    EXPECT_EQ(LevelName(), "Credits");
}

// The real SDL mouse on a slow frame: a click on the menu's Credits, then the
// pointer moved away, all before the next frame. The click chooses where it
// was made, not where the pointer is when the frame reads it.
TEST_F(ScreenFlow, AClickChoosesWhereItWasMadeThoughThePointerMovedOnBeforeTheFrame)
{
    Show("Menu");
    input_.reset(); // the SDL devices from here on
    Frames(3);
    // The X server's pointer ends where the motion leaves it, so that no
    // late event of its own brings it back to the item.
    const auto [awayX, awayY] = ClientPixel(-400, 300);
    SDL_WarpMouseInWindow(game_->GetWindow().GetHandle(), awayX, awayY);
    PushMotion(329, -21);
    PushButton(true, 329, -21);
    PushButton(false, 329, -21);
    PushMotion(-400, 300);
    Frames(3); // the pump at the end of the first takes the events
    ASSERT_TRUE(RunWhileSoundPlays(MenuLevel::MenuSound()));
    Frames(3);
    EXPECT_EQ(LevelName(), "Credits");
}

// The flow is played in two tests, each short enough for a slow machine.
TEST_F(ScreenFlow, FromTheSplashThroughTheTitleAndMenuToTheTutorialAndBack)
{
    ASSERT_EQ(LevelName(), "(no level)");
    PlaySplash();
    ASSERT_EQ(LevelName(), "TitleSplash");
    PlayTitle();
    ASSERT_EQ(LevelName(), "Menu");
    PlayMenu();
    ASSERT_EQ(LevelName(), "Tutorial");
    PlayTutorial();
    EXPECT_EQ(LevelName(), "Menu");
}

TEST_F(ScreenFlow, FromTheMenuToTheCreditsAndBackThenThroughAMatchToItsVictoryScreen)
{
    Show("Menu");
    ChooseAndWait(329, -21, &MenuLevel::MenuSound, "Credits");
    PlayCredits();
    ASSERT_EQ(LevelName(), "Menu");
    Frames(2);
    ChooseAndWait(389, 139, &MenuLevel::MenuSound, "level0");

    // The match: once the board is full, the side holding more cells wins.
    LevelPlay* match = Match();
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(RunUntilDealt(*match));
    for (int32_t cell = 0; cell < BoardCellCount; ++cell) {
        match->CreateSymbolTile(cell < 20 ? HypnosSide : 1, KindFire);
        match->board[cell] = match->newTile;
    }
    match->newTile = nullptr;
    match->playedCardSprite = match->hypnosHandSprites[0];
    match->StartNewTurn(0.0f);
    Frames(3);
    ASSERT_EQ(LevelName(), "HypnosWin");
    Click(-170, -310);
    Frame();
    EXPECT_EQ(LevelName(), "Menu");
}

TEST_F(ScreenFlow, AMatchBegunAndQuitLeavesNothingOnTheMenu)
{
    // Each match is begun from the menu, its hand-over clicked away and
    // quit by its button; the menu then holds as many objects, and the
    // scripts about as much memory, as after the first match (which fills
    // the caches that stay).
    Show("Menu");
    std::vector<int32_t> liveOnTheMenu;
    std::vector<int> scriptKilobytes;
    for (int match = 0; match < 3; ++match) {
        ChooseAndWait(389, 139, &MenuLevel::MenuSound, "level0");
        ASSERT_NE(Match(), nullptr);
        ASSERT_TRUE(RunUntilDealt(*Match()));
        Frames(2);
        Click(0, 0);
        Click(436, -326);
        Frames(3);
        ASSERT_EQ(LevelName(), "Menu") << "match " << match;
        liveOnTheMenu.push_back(Core::Object::GetLiveObjectCount());
        scriptKilobytes.push_back(lua_gc(Script::MainState(), LUA_GCCOUNT, 0));
    }
    for (int match = 1; match < 3; ++match) {
        EXPECT_EQ(liveOnTheMenu[match], liveOnTheMenu[0]) << "match " << match;
        EXPECT_NEAR(scriptKilobytes[match], scriptKilobytes[0], 16) << "match " << match;
    }
}

TEST_F(ScreenFlow, ContinueCanBeChosenBeforeItHasFadedIn)
{
    Show("TitleSplash");
    EXPECT_LT(Sprite("Continue").Opacity(), 0.01f);
    Click(0, -250);
    EXPECT_FALSE(Sprite("Continue").Visible());
    EXPECT_GT(Sprite("MenuBG0").Opacity(), 0.0f) << "the menu fades in";
}

TEST_F(ScreenFlow, QuitGameEndsTheProgramOnlyAfterTheSelectionSound)
{
    Show("Menu");
    const Core::Object* before = MenuLevel::MenuSound().Get();
    Click(394, -101);
    Frame();
    ASSERT_TRUE(StartedAnew(MenuLevel::MenuSound(), before)) << "the selection sound plays";
    // A sound that plays now played through the frame before.
    if (IsStillPlaying(MenuLevel::MenuSound())) {
        EXPECT_FALSE(quitPosted_) << "no quit while the sound plays";
    }
    ASSERT_TRUE(RunWhileSoundPlays(MenuLevel::MenuSound()));
    Frame();
    EXPECT_TRUE(quitPosted_);
    EXPECT_EQ(LevelName(), "Menu");
}

TEST_F(ScreenFlow, TheCreditsScrollPageAfterPageAndPauseEachAtTheCentre)
{
    Show("Credits");
    Zorvel::Level* level = game_->CurrentLevel();
    Zorvel::Sprite* pages[] = {&Sprite("Credits0"), &Sprite("Credits1"), &Sprite("Credits2"), &Sprite("Credits3"),
                               &Sprite("Credits4")};
    sleeps().clear();
    // The screen's own steps, without drawing: thousands of them.
    bool secondStartedBeforeFirstRested = false;
    const float secondStart = pages[2]->PositionY();
    for (int step = 0; step < 5000 && !Sprite("ReturnToMain").Visible(); ++step) {
        const float heading = pages[0]->PositionY();
        const float first = pages[1]->PositionY();
        level->Update(0.0f);
        if (heading < 360.0f) {
            EXPECT_EQ(pages[1]->PositionY(), first) << "page 1 waits for the heading to rest";
        }
        secondStartedBeforeFirstRested =
            secondStartedBeforeFirstRested || (pages[2]->PositionY() > secondStart && pages[1]->PositionY() < 360.0f);
    }
    ASSERT_TRUE(Sprite("ReturnToMain").Visible());
    EXPECT_TRUE(secondStartedBeforeFirstRested) << "page 2 starts once page 1 is above 100";
    EXPECT_FLOAT_EQ(pages[0]->PositionY(), 360.5f) << "the heading started off the whole numbers";
    for (int i = 1; i <= 4; ++i)
        EXPECT_GT(pages[i]->PositionY(), 300.0f) << i;
    // Pages 1 to 4 start at a whole y and pause once each as they pass 0;
    // the heading passes without pausing.
    EXPECT_EQ(CountSleeps(1000.0), 4u);
    EXPECT_EQ(sleeps().size(), 4u);

    // The button is live once every page is up: its area's far corner.
    Click(171, 9);
    EXPECT_TRUE(CreditsLevel::leaving);
    EXPECT_EQ(Sprite("ReturnToMain").CurrentFrameIndex(), 2);
}

// The menu shows the images the title faded in: the switch finds them
// loaded instead of decoding them again.
TEST_F(ScreenFlow, TheMenuReusesTheImagesOfTheTitle)
{
    Show("TitleSplash");
    const Core::String background = Zorvel::Game::Directory() + "\\Resources\\Animations\\MenuBG.png";
    ASSERT_NE(Renderer::GetTextureRegistry()->Find(background), nullptr);
    const uint64_t decoded = Renderer::GetDecodedTextureCount();
    Show("Menu");
    EXPECT_EQ(Renderer::GetDecodedTextureCount(), decoded);
}

// Opening the tutorial decodes only what its index shows: each page is
// decoded when it is first shown, once.
TEST_F(ScreenFlow, TheTutorialDecodesEachPageWhenItIsFirstShown)
{
    Show("Menu");
    const uint64_t beforeTutorial = Renderer::GetDecodedTextureCount();
    Show("Tutorial");
    const uint64_t index = Renderer::GetDecodedTextureCount() - beforeTutorial;
    EXPECT_GT(index, 0u);
    EXPECT_LT(index, 10u) << "the 23 pages wait until they are shown";
    Click(-130, 42);
    ASSERT_EQ(TutorialLevel::section, 1);
    const uint64_t firstPage = Renderer::GetDecodedTextureCount();
    Click(199, -333);
    EXPECT_EQ(Renderer::GetDecodedTextureCount(), firstPage + 1) << "the next page";
    Click(-200, -287);
    EXPECT_EQ(Renderer::GetDecodedTextureCount(), firstPage + 1) << "a page shown before";
}

// The pages at rest at the top of the window (skipped there, or scrolled
// there: they rest at the same y) draw nothing: the window shows the same
// pixels with them hidden. While a page pauses at the centre, its text keeps
// clear of the heading resting at the top.
TEST_F(ScreenFlow, TheCreditsPagesAtRestLeaveACleanEndScreen)
{
    Show("Credits");
    const char* const pages[] = {"Credits1", "Credits2", "Credits3", "Credits4"};
    const auto draw = [this] {
        game_->BeginFrame();
        game_->Frame();
        Screenshot shot = TakeScreenshot(*game_->GetRenderer(), game_->ResolutionWidth(), game_->ResolutionHeight(), 1);
        game_->EndFrame();
        return shot;
    };
    // Differing channels in the rows [top, bottom) of the two shots, the
    // largest difference, and the first pixel found.
    const auto differences = [](const Screenshot& a, const Screenshot& b, int top, int bottom) {
        int count = 0;
        std::string first;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < a.width * 3; ++x) {
                const size_t at = static_cast<size_t>(y * a.width * 3 + x);
                if (std::abs(a.rgb[at] - b.rgb[at]) > 2) {
                    if (count++ == 0)
                        first = "x " + std::to_string(x / 3) + " y " + std::to_string(y);
                }
            }
        }
        return std::to_string(count) + (count > 0 ? " differing, first at " + first : "");
    };

    // At the reading pause: the heading at rest, one page at y = 0.
    Sprite("Credits0").MoveToY(360.5f);
    Sprite("Credits1").MoveToY(0.0f);
    const Screenshot pausing = draw();
    Sprite("Credits1").ChangeVisible(false);
    const Screenshot withoutPage = draw();
    Sprite("Credits1").ChangeVisible(true);
    // Window rows 0 to 110 from the top are the heading's.
    EXPECT_EQ(differences(pausing, withoutPage, 0, 111), "0") << "a pausing page stays below the heading";
    EXPECT_NE(differences(pausing, withoutPage, 111, pausing.height), "0") << "the pausing page is seen";

    Click(0, 200);
    for (const char* page : pages)
        ASSERT_EQ(Sprite(page).PositionY(), 360.0f) << page;
    const Screenshot atRest = draw();
    for (const char* page : pages)
        Sprite(page).ChangeVisible(false);
    const Screenshot withoutPages = draw();
    EXPECT_EQ(differences(atRest, withoutPages, 0, atRest.height), "0") << "the pages at rest draw nothing";
}

// A skip keeps the heading where it is and shows "Return to the Main Menu":
// wherever the heading has scrolled to by then, the two are drawn apart.
TEST_F(ScreenFlow, TheCreditsHeadingAndTheReturnButtonAreDrawnApartWheneverTheSkipComes)
{
    // Updates of the screen before the skip: at once, while the heading
    // rises, just before it comes to rest, and while the pages scroll.
    for (const int updates : {0, 60, 229, 600}) {
        Show("Credits");
        for (int i = 0; i < updates; ++i)
            game_->CurrentLevel()->Update(0.0f);
        Click(0, 200);
        ASSERT_TRUE(Sprite("ReturnToMain").Visible()) << updates;
        const std::array<int, 4> heading = DrawnBox(Sprite("Credits0"));
        const std::array<int, 4> button = DrawnBox(Sprite("ReturnToMain"));
        ASSERT_LT(button[0], button[2]) << "the button is drawn";
        ASSERT_LT(heading[0], heading[2]) << "the heading is drawn";
        EXPECT_TRUE(Apart(heading, button)) << "skipped after " << updates << " updates: heading " << BoxText(heading)
                                            << ", button " << BoxText(button);
    }
}

// Mid-credits, with the real SDL mouse: a click skips to the end of the
// scrolling and shows "Return to the Main Menu". Only a click on the
// button's own area (the window's middle band) also leaves in the same
// frame, as the button counts the click that skips; anywhere else the
// credits stay.
TEST_F(ScreenFlow, AClickMidCreditsSkipsAndLeavesOnlyOnTheReturnButtonsArea)
{
    struct Case {
        int x, y;
        bool leaves;
    };
    const Case clicks[] = {{0, 200, false}, {-300, -5, false}, {0, -11, false}, {0, 0, true}, {171, 9, true}};
    input_.reset(); // the SDL devices from here on
    for (const Case& click : clicks) {
        SCOPED_TRACE("click at " + std::to_string(click.x) + ", " + std::to_string(click.y));
        Show("Credits");
        Frames(60);
        ASSERT_FALSE(Sprite("ReturnToMain").Visible()) << "still scrolling";
        SDLClick(click.x, click.y);
        for (const char* page : {"Credits1", "Credits2", "Credits3", "Credits4"})
            EXPECT_EQ(Sprite(page).PositionY(), 360.0f) << page;
        EXPECT_TRUE(Sprite("ReturnToMain").Visible());
        EXPECT_EQ(CreditsLevel::leaving, click.leaves);
        if (click.leaves) {
            ASSERT_TRUE(RunWhileSoundPlays(CreditsLevel::CreditsSound()));
            EXPECT_TRUE(RunUntilLevel("Menu", 10));
        } else {
            Frames(3);
            EXPECT_EQ(LevelName(), "Credits");
        }
    }
}

TEST_F(ScreenFlow, TheVictoryScreensStartANewMatchOrReturnToTheMenu)
{
    Show("NoWin");
    Click(-121, -250);
    Frame();
    EXPECT_EQ(LevelName(), "NoWin") << "beside StartNew";
    Click(121, -241);
    Frame();
    EXPECT_EQ(LevelName(), "level0");
    ASSERT_NE(Match(), nullptr) << "a new match";

    Show("HypnosWin");
    Point(0, -300);
    Frame();
    EXPECT_EQ(Sprite("Return").CurrentFrameIndex(), 1);
    EXPECT_EQ(Sprite("StartNew").CurrentFrameIndex(), 0);
    ExpectLooksLikeReference("victory");
    Click(0, -300);
    Frame();
    EXPECT_EQ(LevelName(), "Menu");
}

} // namespace
