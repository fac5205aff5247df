// Saved games altered on disk and loaded through the Game's own load: what
// a file names is checked where it is read. A script outside the scripts
// folder is not run (the rest of the object loads), a mount support that
// does not hold its mount is dropped, and the physics solver's settings
// are held to their ranges.
#include "SavedGameTestSupport.h"

#include "Core_String.h"
#include "Engine_StringRenderContext.h"
#include "Engine_Text.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_Label.h"
#include "Gui_ListBox.h"
#include "Gui_ListItem.h"
#include "Gui_TextBox.h"
#include "Lua_Script.h"
#include "Physics2D_PhysicsEngine.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using savedgame::SavedGameFixture;
using savedgame::TestGame;

class SavedGameChecks : public SavedGameFixture {
protected:
    // Writes text to a file below the resource root.
    void WriteResource(const std::filesystem::path& relative, const std::string& text) const
    {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    // A new object in layer, named name, at x, y.
    static Zorvel::GameObject* AddObject(Zorvel::Layer* layer, const char* name, float x, float y)
    {
        auto* object = CORE_NEW Zorvel::GameObject();
        object->ChangeName(name);
        object->MoveToXY(x, y);
        layer->InsertGameObject(object, false, nullptr);
        return object;
    }

    static void AttachScript(Zorvel::GameObject* object, const char* file)
    {
        object->ChangeScripted(true);
        object->ChangeScriptFile(file);
        object->AttachScript(false);
    }

    // Saves the running game as name and returns its bytes.
    std::vector<char> SaveAs(const std::string& name)
    {
        Game().RequestSave(name.c_str());
        RunFrame(10);
        return ReadBytes(name);
    }

    // Writes bytes as a saved game and loads it through the Game's load.
    void Load(const std::vector<char>& bytes)
    {
        WriteBytes("altered", bytes);
        Game().RequestLoad("altered");
        Game().PerformFileOperation();
        ASSERT_NE(Level(), nullptr);
        ASSERT_FALSE(Level()->IsReleased());
    }

    Zorvel::GameObject* Find(const char* name)
    {
        return Level()->LayerCount() > 0 ? Level()->LayerAt(0)->FindGameObject(Core::String(name)) : nullptr;
    }

    // Where the bytes of what first occur; fails the test when they do not
    // occur exactly once.
    static size_t FindOnce(const std::vector<char>& bytes, const std::string& what)
    {
        const auto at = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
        EXPECT_NE(at, bytes.end()) << "not in the file";
        if (at == bytes.end())
            return 0;
        EXPECT_EQ(std::search(at + 1, bytes.end(), what.begin(), what.end()), bytes.end()) << "more than once";
        return static_cast<size_t>(at - bytes.begin());
    }

    static void ReplaceOnce(std::vector<char>& bytes, const std::string& from, const std::string& to)
    {
        ASSERT_EQ(from.size(), to.size());
        const size_t at = FindOnce(bytes, from);
        std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // The little-endian bytes of a 32-bit value.
    template <class T>
    static std::string Bytes(T value)
    {
        static_assert(sizeof(T) == 4);
        std::string text(4, '\0');
        std::memcpy(text.data(), &value, 4);
        return text;
    }

    // A global of a script's thread as text ("nil" when it is none).
    static std::string ScriptGlobal(LuaScript* script, const char* name)
    {
        lua_State* thread = script->GetThread();
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        const char* value = lua_tostring(thread, -1);
        std::string text = value != nullptr ? value : "nil";
        lua_pop(thread, 1);
        return text;
    }
};

// Saved names of scripts below the scripts folder are changed, byte for
// byte, into names that climb out of it with "..": the object and the level
// load without their scripts, and the object after them still runs its own.
TEST_F(SavedGameChecks, AScriptNamedOutsideTheScriptsFolderIsNotRun)
{
    WriteResource("Resources/Scripts/In/Outside.lua", "where = 'inside'\n");
    WriteResource("Resources/Scripts/In/LevelOut.lua", "where = 'inside'\n");
    WriteResource("Resources/Scripts/Kept.lua", "where = 'kept'\n");
    WriteResource("Resources/Outside.lua", "where = 'outside'\n");
    WriteResource("Resources/LevelOut.lua", "where = 'outside'\n");
    Start();
    Level()->value = 4242;
    Level()->SetScriptFile("In/LevelOut.lua");
    Level()->AttachScript();
    auto* layer = CORE_NEW Zorvel::Layer(0.0f);
    Level()->AddLayer(layer);
    AttachScript(AddObject(layer, "escaper", 5.0f, 6.0f), "In/Outside.lua");
    AttachScript(AddObject(layer, "kept", 7.0f, 8.0f), "Kept.lua");
    RunFrame(10);
    std::vector<char> bytes = SaveAs("scripted");
    ReplaceOnce(bytes, "In/Outside.lua", "../Outside.lua");
    ReplaceOnce(bytes, "In/LevelOut.lua", "../LevelOut.lua");

    Load(bytes);
    EXPECT_EQ(Level()->value, 4242);
    EXPECT_EQ(Level()->GetScript(), nullptr) << "the level ran " << ScriptGlobal(Level()->GetScript(), "where");
    Zorvel::GameObject* escaper = Find("escaper");
    ASSERT_NE(escaper, nullptr);
    EXPECT_EQ(escaper->GetScript(), nullptr) << "the object ran " << ScriptGlobal(escaper->GetScript(), "where");
    EXPECT_EQ(escaper->Position(), Math::Point2D(5.0f, 6.0f));
    Zorvel::GameObject* kept = Find("kept");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->GetScript(), nullptr);
    EXPECT_EQ(ScriptGlobal(kept->GetScript(), "where"), "kept");
    EXPECT_EQ(kept->Position(), Math::Point2D(7.0f, 8.0f));
    RunFrame(10);
}

// A Text in a layer and a label and a text box on the HUD, saved with short
// texts that are then made longer on disk, each in every place the file
// holds it: up to the most bytes an object keeps, the saved game loads with
// the longer text; one byte more and it is refused, and the game keeps the
// texts it had.
TEST_F(SavedGameChecks, ATextLongerThanAnObjectHoldsRefusesTheSavedGame)
{
    Start();
    auto* layer = CORE_NEW Zorvel::Layer(0.0f);
    Level()->AddLayer(layer);
    auto* log = CORE_NEW Zorvel::Text(Core::String("text of the log"), Core::String());
    log->ChangeName("log");
    layer->InsertGameObject(log, false, nullptr);
    auto* form = new GUI::Form();
    form->SetName("form");
    auto* label = new GUI::Label();
    label->SetName("label");
    label->SetText("text of the label");
    form->AddControl(label);
    auto* box = new GUI::TextBox();
    box->SetName("box");
    box->SetText("text of the box");
    form->AddControl(box);
    GUI::HUD::Instance()->AddForm(form);
    RunFrame(10);
    const std::vector<char> saved = SaveAs("texts");

    // The saved texts: each one's text (a Text, the control and its node)
    // as the running game shows it.
    const auto texts = [this]() {
        const auto* text = dynamic_cast<Zorvel::Text*>(Find("log"));
        GUI::Control* form = GUI::HUD::Instance()->GetForm("form");
        GUI::Control* label = form != nullptr ? form->GetControl("label") : nullptr;
        GUI::Control* box = form != nullptr ? form->GetControl("box") : nullptr;
        return std::vector<std::string>{text != nullptr ? text->TextString().c_str() : "(none)",
                                        label != nullptr ? label->GetText().c_str() : "(none)",
                                        box != nullptr ? box->GetText().c_str() : "(none)"};
    };
    const std::vector<std::string> before = texts();
    ASSERT_EQ(before, (std::vector<std::string>{"text of the log", "text of the label", "text of the box"}));
    for (size_t which = 0; which < before.size(); ++which) {
        for (const size_t length : {Core::MaxTextBytes, Core::MaxTextBytes + 1}) {
            SCOPED_TRACE(before[which] + " made " + std::to_string(length) + " bytes long");
            const std::string from = Bytes(static_cast<uint32_t>(before[which].size())) + before[which];
            const std::string longer(length, 'x');
            const std::string to = Bytes(static_cast<uint32_t>(length)) + longer;
            std::vector<char> bytes = saved;
            for (auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end()); at != bytes.end();
                 at = std::search(at, bytes.end(), from.begin(), from.end())) {
                at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
                at = bytes.insert(at, to.begin(), to.end()) + static_cast<std::ptrdiff_t>(to.size());
            }
            ASSERT_NE(bytes, saved);
            Load(bytes);
            std::vector<std::string> expected = before;
            if (length <= Core::MaxTextBytes)
                expected[which] = longer;
            EXPECT_TRUE(texts() == expected) << "lengths " << texts()[0].size() << ", " << texts()[1].size() << ", "
                                             << texts()[2].size();
            Load(saved);
        }
    }
    RunFrame(10);
}

// Texts held by Text objects in a layer, by labels, text boxes or the
// items of a list box on the HUD, saved short and made Core::MaxTextBytes
// long on disk (each in every place the file holds it): as many as the texts' budget holds load; one more and the whole
// saved game is refused, and the game keeps the texts it had.
TEST_F(SavedGameChecks, TextsPastTheirBudgetTogetherRefuseTheSavedGame)
{
    enum class Holder { Text, Label, TextBox, ListItem };
    const auto name = [](size_t i) { return "text " + std::to_string(1000 + i); };
    const auto words = [](size_t i) { return "words of text " + std::to_string(1000 + i); };
    // Gives the running game count texts held by holder.
    const auto add = [&](Holder holder, size_t count) {
        auto* layer = CORE_NEW Zorvel::Layer(0.0f);
        Level()->AddLayer(layer);
        auto* form = new GUI::Form();
        form->SetName("form");
        GUI::HUD::Instance()->AddForm(form);
        auto* list = new GUI::ListBox();
        list->SetName("list");
        form->AddControl(list);
        for (size_t i = 0; i < count; ++i) {
            if (holder == Holder::Text) {
                auto* text = CORE_NEW Zorvel::Text(Core::String(words(i).c_str()), Core::String());
                text->ChangeName(name(i).c_str());
                layer->InsertGameObject(text, false, nullptr);
            } else if (holder != Holder::ListItem) {
                GUI::Control* control = holder == Holder::Label ? static_cast<GUI::Control*>(new GUI::Label())
                                                                : new GUI::TextBox();
                control->SetName(name(i).c_str());
                form->AddControl(control);
                control->SetText(words(i).c_str());
            } else {
                list->AddItem(new GUI::ListItem(words(i).c_str()));
            }
        }
    };
    // The texts holder holds, in the order they were added.
    const auto held = [&](Holder holder, size_t count) {
        std::vector<std::string> texts;
        GUI::Control* form = GUI::HUD::Instance()->GetForm("form");
        auto* list = form != nullptr ? dynamic_cast<GUI::ListBox*>(form->GetControl("list")) : nullptr;
        for (size_t i = 0; i < count; ++i) {
            const auto* text = dynamic_cast<Zorvel::Text*>(Find(name(i).c_str()));
            const GUI::Control* control = form != nullptr ? form->GetControl(name(i).c_str()) : nullptr;
            const GUI::ListItem* item = list != nullptr && i < list->GetItemsCount() ? list->GetItem(i) : nullptr;
            if (holder == Holder::Text)
                texts.push_back(text != nullptr ? text->TextString().c_str() : "(none)");
            else if (holder != Holder::ListItem)
                texts.push_back(control != nullptr ? control->GetText().c_str() : "(none)");
            else
                texts.push_back(item != nullptr ? item->GetName().c_str() : "(none)");
        }
        return texts;
    };
    const struct {
        Holder holder;
        const char* what;
        uint64_t bytesPerCharacter;
    } rows[] = {
        {Holder::Text, "Texts", Engine::Text::BytesPerCharacter},
        {Holder::Label, "labels", Engine::StringRenderContext::BytesPerCharacter},
        // A text box holds its text and its lines.
        {Holder::TextBox, "text boxes", Engine::StringRenderContext::BytesPerCharacter + 1},
        {Holder::ListItem, "list items", Engine::StringRenderContext::BytesPerCharacter},
    };
    Start();
    const std::vector<char> empty = SaveAs("no texts");
    for (const auto& row : rows) {
        const size_t fitting =
            static_cast<size_t>(Engine::Text::TextBudget() / (Core::MaxTextBytes * row.bytesPerCharacter));
        ASSERT_GE(fitting, 1u);
        for (const size_t count : {fitting, fitting + 1}) {
            SCOPED_TRACE(std::to_string(count) + " long " + row.what);
            add(row.holder, count);
            RunFrame(10);
            const std::vector<char> saved = SaveAs("many texts");
            std::vector<char> bytes = saved;
            const std::string longer =
                Bytes(static_cast<uint32_t>(Core::MaxTextBytes)) + std::string(Core::MaxTextBytes, 'x');
            for (size_t i = 0; i < count; ++i) {
                const std::string from = Bytes(static_cast<uint32_t>(words(i).size())) + words(i);
                auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
                ASSERT_NE(at, bytes.end()) << words(i);
                for (; at != bytes.end(); at = std::search(at, bytes.end(), from.begin(), from.end())) {
                    at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
                    at = bytes.insert(at, longer.begin(), longer.end()) + static_cast<std::ptrdiff_t>(longer.size());
                }
            }
            Load(bytes);
            const std::vector<std::string> texts = held(row.holder, count);
            ASSERT_EQ(texts.size(), count);
            for (size_t i = 0; i < count; ++i) {
                if (count > fitting)
                    EXPECT_TRUE(texts[i] == words(i)) << texts[i].size() << " bytes in place of " << words(i);
                else
                    EXPECT_EQ(texts[i].size(), Core::MaxTextBytes) << texts[i].substr(0, 40);
            }
            EXPECT_LE(Engine::Text::TextBudgetUsed(), Engine::Text::TextBudget());
            RunFrame(10);
            Load(empty);
            RunFrame(10);
            ASSERT_LT(Engine::Text::TextBudgetUsed(), Core::MaxTextBytes) << "texts left from the load";
        }
    }
}

// "a" is mounted on "b". As saved, both come back linked; with b's mounts
// list emptied on disk, a still names b as its support, and loads unmounted.
TEST_F(SavedGameChecks, AMountSupportThatDoesNotHoldTheMountIsDropped)
{
    Start();
    auto* layer = CORE_NEW Zorvel::Layer(0.0f);
    Level()->AddLayer(layer);
    Zorvel::GameObject* mount = AddObject(layer, "a", 1.0f, 2.0f);
    Zorvel::GameObject* support = AddObject(layer, "b", 1234.5f, -777.25f);
    support->ChangeRotation(33.5f);
    support->Mount(mount);
    RunFrame(10);
    const std::vector<char> saved = SaveAs("mounted");

    // a sorts first in the layer's name index, so a's body comes first,
    // holding b's at a's reference to its support; b's mounts list then
    // refers back to a: a presence byte, the class name and a's id.
    const std::string supportPose = Bytes(1234.5f) + Bytes(-777.25f) + Bytes(0.0f) + Bytes(0.0f) + Bytes(33.5f);
    const std::string backReference = std::string(1, '\1') + Bytes(uint32_t{18}) + "Zorvel::GameObject";
    const size_t list = FindOnce(saved, supportPose) + supportPose.size();
    ASSERT_EQ(std::string(saved.begin() + list, saved.begin() + list + 4), Bytes(uint32_t{1}));
    ASSERT_EQ(std::string(saved.begin() + list + 4, saved.begin() + list + 4 + backReference.size()), backReference);
    std::vector<char> altered = saved;
    const auto count = altered.begin() + static_cast<std::ptrdiff_t>(list);
    const std::string none = Bytes(uint32_t{0});
    std::copy(none.begin(), none.end(), count);
    altered.erase(count + 4, count + 4 + static_cast<std::ptrdiff_t>(backReference.size() + 4));

    for (const bool emptied : {false, true}) {
        Load(emptied ? altered : saved);
        Zorvel::GameObject* a = Find("a");
        Zorvel::GameObject* b = Find("b");
        ASSERT_NE(a, nullptr) << emptied;
        ASSERT_NE(b, nullptr) << emptied;
        EXPECT_EQ(b->Position(), Math::Point2D(1234.5f, -777.25f)) << emptied;
        EXPECT_EQ(b->MountsCount(), emptied ? 0u : 1u);
        EXPECT_EQ(a->MountSupport(), emptied ? nullptr : b) << emptied;
        // The support goes first, then its former mount; nothing is left
        // pointing at what went.
        b->RequestDestroy();
        RunFrame(10);
        EXPECT_EQ(a->MountSupport(), nullptr) << emptied;
        a->RequestDestroy();
        RunFrame(10);
    }
}

// A saved sweep count of 1e8 made every physics step take seconds: the
// Game's load holds it to what SetAccuracy accepts.
TEST_F(SavedGameChecks, ASavedSweepCountIsHeldToTheSolversRange)
{
    Start();
    Physics2D::PhysicsEngine* physics = Game().PhysicsEngine();
    physics->SetAccuracy(321);
    const Physics2D::ConstraintSolver& solver = physics->GetSolver();
    const std::string settings = Bytes(solver.GetIterations()) + std::string(1, solver.IsWarmStart() ? '\1' : '\0') +
                                 Bytes(solver.GetRelaxation());
    std::vector<char> bytes = SaveAs("physics");
    ReplaceOnce(bytes, settings, Bytes(uint32_t{100000000}) + settings.substr(4));

    Load(bytes);
    EXPECT_EQ(Game().loads, 1) << "the file loads";
    EXPECT_EQ(Game().PhysicsEngine()->GetAccuracy(), 1000u);
    RunFrame(10);
}

} // namespace
