// A tutorial saved through the Game's own save and loaded back by the Game
// from another screen: it opens on the section and page it was saved on,
// and its arrows, "BackToMenu" and then the index's buttons do what they
// do in a tutorial that was never saved. The saved game holds nothing of
// the screen's own, so saves written before read the same way.
#include "Nocterra_TutorialLevel.h"
#include "ScreenTestSupport.h"

#include <fstream>
#include <iterator>

namespace {

class SavedTutorial : public OwnRootMatchScreenTest {
protected:
    /// A level point inside a button's area.
    struct Spot {
        int x;
        int y;
    };
    static constexpr Spot LayoutButton{-100, 150};
    static constexpr Spot CardTypesButton{-130, 42};
    static constexpr Spot WalkthroughButton{0, -46};
    static constexpr Spot BackToMenuButton{0, -300};
    static constexpr Spot LeftArrow{-200, -287};
    static constexpr Spot RightArrow{199, -333};

    void ClickOn(Spot spot) { Click(spot.x, spot.y); }

    std::vector<char> Bytes(const std::string& name) const
    {
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    /// Saves the running game as name in a frame of its own; its bytes.
    std::vector<char> Save(const std::string& name)
    {
        game_->RequestSave(name.c_str());
        Frame();
        return Bytes(name);
    }

    /// Loads the game saved as name, from the menu: nothing of the tutorial
    /// the test played is left but what the file holds.
    void LoadFromTheMenu(const std::string& name)
    {
        Show("Menu");
        game_->RequestLoad(name.c_str());
        Frames(3);
    }
};

// Each section saved on a page of it: loaded back, the page is shown and
// the arrows turn it, "BackToMenu" goes back to the index, and the index's
// buttons open a section again.
TEST_F(SavedTutorial, LoadsOnItsSectionAndPageWithItsButtonsLive)
{
    const struct {
        const char* what;
        Spot opens;
        int forward;
        const char* pages;
        int32_t section;
        int32_t lastPage;
    } cases[] = {
        {"the walkthrough on page 3", WalkthroughButton, 3, "WalkthroughTutorial", 2, 15},
        {"the walkthrough on its last page", WalkthroughButton, 15, "WalkthroughTutorial", 2, 15},
        {"the card types on page 2", CardTypesButton, 2, "CardTypeTutorial", 1, 5},
        {"the layout", LayoutButton, 0, "LayoutTutorial", 0, 0},
    };
    Show("Tutorial");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickOn(c.opens);
        for (int i = 0; i < c.forward; ++i)
            ClickOn(RightArrow);
        ASSERT_EQ(TutorialLevel::section, c.section);
        ASSERT_EQ(TutorialLevel::page, c.forward);
        const std::vector<char> saved = Save(c.what);
        ASSERT_FALSE(saved.empty());

        LoadFromTheMenu(c.what);
        ASSERT_EQ(LevelName(), "Tutorial");
        EXPECT_EQ(TutorialLevel::section, c.section);
        EXPECT_EQ(TutorialLevel::page, c.forward);
        EXPECT_TRUE(Sprite(c.pages).Visible());
        EXPECT_EQ(Sprite(c.pages).CurrentAnimationIndex(), c.forward);

        if (c.lastPage > 0) {
            EXPECT_EQ(Sprite("RightArrow").Visible(), c.forward < c.lastPage);
            EXPECT_TRUE(Sprite("LeftArrow").Visible());
            ClickOn(LeftArrow);
            EXPECT_EQ(TutorialLevel::page, c.forward - 1);
            EXPECT_EQ(Sprite(c.pages).CurrentAnimationIndex(), c.forward - 1);
            ClickOn(RightArrow);
            EXPECT_EQ(TutorialLevel::page, c.forward);
            EXPECT_EQ(Sprite(c.pages).CurrentAnimationIndex(), c.forward);
        }
        ClickOn(BackToMenuButton);
        EXPECT_EQ(TutorialLevel::section, -1);
        for (const char* hidden : {c.pages, "BackToMenu", "LeftArrow", "RightArrow", "BackNeutral"})
            EXPECT_FALSE(Sprite(hidden).Visible()) << hidden;
        // The index is live again: a section opens on its first page.
        ClickOn(CardTypesButton);
        EXPECT_EQ(TutorialLevel::section, 1);
        EXPECT_EQ(TutorialLevel::page, 0);
        EXPECT_TRUE(Sprite("CardTypeTutorial").Visible());
        ClickOn(BackToMenuButton);
        ASSERT_EQ(TutorialLevel::section, -1);
    }
}

// Saved on the index (after a section was left), the tutorial loads on the
// index, whose buttons work; the pages it left stay hidden.
TEST_F(SavedTutorial, LoadsOnTheIndexWhenSavedThere)
{
    Show("Tutorial");
    ClickOn(WalkthroughButton);
    ClickOn(RightArrow);
    ClickOn(BackToMenuButton);
    ASSERT_EQ(TutorialLevel::section, -1);
    Save("index");

    LoadFromTheMenu("index");
    ASSERT_EQ(LevelName(), "Tutorial");
    EXPECT_EQ(TutorialLevel::section, -1);
    EXPECT_FALSE(Sprite("WalkthroughTutorial").Visible());
    ClickOn(WalkthroughButton);
    EXPECT_EQ(TutorialLevel::section, 2);
    EXPECT_EQ(TutorialLevel::page, 0);
    EXPECT_EQ(Sprite("WalkthroughTutorial").CurrentAnimationIndex(), 0);
    ClickOn(RightArrow);
    EXPECT_EQ(TutorialLevel::page, 1);
}

} // namespace
