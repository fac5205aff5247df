// Numbers in a saved game that no running game holds, loaded through the
// Game's load: the GUI gallery (with a sprite and a sound in a layer) saved,
// one of its values changed in the file, and the file loaded. A value its
// setter would not take (not a number, an infinity, a negative first row)
// fails the load, which leaves the running game as it was; a finite value
// outside its range is brought into it as the setter would.
#include "GameTestSupport.h"
#include "GuiGalleryFactory.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Sound.h"
#include "Zorvel_Sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;

class SavedValues : public GameTest::WindowedGameFixture {
protected:
    void SetUp() override
    {
        SetUpWindow(WindowWidth, WindowHeight, "zorvel_saved_values");
        if (!ReadyToStart())
            return;
        game_ = CORE_NEW Zorvel::Game(CORE_NEW GuiGalleryFactory(WindowWidth, WindowHeight),
                                      Engine::ApplicationSettings(WindowWidth, WindowHeight), 0);
        Frames(3);
    }

    // The gallery form's first child of that class (a ComboBox holds
    // another list, further down).
    template <class T>
    static T* Widget()
    {
        GUI::HUD* hud = GUI::HUD::Instance();
        GUI::Control* form = hud != nullptr ? hud->GetForm(size_t{0}) : nullptr;
        for (size_t i = 0; form != nullptr && i < form->GetControlsCount(); ++i)
            if (auto* widget = dynamic_cast<T*>(form->GetControl(i)))
                return widget;
        return nullptr;
    }

    static GUI::ListBox* List() { return Widget<GUI::ListBox>(); }

    // Scrolls the list to a row and lets it draw there.
    void ScrollTo(float row)
    {
        GUI::ListBox* list = List();
        ASSERT_NE(list, nullptr);
        list->GetScrollBar()->SetValue(row);
        Frames(2);
    }

    std::vector<char> Saved(const std::string& name)
    {
        Game().RequestSave(name.c_str());
        Frames(1);
        return SavedBytes(name);
    }

    void Load(const std::string& name, const std::vector<char>& bytes)
    {
        std::ofstream(root_ / "Saves" / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Game().RequestLoad(name.c_str());
        Frames(3);
    }

    // The one place where a 4-byte field reads first in one file and second
    // in the other (the files differ in that field's value).
    template <class T>
    static size_t FieldAt(const std::vector<char>& a, const std::vector<char>& b, T first, T second)
    {
        size_t found = std::string::npos;
        for (size_t at = 0; at + sizeof(T) <= a.size() && at + sizeof(T) <= b.size(); ++at) {
            T x{}, y{};
            std::memcpy(&x, a.data() + at, sizeof(T));
            std::memcpy(&y, b.data() + at, sizeof(T));
            if (x == first && y == second) {
                EXPECT_EQ(found, std::string::npos) << "the field is not found in one place only";
                found = at;
            }
        }
        return found;
    }

    // Every place where a float reads first in one file and second in the
    // other.
    static std::vector<size_t> FloatsAt(const std::vector<char>& a, const std::vector<char>& b, float first,
                                        float second)
    {
        std::vector<size_t> found;
        for (size_t at = 0; at + 4 <= a.size() && at + 4 <= b.size(); ++at) {
            float x = 0, y = 0;
            std::memcpy(&x, a.data() + at, 4);
            std::memcpy(&y, b.data() + at, 4);
            if (x == first && y == second)
                found.push_back(at);
        }
        return found;
    }

    template <class T>
    static std::vector<char> With(std::vector<char> bytes, size_t at, T value)
    {
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return bytes;
    }
};

TEST_F(SavedValues, AListWhoseValuesItsSettersRefuseDoesNotLoad)
{
    ScrollTo(2.0f);
    const std::vector<char> two = Saved("two");
    ScrollTo(4.0f);
    const std::vector<char> four = Saved("four");
    ASSERT_EQ(two.size(), four.size());
    // The list's first row shown (an int) and its scroll bar's value (a float).
    const size_t firstRow = FieldAt<int32_t>(two, four, 2, 4);
    const size_t value = FieldAt<float>(two, four, 2.0f, 4.0f);
    ASSERT_NE(firstRow, std::string::npos);
    ASSERT_NE(value, std::string::npos);

    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"first row INT_MIN", With<int32_t>(four, firstRow, INT_MIN)},
        {"first row -1", With<int32_t>(four, firstRow, -1)},
        {"value NaN", With<float>(four, value, nan)},
        {"value +infinity", With<float>(four, value, infinity)},
        {"value -infinity", With<float>(four, value, -infinity)},
    };
    for (const Case& row : cases) {
        ScrollTo(1.0f); // the state a refused load keeps
        Load("damaged", row.bytes);
        GUI::ListBox* list = List();
        ASSERT_NE(list, nullptr) << row.what;
        EXPECT_EQ(list->GetScrollBar()->GetValue(), 1.0f) << row.what << ": the game is as it was";
        Frames(2); // draws the list, which the refused values would overflow
    }
    // The file itself loads.
    ScrollTo(1.0f);
    Load("whole", four);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->GetScrollBar()->GetValue(), 4.0f);
}

TEST_F(SavedValues, AListValueOutsideItsRangeLoadsAsItsSetterTakesIt)
{
    ScrollTo(2.0f);
    const std::vector<char> two = Saved("two");
    ScrollTo(4.0f);
    const std::vector<char> four = Saved("four");
    const size_t value = FieldAt<float>(two, four, 2.0f, 4.0f);
    ASSERT_NE(value, std::string::npos);
    const float maximum = List()->GetScrollBar()->GetMaximum();
    ASSERT_GT(maximum, 4.0f - 1e-3f);

    const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {1e9f, maximum}, {3e38f, maximum}};
    for (const auto& [saved, loaded] : cases) {
        ScrollTo(1.0f);
        Load("out_of_range", With<float>(four, value, saved));
        ASSERT_NE(List(), nullptr) << saved;
        EXPECT_EQ(List()->GetScrollBar()->GetValue(), loaded) << saved;
        Frames(2);
    }
}

TEST_F(SavedValues, ANumberOfAControlOrObjectThatItsSetterRefusesDoesNotLoad)
{
    GUI::ProgressBar* bar = Widget<GUI::ProgressBar>();
    GUI::TextBox* text = Widget<GUI::TextBox>();
    ASSERT_TRUE(bar != nullptr && text != nullptr);
    auto* layer = CORE_NEW Zorvel::Layer(1.0f);
    Game().CurrentLevel()->AddLayer(layer);
    auto* sprite = CORE_NEW Zorvel::Sprite();
    auto* sound = CORE_NEW Zorvel::Sound();
    layer->InsertGameObject(sprite, false, nullptr);
    layer->InsertGameObject(sound, false, nullptr);
    Frames(2);

    struct Field {
        const char* what;
        std::function<void(float)> set;
        float first, second; // two values the setter takes, unlike any other in the file
    };
    const Field fields[] = {
        {"control x", [&](float x) { bar->SetPosition({x, bar->GetPosition().y}); }, 10.0f, 12.5f},
        {"control width", [&](float width) { bar->SetWidth(width); }, 200.0f, 202.5f},
        {"control opacity", [&](float opacity) { bar->SetOpacity(opacity); }, 0.375f, 0.625f},
        {"progress value", [&](float value) { bar->SetValue(value); }, 60.0f, 62.5f},
        {"text width limit", [&](float limit) { text->SetTextWidthLimit(limit); }, 150.25f, 150.75f},
        {"sprite speed", [&](float speed) { sprite->ChangeAnimationSpeed(speed); }, 1.375f, 2.625f},
        {"sound volume", [&](float volume) { sound->SetVolume(volume); }, 0.4375f, 0.5625f},
        {"sound pitch", [&](float pitch) { sound->SetPitch(pitch); }, 1.4375f, 1.5625f},
    };
    const float infinity = std::numeric_limits<float>::infinity();
    for (const Field& field : fields) {
        ScrollTo(4.0f);
        field.set(field.first);
        Frames(2);
        const std::vector<char> first = Saved("first");
        field.set(field.second);
        Frames(2);
        const std::vector<char> second = Saved("second");
        const std::vector<size_t> places = FloatsAt(first, second, field.first, field.second);
        ASSERT_FALSE(places.empty()) << field.what;
        for (const float bad : {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity}) {
            std::vector<char> damaged = second;
            for (const size_t at : places)
                damaged = With<float>(damaged, at, bad);
            ScrollTo(1.0f);
            Load("damaged", damaged);
            ASSERT_NE(List(), nullptr) << field.what;
            EXPECT_EQ(List()->GetScrollBar()->GetValue(), 1.0f) << field.what << " " << bad << ": the game is as it was";
        }
        ScrollTo(1.0f);
        Load("whole", second);
        ASSERT_NE(List(), nullptr) << field.what;
        EXPECT_EQ(List()->GetScrollBar()->GetValue(), 4.0f) << field.what << ": the file itself loads";
        // The objects of the test are the loaded ones from here on.
        bar = Widget<GUI::ProgressBar>();
        text = Widget<GUI::TextBox>();
        ASSERT_TRUE(bar != nullptr && text != nullptr);
        Zorvel::Layer* loaded = Game().CurrentLevel()->LayerAt(0);
        ASSERT_NE(loaded, nullptr);
        std::vector<Zorvel::GameObject*> objects;
        loaded->CollectGameObjects(objects);
        ASSERT_EQ(objects.size(), 2u);
        sprite = dynamic_cast<Zorvel::Sprite*>(objects[0]);
        sound = dynamic_cast<Zorvel::Sound*>(objects[1]);
        ASSERT_TRUE(sprite != nullptr && sound != nullptr);
    }
}

} // namespace
