#include "Nocterra_CreditsLevel.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"
#include "Zorvel_Sprite.h"

#include <iterator>

namespace {

Core::Object* NewCreditsLevel()
{
    return CORE_NEW CreditsLevel();
}

const Core::ClassRegistration registration(CreditsLevel::ScriptClassName, &NewCreditsLevel);

const bool tableFilled = (FillGameScriptTable(CreditsLevel::ScriptMethods, Zorvel::Level::ScriptMethods), true);

} // namespace

bool CreditsLevel::leaving = false;

namespace {

// Where the pages come to rest, and the height above which a page lets the
// next one start.
constexpr float RestY = 360.0f;
constexpr float NextPageStartY = 100.0f;
// Above this height every page the button is live.
constexpr float ButtonLiveY = 300.0f;
// The reading pause of a page passing the centre.
constexpr double ReadingPauseMilliseconds = 1000.0;

constexpr const char* Pages[] = {"Credits1", "Credits2", "Credits3", "Credits4"};

// One unit up towards the rest: a page exactly at y = 0 pauses first; a page
// at rest stays.
void Advance(Zorvel::Sprite& page)
{
    const float y = page.PositionY();
    if (y >= RestY)
        return;
    if (y == 0.0f)
        PauseScreen(ReadingPauseMilliseconds);
    page.MoveToY(y + 1.0f);
}

} // namespace

Core::ObjectPtr& CreditsLevel::CreditsSound()
{
    static Core::ObjectPtr sound;
    return sound;
}

void CreditsLevel::OnStart()
{
    skipped_ = false;
    leaving = false;
}

void CreditsLevel::OnEnd()
{
    leaving = false;
}

void CreditsLevel::Load(Core::File* file)
{
    Zorvel::Level::Load(file);
    // Scrolling shows the button only once the heading has come to rest; a
    // button shown below a heading still on its way is the skip's, and the
    // heading stays where the skip left it.
    const Zorvel::Sprite* button = FindSpriteOfLevel(*this, "ReturnToMain");
    const Zorvel::Sprite* heading = FindSpriteOfLevel(*this, "Credits0");
    skipped_ = button != nullptr && button->Visible() && heading != nullptr && heading->PositionY() < RestY;
}

void CreditsLevel::Update(float)
{
    SkipOnClick();
    if (leaving) {
        if (!IsStillPlaying(CreditsSound()))
            RequestLevel("Menu");
        return;
    }
    if (skipped_)
        HandleReturn();
    else
        Scroll();
}

void CreditsLevel::SkipOnClick()
{
    if (skipped_ || !LeftClickedThisFrame())
        return;
    skipped_ = true;
    for (const char* name : Pages)
        if (Zorvel::Sprite* page = FindSpriteByName(name))
            page->MoveToY(RestY);
    ShowSprites({"ReturnToMain"}, true);
}

void CreditsLevel::Scroll()
{
    Zorvel::Sprite* pages[std::size(Pages)];
    for (size_t i = 0; i < std::size(Pages); ++i) {
        pages[i] = FindSpriteByName(Pages[i]);
        if (pages[i] == nullptr)
            return;
    }
    if (Zorvel::Sprite* heading = FindSpriteByName("Credits0")) {
        if (heading->PositionY() < RestY)
            Advance(*heading);
        else
            Advance(*pages[0]);
    }
    for (size_t k = 1; k < std::size(Pages); ++k) {
        Zorvel::Sprite& page = *pages[k];
        if (pages[k - 1]->PositionY() > NextPageStartY && page.PositionY() < 0.0f)
            page.MoveToY(page.PositionY() + 1.0f);
        else if (page.PositionY() >= 0.0f)
            Advance(page);
    }
    for (Zorvel::Sprite* page : pages)
        if (page->PositionY() <= ButtonLiveY)
            return;
    ShowSprites({"ReturnToMain"}, true);
    HandleReturn();
}

void CreditsLevel::HandleReturn()
{
    if (!HandleButton("ReturnToMain", {-170, 172, -10, 10}, 2))
        return;
    leaving = true;
    CreditsSound() = PlaySelectionSound();
}
