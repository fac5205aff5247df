// The game's run-time resources below Resources/: every image, sound, font
// and script that the game or its level-factory script names exists, decodes
// and has the frames and sizes the game draws.
#include "Core_ObjectPtr.h"
#include "Engine_BitmapFont.h"
#include "Lua_ClassBinding.h"
#include "GameScriptTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MyGame.h"
#include "Nocterra_MyLevelFactory.h"
#include "PAL_IconFile.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Renderer_Bitmap.h"
#include "Renderer_ImageDecoder.h"
#include "Sound_LoadedSound.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameScriptMethods.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_Text.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

namespace {

// The order matters: CodeImages uses every name for a card face but only the first ten for domino
// tiles, so inserting a name before "Soldier" changes which kinds need tile images.
const char* const KindNames[] = {
    "Mother", "Father", "Friend", "Innocent", "Lover", "Sage", "Rebel", "Leader", "Trickster", "Soldier", "Fire",
    "Water", "Wind", "Earth", "Mask", "Crown", "Ring", "Sword", "Shield", "Horn", "Drum", "Mirror", "Coin",
    "Bull", "Owl", "Serpent", "Fox", "Raven", "Weasel", "Monkey", "Chameleon", "Horse"};

// Each name needs a Light and a Dark one-cell tile, for example "fireTileLight.png".
const char* const SymbolTileNames[] = {"fire", "water", "air", "earth", "mask", "crown", "ring",
                                       "sword", "shield", "horn", "drum", "mirror", "coin"};

// Each name is read as Sounds/<name>.wav, and no two may hold the same sample bytes.
const char* const SoundNames[] = {"shuffle", "TilePlacement", "ring", "sword", "shield", "invert",
                                  "protection", "breakProtection", "fire", "water", "earth", "wind",
                                  "horn", "drum", "mirror", "coin", "spirit", "selection"};

// Each name is loaded as Scripts/Library/<name>.lua.
const char* const LibraryScriptNames[] = {"Vector2D", "Point2D", "Color", "Input", "Physics",
                                      "Sound", "ParticleSystem", "Path", "TileMap", "Collision2D",
                                      "Math", "Matrix3x3", "Matrix4x4", "Network", "GUI"};

// Largest decoded size of a sound that is loaded whole.
constexpr uint32_t SoundSizeLimit = 262144;

// The search runs once and its result is kept for every later call. It is empty when no root was
// found, which each test asserts before reading files.
std::string Root()
{
    static const std::string root = FindProjectResourceRoot();
    return root;
}

// Joined with forward slashes, unlike the backslash names of the path test.
std::string Resource(const std::string& relative) { return Root() + "/Resources/" + relative; }

// Returns an empty string when the file cannot be opened, so a missing file shows up as a failed
// find or compare rather than a throw.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian, so the bytes 01 02 00 00 give 0x0201 = 513. Nothing checks the bounds here;
// callers assert the size first.
uint32_t ReadU32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Little-endian, so the bytes 80 00 give 128.
uint16_t ReadU16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
}

struct ImageSize {
    std::string file;
    int width;
    int height;
};

// The images the game's code names, at the sizes it draws them: card faces
// of 216 x 288 (108 x 144 in a hand), archetype dominoes of one cell by two
// and one-cell tiles of the 59 unit board cells.
std::vector<ImageSize> CodeImages()
{
    // Sizes are in pixels of the image file, checked exactly.
    std::vector<ImageSize> images;
    for (const char* kind : KindNames)
        images.push_back({std::string("Animations/") + kind + "Card.png", 216, 288});
    images.push_back({"Animations/CardBack.png", 216, 288});
    // Only the first ten kinds, "Mother" to "Soldier", have dominoes. Each has a Light and a Dark
    // image, 59 wide and 118 tall, two board cells stacked.
    for (int kind = 0; kind < 10; ++kind) {
        std::string name = KindNames[kind];
        // Lowercases only the first letter, by its ASCII offset, so "Mother" gives
        // "tile-motherLight.png". This assumes the names start with A to Z.
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
        for (const char* side : {"Light", "Dark"})
            images.push_back({"Animations/tile-" + name + side + ".png", 59, 118});
    }
    for (const char* name : SymbolTileNames)
        for (const char* side : {"Light", "Dark"})
            images.push_back({std::string("Animations/") + name + "Tile" + side + ".png", 59, 59});
    for (const char* side : {"Light", "Dark"}) {
        images.push_back({std::string("Animations/equipHinge") + side + ".png", 16, 22});
        images.push_back({std::string("Animations/protectArrow") + side + ".png", 30, 30});
    }
    images.push_back({"Animations/HypnosTurn.png", 1000, 300});
    images.push_back({"Animations/EpialesTurn.png", 1000, 300});
    images.push_back({"ParticleSystems/Particle_Texture.png", 32, 32});
    return images;
}

TEST(GameResources, ImagesTheCodeNamesDecodeAtTheirSizes)
{
    ASSERT_FALSE(Root().empty()) << "the project's Resources folder was not found";
    // An image that does not decode stops the test, because decoding is asserted. A wrong size is
    // only recorded, and the loop goes on.
    for (const ImageSize& image : CodeImages()) {
        Renderer::Bitmap bitmap;
        ASSERT_TRUE(Renderer::DecodeImageFile(Resource(image.file), bitmap)) << image.file;
        EXPECT_EQ(bitmap.width, image.width) << image.file;
        EXPECT_EQ(bitmap.height, image.height) << image.file;
    }
}

TEST(GameResources, EveryFileTheLevelFactoryNamesIsThere)
{
    ASSERT_FALSE(Root().empty());
    const std::string script = ReadFile(Resource("Scripts/LevelFactory.Lua"));
    // Matches a quoted bare name such as "Foo.png" and captures the name and the extension. A name
    // containing a slash, a space or a second dot does not match and goes unchecked.
    const std::regex fileName("\"([A-Za-z0-9_]+)\\.(png|ogg)\"");
    int images = 0;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), fileName); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str() + "." + (*it)[2].str();
        // An .ogg is looked for under Music and only its first four bytes must be "OggS". A .png
        // is looked for under Animations and must decode.
        if ((*it)[2] == "ogg") {
            EXPECT_EQ(ReadFile(Resource("Music/" + name)).compare(0, 4, "OggS"), 0) << name;
            continue;
        }
        Renderer::Bitmap bitmap;
        EXPECT_TRUE(Renderer::DecodeImageFile(Resource("Animations/" + name), bitmap)) << name;
        ++images;
    }
    // Guards against the pattern matching nothing, which would let the loop pass without checking
    // a single file.
    EXPECT_GT(images, 0) << "the script names its images";
}

TEST(GameResources, SoundsArePcmWavesLoadedWholeAndEachItsOwn)
{
    ASSERT_FALSE(Root().empty());
    // Holds the complete sample bytes of each sound. insert() reports false when an identical
    // buffer is already present, which flags a copied effect.
    std::set<std::string> seen;
    for (const char* name : SoundNames) {
        // Read whole by the engine's own sound-file reader, as the game loads it.
        LoadedSound wave;
        // Asserted, so one unreadable sound stops the loop before the remaining names are checked.
        ASSERT_EQ(wave.ReadAll(Resource(std::string("Sounds/") + name + ".wav").c_str()), SoundFileOk) << name;
        EXPECT_EQ(wave.GetKind(), LoadedSound::Wav) << name;
        EXPECT_EQ(wave.GetFormatTag(), 1) << name << ": PCM";
        EXPECT_TRUE(wave.GetBitsPerSample() == 8 || wave.GetBitsPerSample() == 16) << name;
        EXPECT_TRUE(wave.GetChannels() == 1 || wave.GetChannels() == 2) << name;
        EXPECT_GT(wave.GetSampleRate(), 0u) << name;
        EXPECT_GT(wave.GetDataSize(), 0u) << name;
        EXPECT_LT(wave.GetDataSize(), SoundSizeLimit) << name;
        const std::string samples(reinterpret_cast<const char*>(wave.GetData()), wave.GetDataSize());
        EXPECT_TRUE(seen.insert(samples).second) << name << " sounds like another effect";
    }
}

TEST(GameResources, MusicIsLoopableOggVorbisOfAFewMinutes)
{
    ASSERT_FALSE(Root().empty());
    for (const char* name : {"MenuTheme.ogg", "MatchTheme.ogg"}) {
        const std::string path = Resource(std::string("Music/") + name);
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen(path.c_str(), &file), 0) << name;
        // Passing -1 asks libvorbisfile about the current stream for ov_info, and about the whole
        // file for the total time and the sample count.
        const vorbis_info* info = ov_info(&file, -1);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->channels, 2) << name;
        const double seconds = ov_time_total(&file, -1);
        EXPECT_GT(seconds, 90.0) << name;
        EXPECT_LT(seconds, 300.0) << name;
        // The track ends in near silence, so the repeat starts clean.
        ASSERT_EQ(ov_pcm_seek(&file, ov_pcm_total(&file, -1) - 2048), 0) << name;
        char buffer[8192];
        int section = 0;
        long read = 0;
        int peak = 0;
        // The arguments ask for little-endian, signed 16-bit samples. The loop ends at end of file
        // (0) or on an error (negative).
        while ((read = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0)
            for (long i = 0; i + 1 < read; i += 2) {
                int16_t sample;
                std::memcpy(&sample, buffer + i, sizeof sample);
                // memcpy avoids an unaligned 16-bit read. Widening to int before abs keeps -32768
                // from overflowing.
                peak = std::max(peak, std::abs(int{sample}));
            }
        // 1500 out of a full scale of 32767, on the loudest sample in either channel.
        EXPECT_LT(peak, 1500) << name << " ends loud";
        ov_clear(&file);
    }
}

TEST(GameResources, WindowIconDecodesAtItsLargestSize)
{
    ASSERT_FALSE(Root().empty());
    PAL::IconImage icon;
    ASSERT_TRUE(PAL::LoadIconFile(Resource("GameIcon/GameIcon.ico"), icon));
    EXPECT_EQ(icon.width, 256);
    EXPECT_EQ(icon.height, 256);
}

TEST(GameResources, FontsKeepTheirLicenceBesideThemAndCoverTheLogBytes)
{
    ASSERT_FALSE(Root().empty());
    for (const char* font : {"DefaultFont", "MessageLog"}) {
        const std::string base = Resource(std::string("Fonts/") + font + "/" + font);
        // An empty read from a missing licence file gives npos, so a missing file fails the same
        // way as a licence without that name.
        EXPECT_NE(ReadFile(Resource(std::string("Fonts/") + font + "/LICENSE.txt")).find("DejaVu"),
                  std::string::npos)
            << font;
        Renderer::Bitmap sheet;
        EXPECT_TRUE(Renderer::DecodeImageFile(base + ".png", sheet)) << font;
        // The records of the bytes above 127 ride in the leading 16-bit
        // values: first byte, count, then 17 values per record.
        const std::string metrics = ReadFile(base + ".fbf");
        ASSERT_GE(metrics.size(), 8u) << font;
        // The count is the number of 16-bit values after it. The value at byte 4 is the first
        // byte, 128, then a record count, then 17 values per byte starting at byte 128.
        const uint32_t count = ReadU32(metrics, 0);
        // The record for 0x92 is the nineteenth (0x92 - 128 = 18), so at least 2 + 17 * 19 = 325
        // values must be present.
        ASSERT_GE(count, 2u + 17u * (0x92 - 128 + 1)) << font;
        // For 325 values that is 4 + 650 = 654 bytes.
        ASSERT_GE(metrics.size(), 4u + 2u * count) << font;
        EXPECT_EQ(ReadU16(metrics, 4), 128) << font;
        // 4 + 2 * (2 + 17 * 18) = 620, the byte where the 0x92 record begins. Its first value must
        // be the byte itself, and the next four bytes, read as one 32-bit number, must not be
        // zero.
        const size_t record = 4 + 2 * (2 + 17 * (0x92 - 128));
        EXPECT_EQ(ReadU16(metrics, record), 0x92) << font;
        EXPECT_GT(ReadU32(metrics, record + 2), 0u) << font << ": the right single quotation mark has a glyph";
    }
}

// Library scripts ---------------------------------------------------------------

class LibraryScripts : public GameScriptTest {};

TEST_F(LibraryScripts, EveryOneCompiles)
{
    for (const char* name : LibraryScriptNames) {
        const std::string path = Resource(std::string("Scripts/Library/") + name + ".lua");
        const int top = lua_gettop(L);
        // On failure the error message is on top of the stack and is printed; on success the chunk
        // is there instead. Either way the restore that follows removes it without running it.
        EXPECT_EQ(luaL_loadfile(L, path.c_str()), 0) << name << ": " << lua_tostring(L, -1);
        lua_settop(L, top);
    }
    const int top = lua_gettop(L);
    EXPECT_EQ(luaL_loadfile(L, Resource("Scripts/LevelFactory.Lua").c_str()), 0) << lua_tostring(L, -1);
    lua_settop(L, top);
}

TEST_F(LibraryScripts, DefineWhatTheEngineAndTheScriptsUse)
{
    struct Case {
        const char* what;
        const char* code;
    };
    // Worked numbers: the path's two legs are 5 and 6 long, so its length is 11. PointAt(7) runs 5
    // to reach (3, 4), then 2 more up to (3, 6). PointAt(99) stops at the end, where Y is 10, and
    // an empty path gives nil. CellAt floors (9 - 10) / 59 to column -1 and (128 - 10) / 59 to row
    // 2. Cell (1, 2) of size 10 is centred at (15, 25). Round(-2.5) == -3 means halves round away
    // from zero.
    const Case cases[] = {
        {"value tables", "assert(CreatePoint().className == 'Point2D' and CreateVector().className == 'Vector2D')\n"
                         "assert(CreateColor().className == 'Color')\n"
                         "local s = CreateSize(3, 4) assert(s.Width == 3 and s.Height == 4)"},
        {"contact records",
         "for _, f in ipairs({'COLLISION_C', 'BRECT_C', 'CIR_C', 'LNS_C', 'DGEO_C', 'TMAP_DATA_BASE', 'TMAP_DATA',\n"
         " 'TMAP_C'}) do assert(type(_G['Create' .. f]()) == 'table', f) end\n"
         "local t = {} CreateArrayTableVar(t, 'a', 'b', 'c') assert(#t == 3 and t[3] == 'c')"},
        {"input names", "assert(MouseButton.Right == 2 and Key.Escape == 22 and Key.A == 53 and Key['7'] == 50)\n"
                        "assert(Key.F1 == 99 and Key.F12 == 110)"},
        {"integrators and sound modes", "assert(Integrator.RungeKutta4 == 2 and SoundPosition.OwnLayer == 2)"},
        {"numbers", "assert(Clamp(5, 0, 3) == 3 and Clamp(-1, 0, 3) == 0 and Lerp(2, 4, 0.5) == 3)\n"
                    "assert(Round(-2.5) == -3 and Round(2.4) == 2 and Sign(-0.1) == -1)"},
        {"paths", "local p = CreatePath(CreatePoint(0, 0), CreatePoint(3, 4), CreatePoint(3, 10))\n"
                  "assert(p:Length() == 11)\n"
                  "local q = p:PointAt(7) assert(q.X == 3 and q.Y == 6)\n"
                  "assert(p:PointAt(99).Y == 10 and CreatePath():PointAt(1) == nil)"},
        {"tile cells", "local c, r = CellAt(CreatePoint(10, 10), 59, CreatePoint(9, 128))\n"
                       "assert(c == -1 and r == 2)\n"
                       "local m = CellCentre(CreatePoint(0, 0), 10, 1, 2) assert(m.X == 15 and m.Y == 25)"},
        {"3x3 matrices", "local m = Matrix3x3Transform(90, 1, 2) * CreateMatrix3x3()\n"
                         "local p = m:TransformPoint(CreatePoint(1, 0))\n"
                         "assert(math.abs(p.X - 1) < 1e-9 and math.abs(p.Y - 3) < 1e-9)"},
        {"4x4 matrices", "local m = Matrix4x4Translation(1, 2, 3) * Matrix4x4Translation(4, 5, 6)\n"
                         "assert(m:Get(1, 4) == 5 and m:Get(2, 4) == 7 and m:Get(3, 4) == 9 and m:Get(4, 4) == 1)"},
    };
    // Matrix numbers: turning (1, 0) by 90 degrees gives (0, 1), and the shift by (1, 2) gives (1,
    // 3). The two 4 x 4 translations add in column 4 to 5, 7 and 9, with 1 below. Each case runs
    // on its own and is labelled by its what text.
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.code), "(no error)") << c.what;
}

// The level factory in a running game ------------------------------------------------

class ResourceGame : public Zorvel::Game {
public:
    explicit ResourceGame(Zorvel::LevelFactory* factory)
        : Zorvel::Game(factory, Engine::ApplicationSettings(1280, 720), 5)
    {
    }
    // Takes the state but ignores it, leaving the base class built by its default constructor.
    explicit ResourceGame(lua_State*) {}

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ResourceGame> ScriptMethods[];
    int PushToScript(lua_State* L) override { return Script::ClassBinding<ResourceGame>::Push(L, this); }
};

const char* const ResourceGame::ScriptClassName = "ResourceGame";

// Holds the entries that ZORVEL_GAME_SCRIPT_METHODS expands to, followed by a {nullptr, nullptr}
// entry.
const Script::MethodEntry<ResourceGame> ResourceGame::ScriptMethods[] = {
    ZORVEL_GAME_SCRIPT_METHODS(ResourceGame)
    {nullptr, nullptr},
};

class ShippedLevelFactory : public GameScriptTest {
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        // Stops here after a fatal failure in the base setup, so L is never used when it was not
        // made.
        if (HasFatalFailure())
            return;
        // The binding is registered before the game is made. The factory is made before the game,
        // which is given it by raw pointer.
        Script::ClassBinding<ResourceGame>::Register(L);
        factory_ = CORE_NEW MyLevelFactory();
        game_ = CORE_NEW ResourceGame(factory_.GetAs<MyLevelFactory>());
    }

    void TearDown() override
    {
        // The game is shut down and released before the factory it was given, so the game never
        // outlives the factory.
        if (game_.Get() != nullptr)
            game_.GetAs<Zorvel::Game>()->Shutdown();
        game_ = nullptr;
        factory_ = nullptr;
        GameScriptTest::TearDown();
    }

    Zorvel::Game& Game() { return *game_.GetAs<Zorvel::Game>(); }

    // The level of that name, started and with its objects attached.
    Zorvel::Level* Show(const char* name)
    {
        // Returns whatever level is current after two frames. If the switch did not happen, the
        // previous level comes back, so callers check the name.
        Game().RequestLevelByName(name);
        for (int frame = 0; frame < 2; ++frame)
            Game().Frame();
        return Game().CurrentLevel();
    }

    static Zorvel::GameObject* Find(Zorvel::Level* level, const std::string& name)
    {
        std::vector<Zorvel::GameObject*> found;
        level->CollectGameObjectsByName(name.c_str(), found);
        // When several objects share the name, the first one collected is returned; when none has
        // it, nullptr.
        return found.empty() ? nullptr : found.front();
    }

    Core::ObjectPtr factory_;
    Core::ObjectPtr game_;
};

TEST_F(ShippedLevelFactory, NamesNineLevelsAndStartsOnTheSplash)
{
    auto* factory = factory_.GetAs<MyLevelFactory>();
    EXPECT_EQ(factory->GetLevelsCount(), 9u);
    const char* const names[] = {"TitleSplash", "Menu", "level0", "Tutorial", "Credits",
                                 "Splash", "HypnosWin", "EpialesWin", "NoWin"};
    for (uint32_t index = 0; index < 9; ++index) {
        // 99 is not a valid index, so a lookup that returned true without writing its out-value
        // would be caught.
        uint32_t found = 99;
        EXPECT_TRUE(factory->GetLevelIndexFromName(names[index], found)) << names[index];
        EXPECT_EQ(found, index) << names[index];
    }
    // A failed lookup must leave the out-value as it was; 42 shows whether it was touched.
    uint32_t unchanged = 42;
    EXPECT_FALSE(factory->GetLevelIndexFromName("level1", unchanged));
    EXPECT_EQ(unchanged, 42u);
    // Only one frame runs here, and the current level is then "Splash", not index 0,
    // "TitleSplash".
    Game().Frame();
    ASSERT_NE(Game().CurrentLevel(), nullptr);
    EXPECT_STREQ(Game().CurrentLevel()->Name().c_str(), "Splash");
}

struct SpriteCase {
    const char* name;
    uint32_t animations;
    // Every animation of the sprite must have this many frames, and the width and height below.
    int32_t frames;
    int32_t width;
    int32_t height;
    // The visibility expected as soon as the level is shown.
    bool visible;
};

struct LevelCase {
    const char* level;
    std::vector<SpriteCase> sprites;
};

// Test names and messages show the level's name.
void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.level; }

// Every object a screen or the match finds by name, with the frames it
// switches between and, for hit areas the code fixes, the area's size.
const LevelCase LevelCases[] = {
    {"Splash", {{"Quenmoor", 1, 1, 640, 220, true}}},
    {"TitleSplash",
     {{"Logo0", 1, 1, 860, 240, true}, {"Continue", 1, 1, 220, 50, true}, {"OpeningPoem", 1, 1, 700, 300, true},
      {"MenuBG0", 1, 1, 1280, 720, true}, {"NewGame0", 1, 2, 195, 23, true}, {"Tutorial0", 1, 2, 170, 23, true},
      {"Credits0", 1, 2, 135, 23, true}, {"QuitGame0", 1, 2, 200, 23, true}}},
    {"Menu",
     {{"NewGame", 1, 2, 195, 23, true}, {"Tutorial", 1, 2, 170, 23, true}, {"Credits", 1, 2, 135, 23, true},
      {"QuitGame", 1, 2, 200, 23, true}}},
    {"Tutorial",
     {{"Layout", 1, 2, 129, 25, true}, {"CardTypes", 1, 2, 193, 25, true}, {"Walkthrough", 1, 2, 262, 27, true},
      {"BackToMain", 1, 2, 248, 25, true}, {"BackToMenu", 1, 2, 268, 34, false},
      {"LeftArrow", 1, 2, 64, 47, false}, {"RightArrow", 1, 2, 64, 47, false},
      {"BackNeutral", 1, 1, 640, 360, false}, {"BackHypnos", 1, 1, 640, 360, false},
      {"BackEpiales", 1, 1, 640, 360, false}, {"LayoutTutorial", 1, 1, 720, 403, false},
      {"CardTypeTutorial", 6, 1, 720, 403, false}, {"WalkthroughTutorial", 16, 1, 720, 403, false}}},
    {"Credits",
     {{"Credits0", 1, 1, 800, 110, true}, {"Credits1", 1, 1, 800, 300, true}, {"Credits2", 1, 1, 800, 300, true},
      {"Credits3", 1, 1, 800, 300, true}, {"Credits4", 1, 1, 800, 300, true},
      {"ReturnToMain", 1, 3, 342, 20, false}}},
    {"HypnosWin", {{"Return", 1, 2, 342, 20, true}, {"StartNew", 1, 2, 242, 20, true}}},
    {"EpialesWin", {{"Return", 1, 2, 342, 20, true}, {"StartNew", 1, 2, 242, 20, true}}},
    {"NoWin", {{"Return", 1, 2, 342, 20, true}, {"StartNew", 1, 2, 242, 20, true}}},
    {"level0",
     {{"DreamBG", 1, 1, 640, 360, true}, {"NeutralBG", 1, 1, 640, 360, true},
      {"NightmareBG", 1, 1, 640, 360, true}, {"DiscardArchetype", 1, 1, 116, 152, true},
      {"DiscardSymbol", 1, 1, 116, 152, true}, {"DiscardSpirit", 1, 1, 116, 152, true},
      {"EndTurnButton", 1, 2, 150, 40, true}, {"DrawNewHandButton", 1, 2, 150, 40, true},
      {"QuitMatch", 1, 2, 202, 27, true}}},
};

// One level a test: building a screen loads its images, which takes a while.
class ShippedLevel : public ShippedLevelFactory, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ShippedLevel, HoldsTheObjectsItsCodeDrives)
{
    const LevelCase& c = GetParam();
    Zorvel::Level* level = Show(c.level);
    ASSERT_NE(level, nullptr) << c.level;
    EXPECT_STREQ(level->Name().c_str(), c.level);
    EXPECT_EQ(level->ViewportCount(), 1u) << c.level;
    for (const SpriteCase& s : c.sprites) {
        // An object with the name that is not a Sprite casts to nullptr and fails the same way as
        // one that is missing.
        auto* sprite = dynamic_cast<Zorvel::Sprite*>(Find(level, s.name));
        ASSERT_NE(sprite, nullptr) << c.level << ": " << s.name;
        EXPECT_EQ(sprite->AnimationsCount(), s.animations) << c.level << ": " << s.name;
        for (uint32_t a = 0; a < s.animations; ++a) {
            const auto animation = static_cast<int32_t>(a);
            EXPECT_EQ(sprite->AnimationFramesCount(animation), s.frames) << c.level << ": " << s.name;
            EXPECT_EQ(sprite->AnimationFrameWidth(animation), s.width) << c.level << ": " << s.name;
            EXPECT_EQ(sprite->AnimationFrameHeight(animation), s.height) << c.level << ": " << s.name;
        }
        EXPECT_EQ(sprite->Visible(), s.visible) << c.level << ": " << s.name;
    }
}

// The level name becomes the test's name, so names in LevelCases must stay unique and made only of
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(EveryScreen, ShippedLevel, ::testing::ValuesIn(LevelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.level); });

TEST_F(ShippedLevelFactory, TheMatchStartsOnTwilightWithAMessageLogOfFifteenLines)
{
    Zorvel::Level* level = Show("level0");
    ASSERT_NE(level, nullptr);
    EXPECT_NE(dynamic_cast<LevelPlay*>(level), nullptr) << "the match is the game's own level";
    const struct {
        const char* name;
        float opacity;
    } backgrounds[] = {{"DreamBG", 0.0f}, {"NeutralBG", 1.0f}, {"NightmareBG", 0.0f}};
    for (const auto& b : backgrounds) {
        Zorvel::GameObject* background = Find(level, b.name);
        ASSERT_NE(background, nullptr) << b.name;
        EXPECT_FLOAT_EQ(background->Opacity(), b.opacity) << b.name;
    }
    auto* log = dynamic_cast<Zorvel::Text*>(Find(level, "ScrollText"));
    ASSERT_NE(log, nullptr);
    const std::string text = log->TextString().c_str();
    // Counts the newlines, not the lines: a log of fifteen lines, each ended by '\n', gives 15.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);

    // The log's font is the game's own and draws the bytes of the messages.
    Core::ObjectPtr font = Engine::GetBitmapFont((Root() + "/Resources/Fonts/MessageLog/MessageLog").c_str());
    const auto* bitmapFont = font.GetAs<Engine::BitmapFont>();
    ASSERT_NE(bitmapFont, nullptr);
    // The test's message treats header value 7 as the line height, which must be more than 10.
    EXPECT_GT(bitmapFont->GetHeaderValue(7), 10) << "line height";
    Engine::BitmapFont::Glyph glyph;
    // The glyph is read into glyph, and a zero width would mean 'W' has nothing to draw.
    bitmapFont->GetGlyph('W', glyph);
    EXPECT_GT(glyph.width, 0);
}

} // namespace
