/*
 * Registers the tutorial screen and drives it from static state shared by every instance. section
 * picks which updater runs each frame, and page holds the shown page of a paged section. leaving
 * waits for the stored selection sound before the menu is requested. Index buttons open a section
 * by showing its sprites and page 0, and "BackToMenu" hides them and returns to the index.
 */
#include "Nocterra_TutorialLevel.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"
#include "Zorvel_Sprite.h"

#include <algorithm>

namespace {

Core::Object* NewTutorialLevel()
{
    return CORE_NEW TutorialLevel();
}

const Core::ClassRegistration registration(TutorialLevel::ScriptClassName, &NewTutorialLevel);

const bool tableFilled = (FillGameScriptTable(TutorialLevel::ScriptMethods, Zorvel::Level::ScriptMethods), true);

} // namespace

int32_t TutorialLevel::section = -1;
int32_t TutorialLevel::page = 0;
bool TutorialLevel::leaving = false;

namespace {

// The values match the documented section numbers, so the int32_t section can be switched on with
// these names.
enum Section : int32_t { Index = -1, Layout = 0, CardTypes = 1, Walkthrough = 2 };

constexpr ButtonArea LayoutArea{-132, -3, 143, 168};
constexpr ButtonArea CardTypesArea{-130, 63, 42, 67};
constexpr ButtonArea WalkthroughArea{-132, 130, -60, -33};
constexpr ButtonArea BackToMainArea{-130, 118, -158, -133};
constexpr ButtonArea BackToMenuArea{-134, 134, -328, -294};
constexpr ButtonArea LeftArrowArea{-200, -136, -333, -286};
constexpr ButtonArea RightArrowArea{136, 200, -333, -286};

// The last page of the card types and of the walkthrough.
constexpr int32_t LastCardTypesPage = 5;
// Pages run from 0 to these values inclusive, which gives 6 card-type pages and 16 walkthrough
// pages.
constexpr int32_t LastWalkthroughPage = 15;

// Opens a section: the selection sound, its sprites shown, page 0 of its
// page sprite.
void OpenSection(Section opened, std::initializer_list<const char*> shown, const char* pages)
{
    // Each choice replaces the shared sound handle; Update waits on it only after "BackToMain"
    // sets leaving. section is assigned last, after the sprites are shown.
    TutorialLevel::TutorialSound() = PlaySelectionSound();
    ShowSprites(shown, true);
    TutorialLevel::page = 0;
    ShowAnimation(pages, 0);
    TutorialLevel::section = opened;
}

// The walkthrough's background for a page: neutral, Hypnos's or Epiales's.
void ShowWalkthroughBackground(int32_t page)
{
    // Every page from 0 to 15 maps to one background; for example, page 10 gives BackEpiales. A
    // page outside that range leaves shown null, and the backgrounds stay as they are.
    const char* shown = nullptr;
    if (page == 0 || page == 11 || page == 13 || page == 14)
        shown = "BackNeutral";
    else if ((page >= 1 && page <= 9) || page == 15)
        shown = "BackHypnos";
    else if (page == 10 || page == 12)
        shown = "BackEpiales";
    if (shown == nullptr)
        return;
    // Passes true only for the entry equal to shown, and false for the other two.
    for (const char* background : {"BackNeutral", "BackHypnos", "BackEpiales"})
        ShowSprites({background}, background == shown);
}

} // namespace

Core::ObjectPtr& TutorialLevel::TutorialSound()
{
    // A function-local static: one sound handle, shared by every tutorial and created on the first
    // call.
    static Core::ObjectPtr sound;
    return sound;
}

void TutorialLevel::OnStart()
{
    section = Index;
    leaving = false;
    page = 0;
}

void TutorialLevel::OnEnd()
{
    // Ending resets the shared state just as starting does, so the next tutorial opens on the
    // index.
    OnStart();
}

void TutorialLevel::Load(Core::File* file)
{
    Zorvel::Level::Load(file);
    // A section shows its page sprite from the click that opens it to the
    // one on "BackToMenu", and the sprite shows the page: what the saved
    // pictures show is where the tutorial was.
    section = Index;
    page = 0;
    leaving = false;
    const struct {
        Section shown;
        const char* pages;
        int32_t lastPage;
    } sections[] = {{Layout, "LayoutTutorial", 0},
                    {CardTypes, "CardTypeTutorial", LastCardTypesPage},
                    {Walkthrough, "WalkthroughTutorial", LastWalkthroughPage}};
    for (const auto& candidate : sections) {
        const Zorvel::Sprite* pages = FindSpriteOfLevel(*this, candidate.pages);
        if (pages == nullptr || !pages->Visible())
            continue;
        section = candidate.shown;
        // For example, a walkthrough sprite on animation 20 resumes on page 15, and one on -1
        // resumes on page 0.
        page = std::clamp(pages->CurrentAnimationIndex(), int32_t{0}, candidate.lastPage);
        return;
    }
}

void TutorialLevel::Update(float)
{
    // While leaving, no button is handled, and the menu is requested on each frame once the stored
    // sound has stopped.
    if (leaving) {
        if (!IsStillPlaying(TutorialSound()))
            RequestLevel("Menu");
        return;
    }
    switch (section) {
    case Index:
        UpdateIndex();
        break;
    case Layout:
        UpdateLayout();
        break;
    case CardTypes:
    case Walkthrough:
        UpdatePagedSection();
        break;
    default:
        break;
    }
}

void TutorialLevel::UpdateIndex()
{
    // The buttons are tested in sequence in one frame, so if two report a click, the later section
    // is the one set.
    if (HandleButton("Layout", LayoutArea))
        OpenSection(Layout, {"BackNeutral", "BackToMenu", "LayoutTutorial"}, "LayoutTutorial");
    if (HandleButton("CardTypes", CardTypesArea))
        OpenSection(CardTypes, {"BackNeutral", "LeftArrow", "RightArrow", "BackToMenu", "CardTypeTutorial"},
                    "CardTypeTutorial");
    // The walkthrough does not show BackNeutral here; ShowWalkthroughBackground picks its
    // background when the paged update first runs.
    if (HandleButton("Walkthrough", WalkthroughArea))
        OpenSection(Walkthrough, {"LeftArrow", "RightArrow", "BackToMenu", "WalkthroughTutorial"},
                    "WalkthroughTutorial");
    if (HandleButton("BackToMain", BackToMainArea)) {
        TutorialSound() = PlaySelectionSound();
        leaving = true;
    }
}

void TutorialLevel::UpdateLayout()
{
    if (!HandleButton("BackToMenu", BackToMenuArea))
        return;
    ShowSprites({"BackToMenu", "LayoutTutorial", "BackNeutral"}, false);
    section = Index;
}

void TutorialLevel::UpdatePagedSection()
{
    const bool walkthrough = section == Walkthrough;
    const int32_t lastPage = walkthrough ? LastWalkthroughPage : LastCardTypesPage;
    const char* pages = walkthrough ? "WalkthroughTutorial" : "CardTypeTutorial";
    // The arrows are hidden at the ends: page 0 hides the left one and the last page hides the
    // right one.
    ShowSprites({"LeftArrow"}, page != 0);
    ShowSprites({"RightArrow"}, page != lastPage);
    // These bounds checks keep page within 0..lastPage. On page 0 the left arrow is never tested,
    // and the right test sees the page as the left test left it.
    if (page > 0 && HandleButton("LeftArrow", LeftArrowArea)) {
        --page;
        ShowAnimation(pages, page);
    }
    if (page < lastPage && HandleButton("RightArrow", RightArrowArea)) {
        ++page;
        ShowAnimation(pages, page);
    }
    if (walkthrough)
        ShowWalkthroughBackground(page);
    if (!HandleButton("BackToMenu", BackToMenuArea))
        return;
    // Hides every sprite the section could have shown, including all three walkthrough
    // backgrounds, before returning to the index.
    ShowSprites({"LeftArrow", "RightArrow", "BackToMenu", pages}, false);
    if (walkthrough)
        ShowSprites({"BackNeutral", "BackHypnos", "BackEpiales"}, false);
    else
        ShowSprites({"BackNeutral"}, false);
    section = Index;
}
