// Every screen saved through the Game's own save at each of its phases (in
// the middle of a fade, a scroll, a turn or a choice whose sound still
// plays) and loaded back by the Game, over a running copy of the same screen
// or from the menu: the loaded screen goes on by its own inputs to the
// screen that follows it. One game plays every case, as a player saving and
// loading would. The saved games hold nothing of the screens' own, so saves
// written before read the same way.
#include "MatchTestSupport.h"
#include "ScreenTestSupport.h"

#include <chrono>
#include <functional>
#include <optional>

namespace {

class SavedScreens : public OwnRootMatchScreenTest {
protected:
    /// A level point inside a button's area.
    struct Spot {
        int x;
        int y;
    };
    static constexpr Spot Continue{0, -250};
    static constexpr Spot MenuCredits{250, -31};
    static constexpr Spot MenuTutorial{250, 48};
    static constexpr Spot CreditsReturn{0, 0};
    static constexpr Spot Walkthrough{0, -46};
    static constexpr Spot RightArrow{199, -333};
    static constexpr Spot BackToMenu{0, -300};
    static constexpr Spot BackToMain{0, -145};
    static constexpr Spot QuitMatch{436, -326};
    static constexpr Spot VictoryReturn{0, -300};
    static constexpr Spot VictoryStartNew{0, -250};

    void ClickOn(Spot spot) { Click(spot.x, spot.y); }

    /// Frames until the level of that name is current; false when it is not
    /// once 600 frames and 3 seconds have passed (a fade takes at most 400
    /// frames, a selection sound plays for 0.3 s).
    bool RunUntil(const std::string& name)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int frames = 0; LevelName() != name; ++frames) {
            if (frames >= 600 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(3))
                return false;
            Frame();
        }
        return true;
    }

    /// Frames until the sprite's opacity reaches at least opacity; false
    /// after 400.
    bool RunUntilOpacity(const char* name, float opacity)
    {
        for (int i = 0; i < 400 && Sprite(name).Opacity() < opacity; ++i)
            Frame();
        return Sprite(name).Opacity() >= opacity;
    }

    /// Saves the running game as name at the start of the next frame.
    void SaveNow(const char* name)
    {
        game_->RequestSave(name);
        Frame();
    }

    /// The left button goes down on a spot in one frame, and the game is
    /// saved at the start of the next (which releases it): the state right
    /// after the click's own frame, a choice's sound just started.
    void PressThenSave(Spot spot, const char* name)
    {
        Point(spot.x, spot.y);
        input_->Hold(1);
        Frame();
        game_->RequestSave(name);
        input_->Hold(1, false);
        Frame();
    }
};

enum class LoadedFrom { TheSameScreen, TheMenu };

// The phases of each screen follow one another: each one's steps go on from
// the phase before it on the same screen. Every phase is saved in a first
// pass, then each save is loaded from a running copy of its screen or from
// the menu and driven on.
TEST_F(SavedScreens, EveryScreenSavedAtEachPhaseLoadsAndGoesOn)
{
    using Step = std::function<void()>;
    const Step none = [] {};
    float skippedHeadingY = 0.0f;
    const struct {
        const char* phase;
        const char* screen;
        Step reach;
        std::optional<Spot> pressedBeforeSave;
        LoadedFrom from;
        Step goOn;
        const char* next;
    } cases[] = {
        {"splash, its logo fading in", "Splash", [&] { Frames(20); }, {}, LoadedFrom::TheSameScreen, none,
         "TitleSplash"},
        {"splash, its logo fading out", "Splash",
         [&] {
             ASSERT_TRUE(RunUntilOpacity("Quenmoor", 1.0f));
             Frames(30);
             ASSERT_LT(Sprite("Quenmoor").Opacity(), 1.0f);
         },
         {}, LoadedFrom::TheMenu, none, "TitleSplash"},
        {"title, its logo fading in", "TitleSplash", [&] { Frames(20); }, {}, LoadedFrom::TheMenu,
         [&] { ClickOn(Continue); }, "Menu"},
        {"title, \"Continue\" shown", "TitleSplash", [&] { ASSERT_TRUE(RunUntilOpacity("Continue", 1.0f)); }, {},
         LoadedFrom::TheSameScreen, [&] { ClickOn(Continue); }, "Menu"},
        {"title, right after \"Continue\"", "TitleSplash", none, Continue, LoadedFrom::TheSameScreen, none, "Menu"},
        {"title, its menu half faded in", "TitleSplash", [&] { ASSERT_TRUE(RunUntilOpacity("MenuBG0", 0.5f)); }, {},
         LoadedFrom::TheMenu, none, "Menu"},
        {"menu, nothing chosen", "Menu", none, {}, LoadedFrom::TheSameScreen, [&] { ClickOn(MenuCredits); },
         "Credits"},
        {"menu, \"Credits\" chosen, its sound playing", "Menu", none, MenuCredits, LoadedFrom::TheMenu,
         [&] { ClickOn(MenuTutorial); }, "Tutorial"},
        {"credits rolling", "Credits", [&] { Frames(40); }, {}, LoadedFrom::TheSameScreen,
         [&] {
             Click(300, 300);
             ClickOn(CreditsReturn);
         },
         "Menu"},
        {"credits skipped", "Credits",
         [&] {
             Click(300, 300);
             skippedHeadingY = Sprite("Credits0").PositionY();
         },
         {}, LoadedFrom::TheMenu,
         [&] {
             Frames(3);
             EXPECT_EQ(Sprite("Credits0").PositionY(), skippedHeadingY) << "the heading stays where the skip left it";
             ClickOn(CreditsReturn);
         },
         "Menu"},
        {"credits, \"ReturnToMain\" chosen, its sound playing", "Credits", none, CreditsReturn,
         LoadedFrom::TheSameScreen, [&] { ClickOn(CreditsReturn); }, "Menu"},
        {"tutorial, a page of the walkthrough", "Tutorial",
         [&] {
             ClickOn(Walkthrough);
             ClickOn(RightArrow);
         },
         {}, LoadedFrom::TheMenu,
         [&] {
             ClickOn(BackToMenu);
             ClickOn(BackToMain);
         },
         "Menu"},
        {"tutorial, \"BackToMain\" chosen, its sound playing", "Tutorial", [&] { ClickOn(BackToMenu); }, BackToMain,
         LoadedFrom::TheSameScreen, [&] { ClickOn(BackToMain); }, "Menu"},
        {"match, a turn's transition", "level0",
         [&] { ASSERT_TRUE(RunUntilState(MatchTest::TurnTransitionState, 400)); }, {}, LoadedFrom::TheMenu,
         [&] {
             Click(0, 0);
             ASSERT_TRUE(RunUntilState(MatchTest::SelectingCardState, 400));
             ClickOn(QuitMatch);
         },
         "Menu"},
        {"match, a card to choose", "level0",
         [&] {
             Click(0, 0);
             ASSERT_TRUE(RunUntilState(MatchTest::SelectingCardState, 400));
         },
         {}, LoadedFrom::TheSameScreen, [&] { ClickOn(QuitMatch); }, "Menu"},
        {"victory", "HypnosWin", none, {}, LoadedFrom::TheMenu, [&] { ClickOn(VictoryStartNew); }, "level0"},
        {"victory, from another", "NoWin", none, {}, LoadedFrom::TheSameScreen, [&] { ClickOn(VictoryReturn); },
         "Menu"},
    };
    const auto saveName = [&](const auto& c) { return "phase" + std::to_string(&c - cases); };
    const char* shown = "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        if (std::string(shown) != c.screen)
            Show(c.screen);
        shown = c.screen;
        c.reach();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(LevelName(), c.screen);
        if (c.pressedBeforeSave)
            PressThenSave(*c.pressedBeforeSave, saveName(c).c_str());
        else
            SaveNow(saveName(c).c_str());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        const char* from = c.from == LoadedFrom::TheMenu ? "Menu" : c.screen;
        if (LevelName() != from)
            Show(from);
        game_->RequestLoad(saveName(c).c_str());
        Frames(2);
        ASSERT_EQ(LevelName(), c.screen) << "the saved screen is loaded";
        c.goOn();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(RunUntil(c.next)) << "on " << LevelName();
    }
}

} // namespace
