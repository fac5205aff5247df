#pragma once
#include "Core_ObjectPtr.h"
#include "Nocterra_GameClass.h"
#include "Zorvel_Level.h"

#include <cstdint>

/// The tutorial: an index of sections (layout, card types, a walkthrough)
/// whose pages are paged through with arrows. It carries no level script: its
/// compiled update drives the objects the level-factory script named.
class TutorialLevel : public GameClass<TutorialLevel, Zorvel::Level, 22> {
public:
    /// An empty level (also the registry's factory).
    TutorialLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit TutorialLevel(lua_State* L) : GameClass(L) {}

    /// Back on the index, on page 0, not leaving.
    void OnStart() override;
    /// Back on the index, on page 0, not leaving.
    void OnEnd() override;
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;
    /// Reads the level as Zorvel::Level does (nothing of the screen's own is
    /// saved), then takes up the section and page its pictures show: the
    /// section whose page sprite is visible, on the page that sprite shows
    /// (kept within the section's pages); the index when none is visible.
    /// Not leaving.
    void Load(Core::File* file) override;

    static constexpr const char* ScriptClassName = "TutorialLevel";

    /// The section shown: -1 the index, 0 the layout, 1 the card types,
    /// 2 the walkthrough. Shared by every tutorial and kept between them.
    static int32_t section;
    /// The page of the section shown.
    static int32_t page;
    /// "BackToMain" was chosen: the menu follows once the sound has played.
    static bool leaving;
    /// The selection sound of the last section chosen; null before the first.
    static Core::ObjectPtr& TutorialSound();

private:
    // The index: the section buttons.
    void UpdateIndex();
    // The layout section: only "BackToMenu".
    void UpdateLayout();
    // The card types (1) or the walkthrough (2): arrows, pages and
    // "BackToMenu".
    void UpdatePagedSection();
};
