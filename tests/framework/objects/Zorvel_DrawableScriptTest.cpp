// The script classes "SpriteAnimation", "Sprite", "Text", "TileBankEntry",
// "TileBank" and "TileMap": constructors, method tables and methods.
#include "Lua_ClassBinding.h"
#include "Lua_ScriptHandles.h"
#include "ObjectTestSupport.h"
#include "RawImageFile.h"
#include "Engine_TileBank.h"
#include "Engine_TileMap.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_SpriteAnimation.h"
#include "Zorvel_Text.h"
#include "Zorvel_TileBank.h"
#include "Zorvel_TileBankEntry.h"
#include "Zorvel_TileMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DrawableScript : public ObjectTest::ScriptedObjectTest {
protected:
    // Registers the six bindings in the main state before any chunk uses them. It then writes a
    // 256 by 128 raw image and hands its path to scripts as the global image, quoted in single
    // quotes, so a path holding a quote would break that chunk.
    void SetUp() override
    {
        ScriptedObjectTest::SetUp();
        Script::ClassBinding<Zorvel::SpriteAnimation>::Register(main_);
        Script::ClassBinding<Zorvel::Sprite>::Register(main_);
        Script::ClassBinding<Zorvel::Text>::Register(main_);
        Script::ClassBinding<Zorvel::TileBankEntry>::Register(main_);
        Script::ClassBinding<Zorvel::TileBank>::Register(main_);
        Script::ClassBinding<Zorvel::TileMap>::Register(main_);
        image_ = folder_ + "/hero.raw";
        ASSERT_TRUE(WriteRawImage(image_, 256, 128));
        DoMain("image = '" + image_ + "'");
    }

    bool Holds(const std::string& condition)
    {
        // Wrapping as "(c) and true or false" turns any Lua value into a boolean: nil and false
        // give false, and every other value gives true.
        DoMain("holds = (" + condition + ") and true or false");
        lua_getglobal(main_, "holds");
        const bool value = lua_toboolean(main_, -1) != 0;
        lua_pop(main_, 1);
        return value;
    }

    // Functions of a class table other than "new" and "RegisterFunction".
    int MethodCount(const char* className)
    {
        // Walks the class table with pairs and counts only function values, leaving out "new" and
        // "RegisterFunction", so plain fields in the table do not count.
        DoMain(std::string("count = 0 for key, value in pairs(") + className +
               ") do if type(value) == 'function' and key ~= 'new' and key ~= 'RegisterFunction' then "
               "count = count + 1 end end");
        return static_cast<int>(MainNumber("count"));
    }

    std::string image_;
};

TEST_F(DrawableScript, MethodTablesHaveTheirFullLength)
{
    // Exact counts: adding or dropping a bound method in any of these classes must update its
    // number here.
    EXPECT_EQ(MethodCount("SpriteAnimation"), 10);
    EXPECT_EQ(MethodCount("Sprite"), 153);
    EXPECT_EQ(MethodCount("Text"), 113);
    EXPECT_EQ(MethodCount("TileMap"), 123);
    EXPECT_EQ(MethodCount("TileBank"), 1);
    EXPECT_EQ(MethodCount("TileBankEntry"), 0);
}

TEST_F(DrawableScript, SpriteAnimationConstructorTakesOneDelayPerFrame)
{
    // The image is 256 wide, and two columns make a 128-wide frame. Each trailing delay adds one
    // frame, so three delays give three frames laid out row by row: frame 2 wraps to column 0, row
    // 1. bare passes no delays and so has no frames.
    DoMain("anim = SpriteAnimation(image, 2, 1, 0.1, 0.2, 0.3) bare = SpriteAnimation(image, 2, 1)");
    auto anim = Global<Zorvel::SpriteAnimation>("anim");
    auto bare = Global<Zorvel::SpriteAnimation>("bare");
    ASSERT_TRUE(anim && bare);
    ASSERT_EQ(anim->FramesCount(), 3);
    EXPECT_EQ(anim->FrameWidth(), 128);
    EXPECT_EQ(anim->Frames()[2].column, 0);
    EXPECT_EQ(anim->Frames()[2].row, 1);
    // The frame index 2.9 is cut to 2, which picks the third delay, 0.3.
    EXPECT_TRUE(Holds("math.abs(anim:GetFrameDelay(2.9) - 0.3) < 1e-6 and anim:GetFramesCount() == 3"));
    // -0.5 is cut toward zero and reads back as frame 0.
    DoMain("anim:SetLoopEndingFrame(-0.5) anim:SetName('run')");
    EXPECT_TRUE(Holds("anim:GetLoopEndingFrame() == 0 and anim:GetName() == 'run'"));
    DoMain("bare:SetLoopStartingFrame(2)");
    // Even with no frames, bare keeps the loop start it was given. GetFrameDelay with no argument
    // returns no values at all, not nil.
    EXPECT_TRUE(Holds("bare:GetFramesCount() == 0 and bare:GetFrameWidth() == 0 and bare:GetName() == '' and "
                      "bare:GetLoopStartingFrame() == 2 and select('#', bare:GetFrameDelay()) == 0"));
}

TEST_F(DrawableScript, SpriteConstructorsAndAnimationMethods)
{
    // walk splits the image into four columns, so its frames are 64 wide. Sprite(image) makes one
    // whole-image animation of 256 by 128, and Sprite(true) gets no engine sprite.
    DoMain("walk = SpriteAnimation(image, 4, 2, 0.1, 0.1, 0.1) jump = SpriteAnimation(image, 2, 1, 0.5) "
           "empty = Sprite() whole = Sprite(image) pair = Sprite(walk, jump) odd = Sprite(true)");
    auto empty = Global<Zorvel::Sprite>("empty");
    auto whole = Global<Zorvel::Sprite>("whole");
    auto pair = Global<Zorvel::Sprite>("pair");
    auto odd = Global<Zorvel::Sprite>("odd");
    EXPECT_EQ(empty->EngineSprite(), nullptr);
    EXPECT_EQ(odd->EngineSprite(), nullptr);
    EXPECT_TRUE(empty->IsScripted());
    EXPECT_EQ(whole->AnimationFrameWidth(0), 256);
    EXPECT_EQ(whole->AnimationFrameHeight(0), 128);
    EXPECT_EQ(pair->AnimationsCount(), 2u);
    EXPECT_EQ(pair->AnimationFramesCount(0), 3);

    EXPECT_TRUE(Holds("pair:GetAnimationsCount() == 2 and pair:GetCurrentAnimationIndex() == 0 and "
                      "not pair:IsPlaying() and pair:GetLoop() and pair:GetFrameWidth(0) == 64"));
    DoMain("pair:Play() pair:SetCurrentFrameIndex(2)");
    EXPECT_TRUE(pair->IsPlaying());
    // Play(false) stops the sprite and puts the current frame back to 0, although
    // SetCurrentFrameIndex(2) ran before it.
    DoMain("pair:Play(false)");
    EXPECT_FALSE(pair->IsPlaying());
    EXPECT_EQ(pair->CurrentFrameIndex(), 0);
    // Each argument is coerced: speed -3 is clamped to 0, the number 1 counts as true, and the
    // actor index 4.7 is cut to 4.
    DoMain("pair:SetAnimationSpeed(-3) pair:SetFlipHorizontal(1) pair:SetCurrentAnimationIndex(1, true) "
           "pair:SetHUDObject(true) pair:SetCollisionActorIndex(4.7)");
    EXPECT_EQ(pair->AnimationSpeed(), 0.0f);
    EXPECT_TRUE(pair->FlipHorizontal());
    EXPECT_EQ(pair->CurrentAnimationIndex(), 1);
    EXPECT_TRUE(pair->IsHUDObject());
    EXPECT_EQ(pair->CollisionActorIndex(), 4);
    // Calls with a missing or non-number argument return nothing. IsInViewport(0) with a number
    // returns false.
    EXPECT_TRUE(Holds("select('#', pair:GetFramesCount()) == 0 and select('#', pair:IsInViewport('abc')) == 0 "
                      "and select('#', pair:IsInViewport()) == 0 and pair:IsInViewport(0) == false"));
    // A number given in place of a colour table leaves the colour reading back as opaque black.
    DoMain("pair:SetCollisionDataColor(5) c = pair:GetCollisionDataColor()");
    EXPECT_TRUE(Holds("c.R == 0 and c.G == 0 and c.B == 0 and c.A == 1"));
    DoMain("pair:SetBoundingRectangleColor({R = 1, G = 0.5, B = 0, A = 1})");
    EXPECT_TRUE(Holds("pair:GetBoundingRectangleColor().G == 0.5"));
}

TEST_F(DrawableScript, CloneRunsTheSourceScriptWithSelfBoundToTheClone)
{
    WriteScript("Hero.lua", "function Constructor() constructed = (constructed or 0) + 1 end "
                            "function OnClone(source) cloned = source:GetName() end "
                            "function Name() return self:GetName() end");
    DoMain("hero = Sprite(image) hero:SetName('hero') hero:SetScript('Hero.lua') hero:RunScript() "
           "copy = hero:Clone() copy:SetName('copy') "
           "bare = Sprite(image) bareCopy = bare:Clone()");
    Global<Zorvel::Sprite>("hero");
    auto copy = Global<Zorvel::Sprite>("copy");
    Global<Zorvel::Sprite>("bare");
    auto bareCopy = Global<Zorvel::Sprite>("bareCopy");
    ASSERT_TRUE(copy && copy->GetScript());
    // The copy's script state shows constructed as 0, so Clone does not run Constructor on the
    // copy. Name still answers with each object's own name, because self is bound to the copy.
    EXPECT_EQ(ScriptNumber(copy->GetScript(), "constructed"), 0.0);
    EXPECT_TRUE(Holds("copy:ObjectFunction('Name', 1) == 'copy' and hero:ObjectFunction('Name', 1) == 'hero'"));
    // A sprite with no script clones without one and keeps its image's 256-wide frame.
    EXPECT_EQ(bareCopy->GetScript(), nullptr);
    EXPECT_EQ(bareCopy->AnimationFrameWidth(0), 256);
}

TEST_F(DrawableScript, TextConstructorAndMethods)
{
    // copy is made before SetText(42), so it keeps "hello" and the HUD flag. The number 42 is
    // stored as the string "42". A Text given a single argument has empty text.
    DoMain("label = Text('hello', '') short = Text('only') label:SetHUDObject(true) copy = label:Clone() "
           "label:SetText(42)");
    auto label = Global<Zorvel::Text>("label");
    auto shortText = Global<Zorvel::Text>("short");
    auto copy = Global<Zorvel::Text>("copy");
    EXPECT_EQ(label->TextString(), "42");
    EXPECT_EQ(copy->TextString(), "hello");
    EXPECT_TRUE(copy->IsHUDObject());
    EXPECT_EQ(copy->FontName(), label->FontName());
    EXPECT_EQ(shortText->TextString(), "");
    EXPECT_TRUE(Holds("label:GetText() == '42' and label:IsHUDObject() and select('#', label:SetText()) == 0"));
}

TEST_F(DrawableScript, TileClassesFromScripts)
{
    // TileBankEntry(300, 17.9) is stored as Column 44 (300 less 256) and Row 17 (17.9 cut). The
    // column -1 wraps to the last column, 9, of the 10-column map. A map made without a bank has
    // no tile node and reports 0 columns.
    DoMain("tiles = TileBank(image) entry = TileBankEntry(300, 17.9) other = TileBankEntry(2, 3) "
           "map = TileMap(10, 8, tiles) none = TileMap(10, 8) "
           "map:SetTile(0, 0, other) map:SetTile(-1, 1, other) map:SetTile(0, 2, 'not an entry') "
           "got = map:GetTile(0, 0) "
           "tiles:SetAnimation(other, 2, entry, other, 0.25, 0.75) tiles:SetAnimation(other, 1, 5, 0.1)");
    auto tiles = Global<Zorvel::TileBank>("tiles");
    auto map = Global<Zorvel::TileMap>("map");
    auto none = Global<Zorvel::TileMap>("none");
    EXPECT_TRUE(Holds("entry.Column == 44 and entry.Row == 17 and got.Column == 2 and got.Row == 3"));
    // Entry (2, 3) becomes tile index 2 * 16 + 3 = 35.
    EXPECT_EQ(map->TileNode()->GetTile(0, 0).GetIndex(), 35);
    EXPECT_EQ(map->TileNode()->GetTile(9, 1).GetIndex(), 35);
    EXPECT_EQ(none->TileNode(), nullptr);
    EXPECT_TRUE(Holds("none:GetColumnsCount() == 0 and map:GetColumnsCount() == 10 and map:GetRowsCount() == 8"));
    // The second SetAnimation passes the number 5 where an entry is expected, and the two-frame
    // animation from the first call stays.
    const auto& animation = tiles->EngineBank().GetAs<Engine::TileBank>()->GetAnimation(35);
    ASSERT_EQ(animation.size(), 2u);
    // The first frame's index is 44 * 16 + 17 = 721, kept in a byte as 209.
    EXPECT_EQ(animation[0].index, static_cast<uint8_t>(44 * 16 + 17));
    // Setting Row to 300 stores 44, the same byte wrap as in the constructor.
    DoMain("map:SetVisibleTile(3, 3, false) map:SetFlipVertical(3, 3, true) entry.Row = 300");
    EXPECT_TRUE(Holds("map:GetVisibleTile(3, 3) == false and map:GetFlipVertical(3, 3) and entry.Row == 44 and "
                      "select('#', map:GetTile(1)) == 0"));
    DoMain("map:ShowAllTiles()");
    EXPECT_TRUE(map->TileVisible(3, 3));
}

} // namespace
