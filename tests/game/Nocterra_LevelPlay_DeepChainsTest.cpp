// Chains as deep as the engine lets a level script build them in the match
// (game objects each mounted on the one before, controls each the child of
// the one before) save and load back into the same match; a link past the
// engine's bound is refused. A file nested deeper than any saved game is
// refused and puts the match back as it was, and so is any refused file
// while the match's own state is too deep to be read back. A state that
// chains of several kinds nest too deep is not saved: the earlier save
// stays and loads.
#include "Core_File.h"
#include "Core_MemoryFile.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_Label.h"
#include "ScreenTestSupport.h"
#include "Zorvel_GameObject.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// A label that adopts another without AddControl's bound: a tree deeper
/// than scripts can build through one kind of holder, as chains of several
/// kinds (a control's user data naming an object that mounts others, ...)
/// reach. It is saved as a Label.
class UnboundLabel : public GUI::Label {
public:
    void Adopt(UnboundLabel* child)
    {
        Controls.emplace_back(child);
        child->Parent = this;
    }
};

class DeepChains : public OwnRootMatchScreenTest {
protected:
    /// Runs code as the current level's own script, for two frames.
    void RunLevelScript(const std::string& code)
    {
        std::ofstream(root_ / "Resources" / "Scripts" / "DeepChains.lua") << code;
        Zorvel::Level* level = game_->CurrentLevel();
        level->SetScriptFile("DeepChains.lua");
        level->AttachScript();
        Frames(2);
        // A level that runs its script again once loaded builds nothing more.
        std::ofstream(root_ / "Resources" / "Scripts" / "DeepChains.lua") << "";
    }

    /// The running game's state as its saves write it, whatever its depth.
    std::vector<char> State() const
    {
        Core::MemoryFile file;
        game_->Save(&file);
        const char* data = reinterpret_cast<const char*>(file.GetData());
        return std::vector<char>(data, data + file.GetLength());
    }
};

struct ChainCase {
    const char* name;
    const char* build; // builds the chain of links (N) and sets _G.refused
    const char* refused;
    const char* length; // sets _G.length from the loaded match
};

// N is the engine's bound, in links.
const ChainCase ChainCases[] = {
    {"MountedGameObjects",
     "local layer = Game.Get():GetCurrentLevel():GetLayer(0)\n"
     "local head = GameObject() head:SetName('head') layer:AddGameObject(head)\n"
     "local last = head\n"
     "for i = 1, N do local object = GameObject() layer:AddGameObject(object) last:Mount(object) last = object end\n"
     "local extra = GameObject() layer:AddGameObject(extra)\n"
     "last:Mount(extra) extra:Mount(head)\n"
     "_G.refused = last:GetMountsCount() .. ' ' .. tostring(head:IsMounted()) .. ' ' .. extra:GetMountsCount()\n",
     "0 false 0",
     "local object, links = Game.Get():GetCurrentLevel():GetGameObjectsByName('head')[1], 0\n"
     "while object:GetMountsCount() > 0 do object = object:GetMount(0) links = links + 1 end\n"
     "_G.length = tostring(links)\n"},
    {"ChildControls",
     "local form = Form() form:SetName('deep')\n"
     "local last = form\n"
     "for i = 1, N do local label = Label() label:SetName('link') last:AddControl(label) last = label end\n"
     "last:AddControl(Label())\n"
     "local above = Label() above:AddControl(form)\n"
     "_G.refused = last:GetControlsCount() .. ' ' .. tostring(form:GetParent() == nil) .. ' ' ..\n"
     "    above:GetControlsCount()\n"
     "HUD.Get():AddForm(form)\n",
     "0 true 0",
     "local control, links = HUD.Get():GetForm('deep'), 0\n"
     "while control:GetControl('link') do control = control:GetControl('link') links = links + 1 end\n"
     "_G.length = tostring(links)\n"},
};

void PrintTo(const ChainCase& c, std::ostream* out)
{
    *out << c.name;
}

int BoundOf(const ChainCase& row)
{
    return std::string(row.name) == "ChildControls" ? GUI::Control::MaxTreeDepth : Zorvel::GameObject::MaxMountDepth;
}

/// The row's code with N set to its bound.
std::string AtTheBound(const ChainCase& row, const char* code)
{
    return "local N = " + std::to_string(BoundOf(row)) + "\n" + code;
}

class ChainsAtTheBound : public DeepChains, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainsAtTheBound, SaveAndLoadBackIntoTheSameMatch)
{
    const ChainCase& row = GetParam();
    ShowLoadedMatch();
    RunLevelScript(AtTheBound(row, row.build));
    EXPECT_EQ(SharedText("refused"), row.refused) << "a link past the bound was made";
    Frames(2);

    const std::string log = LogText();
    const std::vector<char> saved = Save("deep");
    const std::vector<char> again = LoadAndSave("deep", "again");
    EXPECT_TRUE(again == saved) << FirstDifference(saved, again);
    EXPECT_EQ(LogText(), log) << "the match was not loaded back";
    RunLevelScript(row.length);
    EXPECT_EQ(SharedText("length"), std::to_string(BoundOf(row)));
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainsAtTheBound, ::testing::ValuesIn(ChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The match holds both chains at the engine's bounds. A file nested deeper
// than any the game writes (a tree of labels past the reader's bound) is
// refused, and the match is put back exactly. And while the match's own
// state is nested too deep to be read back, a refused file leaves it
// running as it was rather than starting the match afresh.
TEST_F(DeepChains, AFileDeeperThanTheReadersBoundIsRefusedAndPutsTheMatchBack)
{
    ShowLoadedMatch();
    GUI::HUD* hud = GUI::HUD::Instance();
    ASSERT_NE(hud, nullptr);
    auto* form = CORE_NEW GUI::Form();
    auto* last = CORE_NEW UnboundLabel();
    form->AddControl(last);
    for (int i = 0; i < Core::File::MaxReadDepth; ++i) {
        auto* label = CORE_NEW UnboundLabel();
        last->Adopt(label);
        last = label;
    }
    hud->AddForm(form);
    Frames(2);
    const std::string tooDeepLog = LogText();
    // The game saves no such state: the file is written here, as a file
    // from outside the game would be.
    const std::vector<char> tooDeep = State();
    std::ofstream(root_ / "Saves" / "toodeep", std::ios::binary).write(tooDeep.data(), std::streamsize(tooDeep.size()));
    std::ofstream(root_ / "Saves" / "garbage", std::ios::binary) << "Not a saved game";
    game_->RequestLoad("garbage");
    game_->PerformFileOperation();
    const std::vector<char> kept = State();
    EXPECT_EQ(LogText(), tooDeepLog) << "the match started afresh";
    ASSERT_TRUE(kept == tooDeep) << FirstDifference(tooDeep, kept);

    hud->RemoveForm(form);
    Frames(2);
    game_->RequestLoad("shown");
    game_->PerformFileOperation();
    for (const ChainCase& row : ChainCases)
        RunLevelScript(AtTheBound(row, row.build));
    Frames(2);
    const std::string log = LogText();
    const std::vector<char> bound = Save("bound");
    const std::vector<char> after = LoadAndSave("toodeep", "after");
    EXPECT_TRUE(after == bound) << FirstDifference(bound, after);
    EXPECT_EQ(LogText(), log) << "the refused load did not put the match back";
}

// A level script links chains of two kinds of holder, each well within the
// engine's bounds: the last label of one shown form's chain of controls
// holds another shown form, with a chain of its own, as its user data.
// Together they nest deeper than saved games are read. The player's save
// over an earlier one is refused and said to be, and the match goes on; the
// earlier save stays as it was and loads.
TEST_F(DeepChains, ASaveNestedDeeperThanSavesAreReadKeepsTheEarlierSaveAndSaysSo)
{
    setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
    ShowLoadedMatch();
    const std::string log = LogText();
    const std::vector<char> earlier = Save("slot");
    ASSERT_FALSE(earlier.empty());
    RunLevelScript("local N = " + std::to_string(Core::File::MaxReadDepth / 2 + 10) +
                   "\n"
                   "local function chain(name)\n"
                   "  local form = Form() form:SetName(name)\n"
                   "  local last = form\n"
                   "  for i = 1, N do local label = Label() last:AddControl(label) last = label end\n"
                   "  HUD.Get():AddForm(form)\n"
                   "  return form, last\n"
                   "end\n"
                   "local outer, leaf = chain('outer')\n"
                   "local inner = chain('inner')\n"
                   "leaf:SetUserData(inner)\n"
                   "_G.leaf = leaf\n");
    Frames(2);
    Core::MemoryFile state;
    game_->Save(&state);
    ASSERT_GT(state.GetDeepestWrite(), Core::File::MaxReadDepth) << "the chains do not nest as meant";

    testing::internal::CaptureStderr();
    const std::vector<char> refused = Save("slot");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Save Error"), std::string::npos) << said;
    EXPECT_NE(said.find("Saves/slot"), std::string::npos) << said;
    EXPECT_TRUE(refused == earlier) << "the earlier save was replaced: " << FirstDifference(earlier, refused);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "Saves"), {}), 2) << "shown and slot only";

    // The match goes on; while it nests that deep no load replaces it, so
    // the script parts the chains before the player loads.
    Frames(2);
    RunLevelScript("_G.outer = tostring(HUD.Get():GetForm('outer') ~= nil)\n"
                   "_G.leaf:SetUserData(nil) _G.leaf = nil\n");
    EXPECT_EQ(SharedText("outer"), "true") << "the match did not go on as it was";
    const std::vector<char> again = LoadAndSave("slot", "again");
    EXPECT_TRUE(again == earlier) << FirstDifference(earlier, again);
    EXPECT_EQ(LogText(), log) << "the earlier save did not load";
    RunLevelScript("_G.outer = tostring(HUD.Get():GetForm('outer') ~= nil)\n");
    EXPECT_EQ(SharedText("outer"), "false");
}

} // namespace
