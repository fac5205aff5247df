// The match in a saved game: after the level and the turn machine, every
// field of the match, the kinds of its cards, the rule state of its tiles
// and the markers of a spirit effect under way, so that a loaded game plays
// on where it was saved. The display objects are references to the objects
// the level's layers saved; a reference the match reads must name an object
// of its class that one of the level's layers holds for good, no object may
// be named in two places (a card in two slots, a preview that is a hand
// card, a tile linked to itself, a symbol in two archetypes' slots), and the
// match must be one the game can be in, or the whole saved game is refused:
// the board's links agree with each other (a cell names the tile lying on
// it, an attached symbol is in its archetype's slots, a protection is
// mirrored between an archetype and one of the kind it protects), every tile
// and card sprite keeps the rules of its kind, every card sprite the layers
// hold has its place and shows that place's card (a pile its top card, the
// played card's sprite that card, on its pile), the turn machine runs in one
// of its states with an action code that state holds, and the tile being
// placed and its candidates are those of that code. All of it is
// checked together, whatever the layout version, once the whole match has
// read and before the match takes any of it.
#include "Nocterra_LevelPlay.h"

#include "Core_File.h"
#include "Nocterra_BullParticleSystem.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_ChameleonParticleSystem.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_HorseParticleSystem.h"
#include "Nocterra_MonkeyParticleSystem.h"
#include "Nocterra_RavenParticleSystem.h"
#include "Nocterra_TransitionSprite.h"
#include "Zorvel_Layer.h"
#include "Zorvel_ParticleSystem.h"

#include <algorithm>
#include <set>

namespace {

// "NMAT", then the layout version. Version 1 had no spirit effects: a
// match saved in it starts its effect over.
constexpr uint32_t MatchMagic = 0x54414D4E;
constexpr int32_t MatchVersion = 2;
constexpr int32_t VersionWithoutSpiritEffects = 1;
constexpr int32_t NoCard = -1;

// A card the lists do not hold (a Horse being played) is stored as
// NotListed - kind.
constexpr int32_t NotListed = -2;

// Marks the file as failed: the game then refuses the whole saved game.
void Refuse(Core::File& file)
{
    file.CheckCount(file.GetRemaining() + 1, 1);
}

// A display object only when it is in one of the level's layers (a
// reference to what the layers wrote); null otherwise.
Zorvel::GameObject* Attached(Zorvel::GameObject* object)
{
    return object != nullptr && object->OwningLayer() != nullptr && !object->IsDestroyRequested() ? object : nullptr;
}

void WriteAttached(Core::File& file, Zorvel::GameObject* object)
{
    file.WriteObject(Attached(object));
}

// Whether one of level's layers holds object and keeps it: it is neither
// released nor on its way out, and it has no lifetime, which none of the
// match's objects ever has.
bool IsHeldForGood(const Zorvel::Level& level, const Zorvel::GameObject& object)
{
    if (object.IsReleased() || object.IsDestroyRequested() || object.LifeTime() != 0.0f)
        return false;
    for (uint32_t i = 0; i < level.LayerCount(); ++i)
        if (level.LayerAt(i) != nullptr && object.OwningLayer() == level.LayerAt(i))
            return true;
    return false;
}

// Reads a reference that must be null or an object of class T that the
// level's layers hold for good; anything else (another class, a class the
// registry does not know, an object no layer keeps) refuses the file. An
// object the file made for this reference alone is kept in stray, which
// goes with the refused level.
template <class T>
T* ReadAttached(Core::File& file, const Zorvel::Level& level, std::vector<Core::ObjectPtr>& stray)
{
    const uint64_t before = file.GetRemaining();
    Core::Object* read = file.ReadObject();
    // A null reference is its presence byte alone.
    const bool present = before - file.GetRemaining() > 1;
    T* object = dynamic_cast<T*>(read);
    if (object != nullptr && IsHeldForGood(level, *object))
        return object;
    if (read != nullptr)
        stray.emplace_back(read);
    if (present)
        Refuse(file);
    return nullptr;
}

// Whether the objects the links name are all different ones (null links
// aside).
bool NameDifferentObjects(std::vector<const Core::Object*> links)
{
    std::erase(links, nullptr);
    std::sort(links.begin(), links.end());
    return std::adjacent_find(links.begin(), links.end()) == links.end();
}

// Each card sprite lies in one place: a hand slot, the preview or a pile.
// The played card is out of the hands and is no preview; it may be the one
// its pile shows.
bool CardSpritesInOnePlaceEach(const CardSprite* const (&hands)[2 * HandCapacity], const CardSprite* played,
                               const CardSprite* preview, const CardSprite* const (&shown)[3])
{
    std::vector<const Core::Object*> placed(std::begin(hands), std::end(hands));
    placed.push_back(preview);
    std::vector<const Core::Object*> withPlayed = placed;
    withPlayed.push_back(played);
    placed.insert(placed.end(), std::begin(shown), std::end(shown));
    return NameDifferentObjects(placed) && NameDifferentObjects(withPlayed);
}

// The rules a tile keeps by itself and with the tiles it links to: its
// category is its kind's; it shows its side, unless it is a candidate that
// blinks; a protection is mirrored by the other archetype, which is of the
// kind this one protects, and only a protected tile holds an arrow; only an
// archetype has slots, each holding an equipment symbol attached to it; and
// it carries exactly the equipment its slots hold.
bool KeepsTheRules(const BoardTile& tile, bool blinking)
{
    if (tile.category != CardKindCategory(tile.kind) || (!blinking && tile.CurrentAnimationIndex() != tile.side))
        return false;
    const BoardTile* protectedTile = tile.protecting;
    const BoardTile* protector = tile.protectedBy;
    if ((protectedTile != nullptr &&
         (protectedTile->protectedBy != &tile || protectedTile->kind != ProtectedKind(tile.kind))) ||
        (protector != nullptr && (protector->protecting != &tile || tile.kind != ProtectedKind(protector->kind))) ||
        (tile.protectionArrow != nullptr && protector == nullptr))
        return false;
    for (const BoardTile* slot : tile.equipSlots)
        if (slot != nullptr && (tile.category != ArchetypeCategory || slot->category != EquipmentSymbolCategory ||
                                slot->attachedTo != &tile))
            return false;
    const auto carries = [&tile](int32_t kind) {
        return std::any_of(std::begin(tile.equipSlots), std::end(tile.equipSlots),
                           [kind](const BoardTile* slot) { return slot != nullptr && slot->kind == kind; });
    };
    return tile.hasMask == carries(KindMask) && tile.hasCrown == carries(KindCrown) &&
           tile.hasRing == carries(KindRing) && tile.hasSword == carries(KindSword) &&
           tile.hasShield == carries(KindShield);
}

// A tile links to other tiles only.
bool LinksToOtherTiles(const BoardTile& tile)
{
    const auto isSelf = [&tile](const BoardTile* other) { return other == &tile; };
    return std::none_of(std::begin(tile.equipSlots), std::end(tile.equipSlots), isSelf) &&
           !isSelf(tile.protecting) && !isSelf(tile.protectedBy) && !isSelf(tile.attachedTo);
}

// Whether tile lies on the cell of board entry index.
bool HoldsCell(const BoardTile& tile, int32_t index)
{
    return (IsInsideBoard(tile.column, tile.row) && BoardIndex(tile.column, tile.row) == index) ||
           (IsInsideBoard(tile.secondColumn, tile.secondRow) && BoardIndex(tile.secondColumn, tile.secondRow) == index);
}

// The links of the board as a whole: every tile with a rule state once,
// each linking to other tiles only and keeping the rules; each hinge, arrow
// and attached symbol in one place, an attached symbol in the slots of its
// archetype; every cell naming a tile that lies on it, the new tile lying on
// no other tile's cell; the neighbours of the tile just laid all different.
bool BoardLinksAgree(const BoardTile* const (&board)[BoardCellCount], const BoardTile* newTile,
                     const BoardTile* const (&neighbours)[8], const std::vector<const BoardTile*>& ruled)
{
    std::vector<const Core::Object*> connectors;
    std::vector<const Core::Object*> attached;
    for (const BoardTile* tile : ruled) {
        const bool blinking = std::find(std::begin(neighbours), std::end(neighbours), tile) != std::end(neighbours);
        if (!LinksToOtherTiles(*tile) || !KeepsTheRules(*tile, blinking))
            return false;
        connectors.push_back(tile->protectionArrow);
        connectors.push_back(tile->equipHinge);
        attached.insert(attached.end(), std::begin(tile->equipSlots), std::end(tile->equipSlots));
        const BoardTile* archetype = tile->attachedTo;
        if (archetype != nullptr &&
            std::find(std::begin(archetype->equipSlots), std::end(archetype->equipSlots), tile) ==
                std::end(archetype->equipSlots))
            return false;
    }
    if (!NameDifferentObjects(std::vector<const Core::Object*>(ruled.begin(), ruled.end())) ||
        !NameDifferentObjects(connectors) || !NameDifferentObjects(attached) ||
        !NameDifferentObjects(std::vector<const Core::Object*>(std::begin(neighbours), std::end(neighbours))))
        return false;
    for (int32_t i = 0; i < BoardCellCount; ++i) {
        if (board[i] != nullptr && !HoldsCell(*board[i], i))
            return false;
        if (newTile != nullptr && board[i] != nullptr && board[i] != newTile && HoldsCell(*newTile, i))
            return false;
    }
    return true;
}

// The tile being placed while the action code stands: one of the code's
// categories, waiting to be placed off the board or just laid on it, and
// then with the tiles it may act on (a laid archetype's among the four
// along it). Under another code no tile is being placed and none waits to
// be acted on.
bool TurnStepAgrees(const BoardTile* newTile, const BoardTile* const (&board)[BoardCellCount],
                    const BoardTile* const (&neighbours)[8], int32_t actionCode)
{
    struct Step {
        int32_t code;
        bool laid;
        int32_t lowestCategory;
        int32_t highestCategory;
    };
    static constexpr Step Steps[] = {
        {PlaceArchetype, false, ArchetypeCategory, ArchetypeCategory},
        {PlaceSymbol, false, ActionSymbolCategory, ElementCategory},
        {ArchetypeLaid, true, ArchetypeCategory, ArchetypeCategory},
        {SymbolLaid, true, ActionSymbolCategory, EquipmentSymbolCategory},
        {ElementLaid, true, ElementCategory, ElementCategory},
    };
    const auto named = [&neighbours](int32_t from, int32_t to) {
        return std::any_of(neighbours + from, neighbours + to, [](const BoardTile* tile) { return tile != nullptr; });
    };
    const Step* step = std::find_if(std::begin(Steps), std::end(Steps),
                                    [actionCode](const Step& s) { return s.code == actionCode; });
    if (step == std::end(Steps))
        return newTile == nullptr && !named(0, 8);
    if (newTile == nullptr || newTile->category < step->lowestCategory || newTile->category > step->highestCategory)
        return false;
    const bool candidates = actionCode == ArchetypeLaid ? named(0, 4) && !named(4, 8) : named(0, 8);
    const bool onBoard = std::find(std::begin(board), std::end(board), newTile) != std::end(board);
    return candidates == step->laid && onBoard == step->laid;
}

// A discard pile as the card-sprite checks see it: its cards, the sprite it
// shows and whether the level has the pile's object, where a card put on
// the pile is shown.
struct PileView {
    Card* const* cards;
    int32_t count;
    const CardSprite* shown;
    bool placed;

    const Card* Top() const { return count > 0 ? cards[count - 1] : nullptr; }
};

// Whether the level has a sprite named name.
bool HasSpriteNamed(const Zorvel::Level& level, const char* name)
{
    std::vector<Zorvel::GameObject*> named;
    level.CollectGameObjectsByName(Core::String(name), named);
    return std::any_of(named.begin(), named.end(), [](const Zorvel::GameObject* object) {
        return dynamic_cast<const Zorvel::Sprite*>(object) != nullptr;
    });
}

// Whether sprite shows a card of card's kind.
bool ShowsCard(const CardSprite& sprite, const Card* card)
{
    return card != nullptr && sprite.kind == card->kind;
}

// Each card sprite shows a card of its kind's category and the card of its
// place: a hand's sprites the hand's cards, the played card's sprite the
// played card, a discard pile the card on top of it (of the pile's own
// category), and the preview the card of a tile, which is never a spirit.
bool CardSpritesShowTheirCards(const CardSprite* const (&handSprites)[2 * HandCapacity],
                               Card* const (&handCards)[2 * HandCapacity], const CardSprite* played,
                               const Card* playedCard, const CardSprite* preview, const PileView (&piles)[3])
{
    std::vector<const CardSprite*> sprites(std::begin(handSprites), std::end(handSprites));
    sprites.insert(sprites.end(), {played, preview, piles[0].shown, piles[1].shown, piles[2].shown});
    for (const CardSprite* sprite : sprites)
        if (sprite != nullptr && sprite->category != CardKindCategory(sprite->kind))
            return false;
    for (int32_t i = 0; i < 2 * HandCapacity; ++i)
        if (handSprites[i] != nullptr && !ShowsCard(*handSprites[i], handCards[i]))
            return false;
    if ((played != nullptr && !ShowsCard(*played, playedCard)) ||
        (preview != nullptr && preview->category == SpiritCategory))
        return false;
    const auto showsTop = [](const PileView& pile, int32_t low, int32_t high) {
        return pile.shown == nullptr ||
               (pile.shown->category >= low && pile.shown->category <= high && ShowsCard(*pile.shown, pile.Top()));
    };
    return showsTop(piles[0], ArchetypeCategory, ArchetypeCategory) &&
           showsTop(piles[1], ActionSymbolCategory, ElementCategory) &&
           showsTop(piles[2], SpiritCategory, SpiritCategory);
}

// Where the game shows what lies on the piles that the level has: a pile
// of archetypes or symbols that holds cards shows one (only a Horse's take
// leaves a pile of spirits that holds cards showing none), and the played
// card, while it has its sprite and lies on top of its pile, is the card
// that pile shows.
bool PilesShowWhatLiesOnThem(const PileView (&piles)[3], const CardSprite* played, const Card* playedCard)
{
    for (const PileView& pile : piles) {
        if (!pile.placed)
            continue;
        if (&pile != &piles[2] && pile.count > 0 && pile.shown == nullptr)
            return false;
        if (played != nullptr && playedCard != nullptr && pile.Top() == playedCard && pile.shown != played)
            return false;
    }
    return true;
}

// While a played card is being placed, laid or acted on, it has its sprite.
bool ACardInPlayHasItsSprite(int32_t actionCode, const CardSprite* played)
{
    static constexpr int32_t InPlay[] = {PlaceArchetype, PlaceSymbol, ArchetypeLaid, SymbolLaid, ElementLaid,
                                         SpiritPlayed};
    return played != nullptr || std::find(std::begin(InPlay), std::end(InPlay), actionCode) == std::end(InPlay);
}

// Every card sprite that the level's layers hold for good has a place in
// the match (placed names them all): none lies about with no part in it.
bool EveryCardSpriteHasAPlace(const Zorvel::Level& level, std::vector<const Core::Object*> placed)
{
    std::sort(placed.begin(), placed.end());
    std::vector<Zorvel::GameObject*> objects;
    level.CollectGameObjects(objects);
    for (const Zorvel::GameObject* object : objects) {
        const auto* sprite = dynamic_cast<const CardSprite*>(object);
        if (sprite != nullptr && IsHeldForGood(level, *sprite) &&
            !std::binary_search(placed.begin(), placed.end(), static_cast<const Core::Object*>(sprite)))
            return false;
    }
    return true;
}

int32_t ReadInRange(Core::File& file, int32_t low, int32_t high)
{
    int32_t value = 0;
    Core::File::ReadInt32(file, value);
    if (value < low || value > high) {
        Refuse(file);
        return low;
    }
    return value;
}

// A card sprite with the kind and category of its card, which the sprite's
// own saved data leaves out.
void WriteCardSprite(Core::File& file, CardSprite* sprite)
{
    CardSprite* attached = static_cast<CardSprite*>(Attached(sprite));
    file.WriteObject(attached);
    if (attached != nullptr) {
        Core::File::WriteInt32(file, attached->kind);
        Core::File::WriteInt32(file, attached->category);
    }
}

CardSprite* ReadCardSprite(Core::File& file, const Zorvel::Level& level, std::vector<Core::ObjectPtr>& stray)
{
    CardSprite* sprite = ReadAttached<CardSprite>(file, level, stray);
    if (sprite != nullptr) {
        sprite->kind = ReadInRange(file, 0, CardKindCount - 1);
        sprite->category = ReadInRange(file, ArchetypeCategory, SpiritCategory);
    }
    return sprite;
}

} // namespace

void LevelPlay::Save(Core::File* file)
{
    Zorvel::Level::Save(file);
    if (TurnMachine* machine = turnMachine.GetAs<TurnMachine>())
        machine->Save(file);
    Core::File& out = *file;
    Core::File::WriteInt32(out, MatchMagic);
    Core::File::WriteInt32(out, MatchVersion);
    for (int32_t value : {hypnosHandCount, epialesHandCount, deckPosition, archetypePileCount, symbolPileCount,
                          spiritPileCount, actionCode, playedSpiritKind, currentPlayer, backgroundFadeMode})
        Core::File::WriteInt32(out, value);
    for (bool flag : {extraTurn, spiritPlayed, symbolPlayed, archetypePlayed, endTurnRequested, turnOverPending})
        Core::File::WriteByte(out, flag);

    const std::vector<Card**> lists = CardLists();
    int32_t played = playedCard != nullptr ? NotListed - playedCard->kind : NoCard;
    int32_t position = 0;
    for (Card** list : lists) {
        for (int32_t i = 0; i < CardListSize(list); ++i, ++position) {
            Core::File::WriteInt32(out, list[i] != nullptr ? list[i]->kind : NoCard);
            if (playedCard != nullptr && list[i] == playedCard)
                played = position;
        }
    }
    Core::File::WriteInt32(out, played);

    for (CardSprite* sprite : hypnosHandSprites)
        WriteCardSprite(out, sprite);
    for (CardSprite* sprite : epialesHandSprites)
        WriteCardSprite(out, sprite);
    for (CardSprite* sprite :
         {playedCardSprite, previewSprite, shownArchetypeDiscard, shownSymbolDiscard, shownSpiritDiscard})
        WriteCardSprite(out, sprite);
    for (Zorvel::GameObject* object : std::initializer_list<Zorvel::GameObject*>{turnBanner, turnVeil, markerEffect, newTile})
        WriteAttached(out, object);
    for (BoardTile* tile : board)
        WriteAttached(out, tile);
    for (BoardTile* tile : neighbourTiles)
        WriteAttached(out, tile);

    std::vector<BoardTile*> tiles;
    for (BoardTile* tile : RuleTiles())
        if (Attached(tile) != nullptr)
            tiles.push_back(tile);
    Core::File::WriteInt32(out, static_cast<int32_t>(tiles.size()));
    for (BoardTile* tile : tiles)
        SaveTileRules(out, *tile);
    SaveSpiritEffects(out);
}

void LevelPlay::Load(Core::File* file)
{
    Zorvel::Level::Load(file);
    if (TurnMachine* machine = turnMachine.GetAs<TurnMachine>())
        machine->Load(file);
    Core::File& in = *file;
    uint32_t magic = 0;
    int32_t version = 0;
    Core::File::ReadInt32(in, magic);
    Core::File::ReadInt32(in, version);
    if (magic != MatchMagic || (version != MatchVersion && version != VersionWithoutSpiritEffects)) {
        Refuse(in);
        return;
    }
    hypnosHandCount = ReadInRange(in, 0, HandCapacity);
    epialesHandCount = ReadInRange(in, 0, HandCapacity);
    deckPosition = ReadInRange(in, 0, DeckSize);
    archetypePileCount = ReadInRange(in, 0, DeckSize);
    symbolPileCount = ReadInRange(in, 0, DeckSize);
    spiritPileCount = ReadInRange(in, 0, DeckSize);
    actionCode = ReadInRange(in, SelectCard, TurnEnding);
    playedSpiritKind = ReadInRange(in, -1, CardKindCount - 1);
    currentPlayer = ReadInRange(in, -1, EpialesSide);
    const int32_t fadeMode = ReadInRange(in, -1, 5);
    bool pendingTurnOver = false;
    for (bool* flag : {&extraTurn, &spiritPlayed, &symbolPlayed, &archetypePlayed, &endTurnRequested, &pendingTurnOver})
        Core::File::ReadByte(in, *flag);
    if (!LoadCards(in))
        return;

    std::vector<Core::ObjectPtr>& stray = strayObjects_;
    for (CardSprite*& sprite : hypnosHandSprites)
        sprite = ReadCardSprite(in, *this, stray);
    for (CardSprite*& sprite : epialesHandSprites)
        sprite = ReadCardSprite(in, *this, stray);
    playedCardSprite = ReadCardSprite(in, *this, stray);
    previewSprite = ReadCardSprite(in, *this, stray);
    CardSprite* shown[3];
    for (CardSprite*& sprite : shown)
        sprite = ReadCardSprite(in, *this, stray);
    TransitionSprite* banner = ReadAttached<TransitionSprite>(in, *this, stray);
    TransitionSprite* veil = ReadAttached<TransitionSprite>(in, *this, stray);
    markerEffect = ReadAttached<MonkeyParticleSystem>(in, *this, stray);
    newTile = ReadAttached<BoardTile>(in, *this, stray);
    for (BoardTile*& tile : board)
        tile = ReadAttached<BoardTile>(in, *this, stray);
    for (BoardTile*& tile : neighbourTiles)
        tile = ReadAttached<BoardTile>(in, *this, stray);
    const int32_t tileCount = ReadInRange(in, 0, BoardCellCount + 1 + 8);
    std::vector<const BoardTile*> ruledTiles;
    for (int32_t i = 0; i < tileCount && !in.HasReadFailed(); ++i) {
        BoardTile* tile = ReadAttached<BoardTile>(in, *this, stray);
        if (tile == nullptr) {
            Refuse(in);
            break;
        }
        LoadTileRules(in, *tile);
        ruledTiles.push_back(tile);
    }
    SpiritMarkers markers;
    if (version != VersionWithoutSpiritEffects)
        markers = ReadSpiritEffects(in);
    if (in.HasReadFailed())
        return;
    // Every link and value read, they are checked together.
    const CardSprite* hands[2 * HandCapacity];
    std::copy(std::begin(hypnosHandSprites), std::end(hypnosHandSprites), hands);
    std::copy(std::begin(epialesHandSprites), std::end(epialesHandSprites), hands + HandCapacity);
    Card* handCards[2 * HandCapacity];
    std::copy(std::begin(hypnosHand), std::end(hypnosHand), handCards);
    std::copy(std::begin(epialesHand), std::end(epialesHand), handCards + HandCapacity);
    const CardSprite* const shownSprites[3] = {shown[0], shown[1], shown[2]};
    const PileView piles[3] = {{archetypePile, archetypePileCount, shown[0], HasSpriteNamed(*this, "DiscardArchetype")},
                               {symbolPile, symbolPileCount, shown[1], HasSpriteNamed(*this, "DiscardSymbol")},
                               {spiritPile, spiritPileCount, shown[2], HasSpriteNamed(*this, "DiscardSpirit")}};
    std::vector<const Core::Object*> placedSprites(std::begin(hands), std::end(hands));
    placedSprites.insert(placedSprites.end(), {playedCardSprite, previewSprite, shown[0], shown[1], shown[2]});
    const TurnMachine* machine = turnMachine.GetAs<TurnMachine>();
    const bool linksAgree =
        CardSpritesInOnePlaceEach(hands, playedCardSprite, previewSprite, shownSprites) &&
        CardSpritesShowTheirCards(hands, handCards, playedCardSprite, playedCard, previewSprite, piles) &&
        PilesShowWhatLiesOnThem(piles, playedCardSprite, playedCard) &&
        ACardInPlayHasItsSprite(actionCode, playedCardSprite) && EveryCardSpriteHasAPlace(*this, placedSprites) &&
        NameDifferentObjects({banner, veil}) &&
        NameDifferentObjects({markerEffect, markers.bull, markers.raven, markers.chameleon, markers.horses[0],
                              markers.horses[1], markers.horses[2]}) &&
        BoardLinksAgree(board, newTile, neighbourTiles, ruledTiles) &&
        TurnStepAgrees(newTile, board, neighbourTiles, actionCode) && machine != nullptr &&
        IsTurnRunnable(*machine, actionCode, currentPlayer);
    for (int32_t i = 0; i < HandCapacity; ++i) {
        const bool used = i < hypnosHandCount;
        if (used != (hypnosHandSprites[i] != nullptr) || (i < epialesHandCount) != (epialesHandSprites[i] != nullptr))
            Refuse(in);
    }
    if (!linksAgree)
        Refuse(in);
    if (in.HasReadFailed())
        return;
    // The match-wide state changes only for a whole match.
    if (version == VersionWithoutSpiritEffects) {
        ResetSpiritEffects();
        DropSpiritMarkers();
    } else {
        ApplySpiritEffects(markers);
    }
    shownArchetypeDiscard = shown[0];
    shownSymbolDiscard = shown[1];
    shownSpiritDiscard = shown[2];
    turnBanner = banner;
    turnVeil = veil;
    turnOverPending = pendingTurnOver;
    backgroundFadeMode = fadeMode;
    HoldLinkedObjects();
}

void LevelPlay::SaveSpiritEffects(Core::File& out)
{
    auto* bull = static_cast<BullParticleSystem*>(Attached(bullEffect));
    WriteAttached(out, bull);
    if (bull != nullptr)
        Core::File::WriteInt32(out, bull->GetDirection());
    WriteAttached(out, ravenEffect);
    WriteAttached(out, chameleonEffect);
    for (Zorvel::ParticleSystem* effect : horseEffects)
        WriteAttached(out, effect);
}

LevelPlay::SpiritMarkers LevelPlay::ReadSpiritEffects(Core::File& in)
{
    std::vector<Core::ObjectPtr>& stray = strayObjects_;
    SpiritMarkers markers;
    markers.bull = ReadAttached<BullParticleSystem>(in, *this, stray);
    markers.bullDirection = markers.bull != nullptr ? ReadInRange(in, 0, 1) : 0;
    markers.raven = ReadAttached<RavenParticleSystem>(in, *this, stray);
    markers.chameleon = ReadAttached<ChameleonParticleSystem>(in, *this, stray);
    for (HorseParticleSystem*& horse : markers.horses)
        horse = ReadAttached<HorseParticleSystem>(in, *this, stray);
    return markers;
}

void LevelPlay::ApplySpiritEffects(const SpiritMarkers& markers)
{
    if (markers.bull != nullptr)
        markers.bull->SetDirection(markers.bullDirection);
    bullEffect = markers.bull;
    ravenEffect = markers.raven;
    chameleonEffect = markers.chameleon;
    std::copy(std::begin(markers.horses), std::end(markers.horses), std::begin(horseEffects));
}

void LevelPlay::DropSpiritMarkers()
{
    std::vector<Zorvel::GameObject*> objects;
    for (uint32_t i = 0; i < LayerCount(); ++i) {
        Zorvel::Layer* layer = LayerAt(i);
        if (layer == nullptr)
            continue;
        layer->CollectGameObjects(objects);
        for (Zorvel::GameObject* object : objects) {
            const bool marker = dynamic_cast<BullParticleSystem*>(object) != nullptr ||
                                dynamic_cast<RavenParticleSystem*>(object) != nullptr ||
                                dynamic_cast<ChameleonParticleSystem*>(object) != nullptr ||
                                dynamic_cast<HorseParticleSystem*>(object) != nullptr;
            if (marker) {
                layer->EraseGameObject(object);
                object->RequestDestroy();
            }
        }
    }
}

std::vector<Card**> LevelPlay::CardLists()
{
    return {hypnosHand, epialesHand, archetypePile, symbolPile, spiritPile, deck};
}

int32_t LevelPlay::CardListSize(Card* const* list) const
{
    return list == hypnosHand || list == epialesHand ? HandCapacity : DeckSize;
}

bool LevelPlay::LoadCards(Core::File& in)
{
    cards_.clear();
    const std::vector<Card**> lists = CardLists();
    const int32_t counts[] = {hypnosHandCount, epialesHandCount, archetypePileCount, symbolPileCount, spiritPileCount,
                              DeckSize};
    // A match saved after its start and before its first deal holds no
    // card at all: that deal fills its deck.
    const bool undealt = deckPosition == 0 && std::all_of(std::begin(counts), std::end(counts) - 1,
                                                          [](int32_t count) { return count == 0; });
    bool emptyDeck = false;
    std::vector<Card*> flat;
    for (size_t l = 0; l < lists.size(); ++l) {
        Card** list = lists[l];
        const bool isDeck = l + 1 == lists.size();
        for (int32_t i = 0; i < CardListSize(list); ++i) {
            const int32_t kind = ReadInRange(in, NoCard, CardKindCount - 1);
            if (isDeck && i == 0)
                emptyDeck = undealt && kind == NoCard;
            // Hands and piles are packed from entry 0; the deck is drawn
            // from deckPosition on, or is empty as a whole.
            const bool used = isDeck ? !emptyDeck && i >= deckPosition : i < counts[l];
            if ((kind != NoCard) != used)
                Refuse(in);
            list[i] = kind != NoCard && used ? NewMatchCard(kind) : nullptr;
            flat.push_back(list[i]);
        }
    }
    const int32_t played = ReadInRange(in, NotListed - (CardKindCount - 1), static_cast<int32_t>(flat.size()) - 1);
    if (played >= 0)
        playedCard = flat[static_cast<size_t>(played)];
    else if (played <= NotListed)
        playedCard = NewMatchCard(NotListed - played);
    else
        playedCard = nullptr;
    // A played card the lists hold lies on the pile of its category.
    if (played >= 0) {
        const int32_t category = playedCard != nullptr ? playedCard->GetCategory() : -1;
        Card* const* pile = category == ArchetypeCategory ? archetypePile
                            : category == SpiritCategory  ? spiritPile
                                                          : symbolPile;
        if (playedCard == nullptr || std::find(pile, pile + DeckSize, playedCard) == pile + DeckSize)
            Refuse(in);
    }
    return !in.HasReadFailed();
}

Card* LevelPlay::NewMatchCard(int32_t kind)
{
    Card* card = CORE_NEW Card(kind);
    cards_.emplace_back(card);
    return card;
}

std::vector<BoardTile*> LevelPlay::RuleTiles() const
{
    std::set<BoardTile*> seen;
    std::vector<BoardTile*> tiles;
    auto add = [&](BoardTile* tile) {
        if (tile != nullptr && seen.insert(tile).second)
            tiles.push_back(tile);
    };
    for (BoardTile* tile : board)
        add(tile);
    add(newTile);
    for (BoardTile* tile : neighbourTiles)
        add(tile);
    // The attached symbols of the tile being placed are not on the board yet.
    for (size_t i = 0; i < tiles.size(); ++i)
        for (BoardTile* attached : tiles[i]->equipSlots)
            add(attached);
    return tiles;
}

void LevelPlay::SaveTileRules(Core::File& out, BoardTile& tile)
{
    WriteAttached(out, &tile);
    for (int32_t value : {tile.side, tile.category, tile.orientation, tile.column, tile.row, tile.secondColumn,
                          tile.secondRow, tile.kind})
        Core::File::WriteInt32(out, value);
    for (bool flag : {tile.hasShield, tile.hasSword, tile.hasRing, tile.hasMask, tile.hasCrown, tile.threatened})
        Core::File::WriteByte(out, flag);
    WriteAttached(out, tile.protecting);
    WriteAttached(out, tile.protectedBy);
    for (BoardTile* slot : tile.equipSlots)
        WriteAttached(out, slot);
    WriteAttached(out, tile.attachedTo);
    WriteAttached(out, tile.protectionArrow);
    WriteAttached(out, tile.equipHinge);
}

void LevelPlay::LoadTileRules(Core::File& in, BoardTile& tile)
{
    tile.side = ReadInRange(in, HypnosSide, EpialesSide);
    tile.category = ReadInRange(in, ArchetypeCategory, ElementCategory);
    tile.orientation = ReadInRange(in, 0, 3);
    tile.column = ReadInRange(in, -1, BoardSide - 1);
    tile.row = ReadInRange(in, -1, BoardSide - 1);
    tile.secondColumn = ReadInRange(in, -1, BoardSide - 1);
    tile.secondRow = ReadInRange(in, -1, BoardSide - 1);
    tile.kind = ReadInRange(in, KindMother, KindCoin);
    for (bool* flag : {&tile.hasShield, &tile.hasSword, &tile.hasRing, &tile.hasMask, &tile.hasCrown, &tile.threatened})
        Core::File::ReadByte(in, *flag);
    tile.protecting = ReadAttached<BoardTile>(in, *this, strayObjects_);
    tile.protectedBy = ReadAttached<BoardTile>(in, *this, strayObjects_);
    for (BoardTile*& slot : tile.equipSlots)
        slot = ReadAttached<BoardTile>(in, *this, strayObjects_);
    tile.attachedTo = ReadAttached<BoardTile>(in, *this, strayObjects_);
    tile.protectionArrow = ReadAttached<ConnectorSprite>(in, *this, strayObjects_);
    tile.equipHinge = ReadAttached<ConnectorSprite>(in, *this, strayObjects_);
}
