// A level factory for tests: one level whose start lays every GUI widget
// out on one form of the Game's HUD, each in a typical state.
#pragma once
#include "Core_Allocation.h"
#include "Gui_Button.h"
#include "Gui_CheckBox.h"
#include "Gui_ComboBox.h"
#include "Gui_Form.h"
#include "Gui_GroupBox.h"
#include "Gui_HUD.h"
#include "Gui_Label.h"
#include "Gui_ListBox.h"
#include "Gui_PictureBox.h"
#include "Gui_ProgressBar.h"
#include "Gui_RadioButton.h"
#include "Gui_ScrollBar.h"
#include "Gui_TextBox.h"
#include "Gui_TextEdit.h"
#include "PAL_Paths.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_Viewport.h"

#include <string>

/// The gallery level: a 620 x 460 form at (10, 10) holding one of each
/// widget. Its client area starts at (18, 18); the places below are
/// relative to it. One viewport over the window clears it each frame.
class GuiGalleryLevel : public Zorvel::Level {
public:
    GuiGalleryLevel(int width, int height)
    {
        auto* view = CORE_NEW Zorvel::Viewport(0, 0, width, height);
        view->SetCamera(&camera_);
        AddViewport(view);
    }

    // Calls the base OnStart first, then builds the widgets. Without a HUD instance the level
    // starts with no form at all. The form and every widget are made with plain new and handed to
    // their parent through AddForm or AddControl.
    void OnStart() override
    {
        Zorvel::Level::OnStart();
        GUI::HUD* hud = GUI::HUD::Instance();
        if (hud == nullptr)
            return;
        hud->ShowCursor(false);
        auto* form = new GUI::Form();
        form->SetText("Widgets");
        form->SetPosition({10, 10});
        form->SetControlSize({620, 460});
        hud->AddForm(form);
        AddChoices(form);
        AddLeftColumn(form);
        AddLists(form);
        AddPictureAndBar(form);
    }

    // These are public so code outside the level can read the progress bar's value (60) and the
    // list box's y (250) instead of repeating the numbers.
    static constexpr float ProgressValue = 60;
    static constexpr float ListTop = 250;

private:
    // The viewport made in the constructor keeps a pointer to this member, so the camera lives
    // exactly as long as the level.
    Zorvel::Camera camera_;

    // Sets position and size before adding the control to its parent. It returns the control as
    // its own type T so the caller can chain a setter, as in Place(form, new GUI::Button(),
    // ...)->SetText("Button").
    template <class T>
    static T* Place(GUI::Control* parent, T* control, float x, float y, float width, float height)
    {
        control->SetPosition({x, y});
        control->SetControlSize({width, height});
        parent->AddControl(control);
        return control;
    }

    // Draws the control's text black at full alpha (RGBA 0, 0, 0, 1).
    static void Dark(GUI::Control* control) { control->SetTextModulationColor({0, 0, 0, 1}); }

    static void AddChoices(GUI::Form* form)
    {
        auto* group = Place(form, new GUI::GroupBox(), 10, 260, 200, 150);
        group->SetText("Choices");
        const char* names[] = {"Check box", "Checked box", "Radio one", "Radio two"};
        for (int i = 0; i < 4; ++i) {
            // Rows are 25 apart: i = 0, 1, 2, 3 give y = 95, 70, 45, 20. Each label sits 2 lower,
            // at x 32, beside its 13 x 13 box at x 12.
            const float y = 95.0f - 25.0f * static_cast<float>(i);
            // The first two are check boxes and the last two radio buttons. Holding both as
            // CheckControl lets one SetChecked call serve either, and only i == 1 ("Checked box")
            // is checked.
            GUI::CheckControl* box = i < 2 ? static_cast<GUI::CheckControl*>(new GUI::CheckBox())
                                           : static_cast<GUI::CheckControl*>(new GUI::RadioButton());
            Place(group, box, 12, y, 13, 13);
            if (i == 1)
                box->SetChecked(true);
            auto* label = new GUI::Label();
            label->SetPosition({32, y - 2});
            group->AddControl(label);
            label->SetText(names[i]);
        }
    }

    static void AddLeftColumn(GUI::Form* form)
    {
        // The left column is at x 10, with controls at y 215, 175, 145, 105, 65 and 25.
        Place(form, new GUI::Button(), 10, 215, 100, 30)->SetText("Button");
        Place(form, new GUI::ProgressBar(), 10, 175, 200, 24)->SetValue(ProgressValue);
        Place(form, new GUI::ScrollBar(0), 10, 145, 200, 16)->SetValue(30);
        auto* text = Place(form, new GUI::TextBox(), 10, 105, 200, 24);
        Dark(text);
        text->SetText("Text box");
        // The combo box gets only a position and a width, so it bypasses Place, which also needs a
        // height. Its items go into its own list box, and its text is then set to the first item's
        // name.
        auto* combo = new GUI::ComboBox();
        combo->SetPosition({10, 65});
        combo->SetWidth(200);
        Dark(combo);
        for (const char* name : {"Combo box", "Second", "Third"})
            combo->GetListBox()->AddItem(new GUI::ListItem(name));
        combo->SetText("Combo box");
        form->AddControl(combo);
        auto* label = new GUI::Label();
        label->SetPosition({10, 25});
        form->AddControl(label);
        label->SetText("Label");
    }

    static void AddLists(GUI::Form* form)
    {
        auto* list = Place(form, new GUI::ListBox(), 230, ListTop, 150, 160);
        Dark(list);
        // Fourteen items, named "List item 1" to "List item 14", go into a list 160 high.
        for (int i = 0; i < 14; ++i)
            list->AddItem(new GUI::ListItem(("List item " + std::to_string(i + 1)).c_str()));
        auto* edit = Place(form, new GUI::TextEdit(), 230, 20, 150, 210);
        Dark(edit);
        std::string lines = "A text editor";
        for (int i = 2; i <= 20; ++i)
            lines += "\nwith line " + std::to_string(i) + " of many";
        edit->SetText(lines.c_str());
    }

    static void AddPictureAndBar(GUI::Form* form)
    {
        auto* picture = Place(form, new GUI::PictureBox(), 400, 250, 190, 160);
        picture->SetPicture(PAL::MakeResourcePath("\\Resources\\Animations\\", "BullCard.png"));
        // This bar is built with 1 and is 16 x 210. The 200 x 16 bar in the left column is built
        // with 0.
        Place(form, new GUI::ScrollBar(1), 400, 20, 16, 210)->SetValue(70);
    }
};

/// One level: the gallery, for a window of that size.
class GuiGalleryFactory : public Zorvel::LevelFactory {
public:
    // Keeps the window size so that each created level gets a viewport of that size.
    GuiGalleryFactory(int width, int height) : width_(width), height_(height) {}
    uint32_t GetLevelsCount() override { return 1; }
    Zorvel::Level* CreateLevel(uint32_t) override { return CORE_NEW GuiGalleryLevel(width_, height_); }
    void Reset() override {}
    // No name resolves: the method always returns false and leaves index untouched.
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }

private:
    int width_;
    int height_;
};
