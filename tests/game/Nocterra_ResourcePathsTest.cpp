// Every kind of file the game reads or writes, named the way the game names
// it: the game's folder followed by folders and a file name joined with
// backslashes ("<folder>\Resources\Sounds\shuffle.wav"), each loaded by the
// engine's own reader for that kind, in a running game.
#include "MatchTestSupport.h"
#include "ScriptCodeRunner.h"

#include "Core_DiskFile.h"
#include "Core_TileMapTextReader.h"
#include "Engine_BitmapFont.h"
#include "Gui_GuiImage.h"
#include "Gui_TextEdit.h"
#include "Lua_Bytecode.h"
#include "PAL_IconFile.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"
#include "Sound_Engine.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_StaticCollisionFile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace MatchTest;

namespace {

// "" when the resource loaded as the row expects, else what went wrong.
struct Row {
    // Printed after a failing row's message so the report names the kind of resource that did not
    // load.
    const char* kind;
    // Runs in the started match and returns the joined failure texts of its checks, so an empty
    // string means every check in the row passed.
    std::function<std::string()> load;
};

// Rows join several Check calls with +, so a row that fails two checks reports both texts run
// together, and a row that passes them all returns "".
std::string Check(bool loaded, const std::string& what)
{
    return loaded ? std::string() : what;
}

// Files are written through root_ but read through Zorvel::Game::Directory(), so the rows pass
// only when those two name the same folder.
class ResourcePaths : public MatchFixture {
protected:
    // Parent folders are created first because the ofstream cannot open a file in a folder that
    // does not exist. Binary mode keeps the "\r\n" of notes.txt on disk as written, which the
    // text-edit row depends on. An existing file is overwritten.
    void Write(const char* relative, const std::string& bytes)
    {
        std::filesystem::create_directories((root_ / relative).parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any row reads it.
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }
};

TEST_F(ResourcePaths, EveryKindOfResourceLoadsByTheGamesBackslashNames)
{
    Start();
    // The match dealt and waiting for the first turn: a state that saves.
    ASSERT_TRUE(RunUntilState(TurnTransitionState, 10));
    // The paths below join this folder and its parts with backslashes by hand, the way the game
    // names files, rather than through std::filesystem.
    const std::string game = Zorvel::Game::Directory().c_str();
    const std::string resources = game + "\\Resources\\";
    const std::string data = game + "\\Data\\";
    // The script row expects 42 from this chunk whether it is run by dofile, loadfile, require or
    // after Script.Compile.
    Write("Data/chunk.lua", "return 42\n");
    // The tile-map row skips the five characters "Rows " and then reads the 7 that ends at the
    // newline.
    Write("Data/map.txt", "Rows 7\nColumns 9\n");
    // The collision row counts one segment and one circle; the circle line has spaces around its
    // commas.
    Write("Data/static.txt", "Segments 1\n10,20,300,20,0,7\nCircles 1\n150 , 80 , 25 , 1 , 0\n");
    // The CRLF and the missing final newline are deliberate: the text-edit row expects
    // "first\nsecond", so the reader must turn "\r\n" into "\n".
    Write("Data/notes.txt", "first\r\nsecond");
    // The save row looks for its file at game\Saves\rows, so the folder exists before any row
    // runs.
    std::filesystem::create_directories(root_ / "Saves");
    SoundEngine* engine = Game().SoundEngine();
    ASSERT_TRUE(engine != nullptr && engine->IsInitialized()) << "the tests run with OpenAL's null output";
    lua_State* L = Script::MainState();
    ASSERT_NE(L, nullptr);

    // The rows run in this order, and one depends on an earlier one: "Ogg loaded whole" reads the
    // Data/coin.ogg that the encoder row writes. Moving it before that row breaks it.
    const Row rows[] = {
        {"saved game",
         [&] {
             // The frame after the request gives the save a chance to happen. The file is then
             // opened directly, and counts as written only if it opens and has bytes left to read.
             Game().RequestSave("rows");
             Frame();
             Core::DiskFile saved((game + "\\Saves\\rows").c_str(), Core::DiskFile::ReadMode);
             const bool written = !saved.HasFailed() && saved.GetRemaining() > 0;
             // The load brings back the level as it was saved.
             Game().CurrentLevel()->SetName("renamed after saving");
             Game().RequestLoad("rows");
             Frame();
             return Check(written, "written to Saves/rows") +
                    Check(Game().CurrentLevel() != nullptr && Game().CurrentLevel()->Name() == "level0",
                          "loaded back as it was saved");
         }},
        {"image",
         [&] {
             // The exact 216 x 288 size tells the real card back from the test pattern that a
             // failed load would give.
             const Core::ObjectPtr texture = Renderer::LoadTexture((resources + "Animations\\CardBack.png").c_str(), false);
             const auto* image = texture.GetAs<Renderer::ITexture>();
             return Check(image != nullptr && image->GetWidth() == 216 && image->GetHeight() == 288,
                          "the card back decoded at 216 x 288, not the test pattern");
         }},
        {"font",
         [&] {
             // A 256 x 256 glyph sheet is taken to be the test pattern, so any other size,
             // together with a positive line height, counts as the font's own.
             const Engine::BitmapFont font((resources + "Fonts\\DefaultFont\\DefaultFont").c_str());
             const auto* sheet = font.GetTexture().GetAs<Renderer::ITexture>();
             return Check(font.GetLineHeight() > 0.0f && sheet != nullptr &&
                              !(sheet->GetWidth() == 256 && sheet->GetHeight() == 256),
                          "the metrics and the glyph sheet, not the test pattern");
         }},
        {"icon",
         [&] {
             PAL::IconImage icon;
             return Check(PAL::LoadIconFile(resources + "GameIcon\\GameIcon.ico", icon) && icon.width > 0,
                          "an icon image");
         }},
        {"WAV",
         [&] {
             const LoadedSound* sound = engine->LoadSound((resources + "Sounds\\shuffle.wav").c_str(), 0.0f);
             return Check(sound != nullptr && sound->GetBufferCount() == 1, "one buffer");
         }},
        {"Ogg written by the encoder",
         [&] {
             // Passes only if the call returns true and a non-empty Data/coin.ogg exists. The size
             // is read through root_, the same folder that the data path reaches by backslashes.
             return Check(SoundEngine::ConvertToOgg((resources + "Sounds\\coin.wav").c_str(), (data + "coin.ogg").c_str(),
                                                    2) &&
                              std::filesystem::file_size(root_ / "Data" / "coin.ogg") > 0,
                          "Data/coin.ogg written");
         }},
        {"Ogg loaded whole",
         [&] {
             const LoadedSound* sound = engine->LoadSound((data + "coin.ogg").c_str(), 0.0f);
             return Check(sound != nullptr && sound->GetBufferCount() == 1 && sound->GetKind() == LoadedSound::OggVorbis,
                          "one buffer of Ogg Vorbis");
         }},
        {"Ogg streamed",
         [&] {
             // The row expects two buffers, the same number as the last argument.
             const LoadedSound* sound = engine->LoadStreamedSound((resources + "Music\\MenuTheme.ogg").c_str(), 0.5f, 2);
             return Check(sound != nullptr && sound->GetBufferCount() == 2, "two stream buffers");
         }},
        {"music through the JukeBox",
         [&] {
             // One track is loaded; Play(0) starts that only track.
             Core::ObjectPtr box = CORE_NEW Zorvel::JukeBox({Core::String((resources + "Music\\MatchTheme.ogg").c_str())});
             auto* jukeBox = box.GetAs<Zorvel::JukeBox>();
             const bool plays = jukeBox->Music().size() == 1 && jukeBox->Play(0) && jukeBox->IsPlaying();
             // Stopped whether or not the checks passed, so the track does not keep playing
             // through the later rows.
             jukeBox->StopWithFade();
             return Check(plays, "the track loaded and playing");
         }},
        {"script",
         [&] {
             // luaL-style loading leaves the compiled chunk or an error message on the stack.
             // Restoring the saved top drops it without running it, so nothing is left behind for
             // later rows.
             const int top = lua_gettop(L);
             const bool loaded = Script::LoadFile(L, (resources + "Scripts\\LevelFactory.Lua").c_str()) == 0;
             lua_settop(L, top);
             return Check(loaded, "the level factory's chunk");
         }},
        {"script read by a script",
         [&] {
             // The [[...]] long strings keep the backslashes of the paths literal. package.path is
             // restored before its assert, so a failed require does not leave the data folder on
             // the search path. The first failing assert's message, such as 'require', names the
             // way that broke.
             const std::string ran = RunScriptCode(
                 L, "assert(dofile([[" + data + "chunk.lua]]) == 42, 'dofile')\n"
                    "assert(loadfile([[" + data + "chunk.lua]])() == 42, 'loadfile')\n"
                    "local path = package.path\n"
                    "package.path = [[" + data + "?.lua]]\n"
                    "local ok, value = pcall(require, 'chunk')\n"
                    "package.path = path\n"
                    "assert(ok and value == 42, 'require')\n"
                    "Script.Compile([[" + data + "chunk.lua]], [[" + data + "chunk.out]])\n"
                    "assert(dofile([[" + data + "chunk.out]]) == 42, 'compiled')\n");
             // RunScriptCode reports success as "(no error)"; this turns it into the "" the loop
             // expects and passes any other text on as the failure.
             return ran == "(no error)" ? std::string() : ran;
         }},
        {"tile map",
         [&] {
             Core::TileMapTextReader reader;
             int32_t rowsCount = 0;
             // Each step must succeed in turn: open the file, skip "Rows ", then read the integer
             // up to "\n", which must be 7.
             return Check(reader.Open((data + "map.txt").c_str()) && reader.Skip(5) && reader.ReadInt("\n", rowsCount) &&
                              rowsCount == 7,
                          "the map's text");
         }},
        {"static-collision file",
         [&] {
             Zorvel::StaticCollisionFile file;
             return Check(file.ReadFile((data + "static.txt").c_str()) && file.Segments().size() == 1 &&
                              file.Circles().size() == 1,
                          "one segment and one circle");
         }},
        {".gui skin",
         [&] {
             std::vector<GUI::GuiImage::Frame> frames;
             // Passes when the skin file is read and yields at least one frame.
             return Check(GUI::ReadSkinFrames((resources + "Skins\\DefaultButtonSkin\\DefaultButtonSkin.gui").c_str(),
                                              frames) &&
                              !frames.empty(),
                          "the skin's frames");
         }},
        {"text-edit file",
         [&] {
             Core::ObjectPtr edit = new GUI::TextEdit();
             auto* editor = edit.GetAs<GUI::TextEdit>();
             // Passes only if the file's "\r\n" became "\n" and nothing was added after "second".
             return Check(editor->SetTextFromFile((data + "notes.txt").c_str()) && editor->GetText() == "first\nsecond",
                          "the file's two lines");
         }},
    };
    // EXPECT rather than ASSERT, so a failing row is reported and the later rows still run.
    for (const Row& row : rows)
        EXPECT_EQ(row.load(), "") << row.kind;
}

} // namespace
