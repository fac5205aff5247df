/*
 * Runs the match: the turn machine built by both constructors drives play from Update, while
 * hands, piles, deck and board are raw pointer arrays with counts. Since those arrays take no
 * references, HoldLinkedObjects holds every hand sprite, effect and linked tile each frame, and
 * cards_ holds the cards after a reshuffle. DrawCard, GiveCard and PlayCard move a card between
 * deck, hands, piles and new board tiles, keeping each hand's card, sprite and count in step.
 * Reshuffle passes the hands and piles through RebuildDeck and writes back the trimmed piles and
 * the new deck.
 */
#include "Nocterra_LevelPlay.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_Deck.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_TransitionSprite.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_ParticleSystem.h"
#include "Zorvel_SpriteAnimation.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <set>
#include <string>

namespace {

Core::Object* NewLevelPlay()
{
    return CORE_NEW LevelPlay();
}

const Core::ClassRegistration registration("LevelPlay", &NewLevelPlay);

// The image name of a symbol tile kind (10-22); Wind's tiles are the "air"
// images.
const char* const SymbolTileNames[] = {
    "fire", "water", "air", "earth", "mask", "crown", "ring", "sword", "shield", "horn", "drum", "mirror", "coin",
};

// Each character goes through unsigned char because std::tolower is undefined for negative values
// other than EOF.
std::string LowerCase(const char* text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The discard-pile object of a category.
const char* PileObjectName(int32_t category)
{
    // Every other category, the three symbol categories and unknown values alike, maps to the
    // symbol pile.
    if (category == ArchetypeCategory)
        return "DiscardArchetype";
    if (category == SpiritCategory)
        return "DiscardSpirit";
    return "DiscardSymbol";
}

// A card sprite in a hand: face and back, one frame each.
CardSprite* NewHandSprite(const Card& card)
{
    // Animation 0 is the face and 1 the back; a kind named X gives "XCard.png", and index 0 is
    // chosen so the card is drawn face up.
    const Core::String face = Core::String(CardKindName(card.kind)) + "Card.png";
    Zorvel::Sprite::AnimationList animations = {OneFrameAnimation(face), OneFrameAnimation("CardBack.png")};
    CardSprite* sprite = CORE_NEW CardSprite(animations);
    sprite->ChangeCurrentAnimationIndex(0, false);
    sprite->kind = card.kind;
    sprite->category = card.category;
    return sprite;
}

// Removes entry index of a hand array: the entries above move down and
// the last entry becomes null.
template <class T>
void TakeOut(T** entries, int32_t index)
{
    // Removing index 1 from [a, b, c, d] gives [a, c, d, null]; the hand's count is left for the
    // caller to lower.
    for (int32_t i = index; i + 1 < HandCapacity; ++i)
        entries[i] = entries[i + 1];
    entries[HandCapacity - 1] = nullptr;
}

// Takes a list of cards into the deck rebuild's form.
CardList ToCardList(Card* const* cards, int32_t count)
{
    // Each raw Card pointer is wrapped in a Core::ObjectPtr, so the list holds a reference to
    // every card while the deck is rebuilt.
    CardList list;
    for (int32_t i = 0; i < count; ++i)
        list.emplace_back(cards[i]);
    return list;
}

// Writes a rebuilt pile back: its cards from entry 0, the rest null.
void FromCardList(const CardList& list, Card* (&pile)[DeckSize], int32_t& count)
{
    // The whole pile is nulled first because the rebuilt list can be shorter than before (piles
    // keep at most KeptPileCards), and stale entries past the new count must not remain.
    std::fill(std::begin(pile), std::end(pile), nullptr);
    count = static_cast<int32_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        pile[i] = list[i].GetAs<Card>();
}

} // namespace

// ---- The level -------------------------------------------------------------------

const char* const LevelPlay::ScriptClassName = "LevelPlay";
// Filled at static initialisation with the level's methods less LeftOutLevelMethods; the entries
// after them are end entries.
Script::MethodEntry<LevelPlay> LevelPlay::ScriptMethods[22];

namespace {

const bool tableFilled =
    (FillGameScriptTable(LevelPlay::ScriptMethods, Zorvel::Level::ScriptMethods, LeftOutLevelMethods), true);

} // namespace

// The Lua arguments of the script constructor are ignored; both constructors build the same turn
// machine around this level.
LevelPlay::LevelPlay() : turnMachine(BuildPlayer1TurnMachine(this)) {}

LevelPlay::LevelPlay(lua_State*) : turnMachine(BuildPlayer1TurnMachine(this)) {}

LevelPlay::~LevelPlay() = default;

int LevelPlay::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* LevelPlay::GetClassName() const
{
    return ScriptClassName;
}

int LevelPlay::GetSize() const
{
    return static_cast<int>(sizeof(LevelPlay));
}

// Every played flag starts true, so IsCategoryPlayable answers false for each category until the
// flags are cleared; the final HoldLinkedObjects then releases the references held for the objects
// just forgotten.
void LevelPlay::OnStart()
{
    hypnosHandCount = epialesHandCount = deckPosition = 0;
    archetypePileCount = symbolPileCount = spiritPileCount = 0;
    actionCode = SelectCard;
    markerEffect = nullptr;
    currentPlayer = -1;
    extraTurn = false;
    spiritPlayed = symbolPlayed = archetypePlayed = true;
    playedCardSprite = nullptr;
    playedCard = nullptr;
    newTile = nullptr;
    std::fill(std::begin(hypnosHand), std::end(hypnosHand), nullptr);
    std::fill(std::begin(epialesHand), std::end(epialesHand), nullptr);
    std::fill(std::begin(hypnosHandSprites), std::end(hypnosHandSprites), nullptr);
    std::fill(std::begin(epialesHandSprites), std::end(epialesHandSprites), nullptr);
    std::fill(std::begin(archetypePile), std::end(archetypePile), nullptr);
    std::fill(std::begin(symbolPile), std::end(symbolPile), nullptr);
    std::fill(std::begin(spiritPile), std::end(spiritPile), nullptr);
    std::fill(std::begin(deck), std::end(deck), nullptr);
    std::fill(std::begin(board), std::end(board), nullptr);
    std::fill(std::begin(neighbourTiles), std::end(neighbourTiles), nullptr);
    cards_.clear();
    shownArchetypeDiscard = shownSymbolDiscard = shownSpiritDiscard = nullptr;
    turnBanner = turnVeil = nullptr;
    ResetSpiritEffects();
    HoldLinkedObjects();
}

// Holding after the machine's step means objects created or linked during the step are referenced
// before the next frame.
void LevelPlay::Update(float dt)
{
    if (TurnMachine* machine = turnMachine.GetAs<TurnMachine>())
        machine->Update(this, dt);
    HoldLinkedObjects();
}

// Gathers the tiles reachable from RuleTiles through protection, attachment and equipment links;
// the seen set adds each tile once, so a pair that protect each other ends the walk.
std::vector<BoardTile*> LevelPlay::LinkedTiles() const
{
    std::vector<BoardTile*> tiles = RuleTiles();
    std::set<const BoardTile*> seen(tiles.begin(), tiles.end());
    const auto add = [&](BoardTile* tile) {
        if (tile != nullptr && seen.insert(tile).second)
            tiles.push_back(tile);
    };
    // Indexed rather than iterated because push_back during the loop grows the vector; with
    // RuleTiles [A] and A protecting B, B is appended and visited, and its protectedBy A is
    // skipped as seen.
    for (size_t i = 0; i < tiles.size(); ++i) {
        const BoardTile& tile = *tiles[i];
        add(tile.protecting);
        add(tile.protectedBy);
        add(tile.attachedTo);
        for (BoardTile* slot : tile.equipSlots)
            add(slot);
    }
    return tiles;
}

void LevelPlay::HoldLinkedObjects()
{
    // The new references are taken before the old ones go, so that nothing
    // still linked is deleted in between.
    std::vector<Core::ObjectPtr>& held = nextLinkedObjects_;
    const auto hold = [&](Core::Object* object) {
        if (object != nullptr)
            held.emplace_back(object);
    };
    for (CardSprite* sprite : hypnosHandSprites)
        hold(sprite);
    for (CardSprite* sprite : epialesHandSprites)
        hold(sprite);
    for (Core::Object* object : std::initializer_list<Core::Object*>{
             playedCardSprite, previewSprite, markerEffect, shownArchetypeDiscard, shownSymbolDiscard,
             shownSpiritDiscard, turnBanner, turnVeil, bullEffect, ravenEffect, chameleonEffect})
        hold(object);
    for (Zorvel::ParticleSystem* effect : horseEffects)
        hold(effect);
    for (BoardTile* tile : LinkedTiles()) {
        hold(tile);
        hold(tile->protectionArrow);
        hold(tile->equipHinge);
    }
    // After the swap, held holds the previous frame's references; clearing it releases them only
    // now, and keeps its capacity for the next call.
    linkedObjects_.swap(held);
    held.clear();
}

// ---- Hands ----------------------------------------------------------------------

LevelPlay::HandView LevelPlay::Hand(int32_t side)
{
    if (side == HypnosSide)
        return {hypnosHand, hypnosHandSprites, &hypnosHandCount};
    return {epialesHand, epialesHandSprites, &epialesHandCount};
}

// Hypnos's row runs right from x = -618 at y = -337 and Epiales's runs left from x = 510 at y =
// 192, 54 apart; index 2 gives (-510, -337) and (402, 192).
Math::Point2D LevelPlay::HandSlotPosition(int32_t side, int32_t index)
{
    if (side == HypnosSide)
        return Math::Point2D(static_cast<float>(-618 + 54 * index), -337.0f);
    return Math::Point2D(static_cast<float>(510 - 54 * index), 192.0f);
}

void LevelPlay::LayOutHand(int32_t side, bool fullLayout)
{
    const HandView hand = Hand(side);
    for (int32_t i = 0; i < *hand.count; ++i) {
        CardSprite* sprite = hand.sprites[i];
        if (sprite == nullptr)
            continue;
        // Each card's depth is 0.1 above the previous one, so with five cards the depths run 1.0
        // to 1.4.
        sprite->ChangeZOrder(1.0f + static_cast<float>(i) / 10.0f);
        sprite->MoveTo(HandSlotPosition(side, i));
        // A full layout also resets scale and centre, which a card moved between hands needs.
        if (fullLayout) {
            sprite->ChangeScale(0.5f, 0.5f);
            sprite->ChangeCenter(HandSlotCentre(*sprite));
        }
    }
}

// The centre is minus half the scaled frame of animation 0, so the scale must be set first: a 108
// by 144 frame at scale 0.5 gives (-27, -36).
Math::Point2D LevelPlay::HandSlotCentre(const CardSprite& sprite)
{
    return Math::Point2D(-(sprite.ScaleX() * static_cast<float>(sprite.AnimationFrameWidth(0))) / 2.0f,
                         -(sprite.ScaleY() * static_cast<float>(sprite.AnimationFrameHeight(0))) / 2.0f);
}

void LevelPlay::DrawCard(int32_t side)
{
    // After Reshuffle, deckPosition equals the cards held in hands and piles, so if every card is
    // held it is still DeckSize and nothing is drawn.
    if (deckPosition >= DeckSize)
        Reshuffle();
    const HandView hand = Hand(side);
    if (*hand.count < HandCapacity && deckPosition >= 0 && deckPosition < DeckSize && deck[deckPosition] != nullptr) {
        Card* card = deck[deckPosition];
        const int32_t index = *hand.count;
        hand.cards[index] = card;
        CardSprite* sprite = NewHandSprite(*card);
        hand.sprites[index] = sprite;
        sprite->ChangeScale(0.5f, 0.5f);
        sprite->ChangeCenter(HandSlotCentre(*sprite));
        if (Zorvel::Layer* layer = MatchLayer())
            layer->InsertGameObject(sprite, false, nullptr);
        // The deck entry is nulled before the position advances, so a drawn card is in only one
        // place.
        deck[deckPosition] = nullptr;
        ++*hand.count;
        ++deckPosition;
    }
    LayOutHand(side, false);
}

void LevelPlay::DrawCardHypnos()
{
    DrawCard(HypnosSide);
}

void LevelPlay::DrawCardEpiales()
{
    DrawCard(EpialesSide);
}

void LevelPlay::GiveCard(int32_t fromSide, int32_t index)
{
    const HandView from = Hand(fromSide);
    // The other side is 1 - fromSide, with sides 0 and 1, as the two-entry hand array indexed by
    // them in Reshuffle requires.
    const HandView to = Hand(1 - fromSide);
    // An index outside the giver's hand or a full receiving hand leaves both hands unchanged.
    if (index < 0 || index >= *from.count || *to.count >= HandCapacity)
        return;
    Card* card = from.cards[index];
    CardSprite* sprite = from.sprites[index];
    TakeOut(from.cards, index);
    TakeOut(from.sprites, index);
    --*from.count;
    to.cards[*to.count] = card;
    to.sprites[*to.count] = sprite;
    ++*to.count;
    // The card is turned face up (animation 0) in its new hand.
    if (sprite != nullptr)
        sprite->ChangeCurrentAnimationIndex(0, false);
    LayOutHand(fromSide, true);
    LayOutHand(1 - fromSide, true);
}

void LevelPlay::GiveCardToEpiales(int32_t index)
{
    GiveCard(HypnosSide, index);
}

void LevelPlay::GiveCardToHypnos(int32_t index)
{
    GiveCard(EpialesSide, index);
}

// The three symbol categories share one flag, so only one symbol of any kind can be played until
// it is cleared.
bool LevelPlay::IsCategoryPlayable(int32_t category) const
{
    switch (category) {
    case ArchetypeCategory: return !archetypePlayed;
    case ActionSymbolCategory:
    case EquipmentSymbolCategory:
    case ElementCategory: return !symbolPlayed;
    case SpiritCategory: return !spiritPlayed;
    default: return false;
    }
}

void LevelPlay::PlayCard(int32_t side, int32_t index)
{
    const HandView hand = Hand(side);
    if (index < 0 || index >= *hand.count)
        return;
    Card* card = hand.cards[index];
    CardSprite* sprite = hand.sprites[index];
    // A sprite whose red modulation is 0.9 or less is refused, as is a card whose category has
    // been played already.
    if (card == nullptr || sprite == nullptr || !IsCategoryPlayable(card->GetCategory()) ||
        !(sprite->ModulationR() > 0.9f))
        return;
    // The Horse is neither put on a discard pile nor added to spiritPile, yet it still leaves the
    // hand and becomes playedCard.
    const bool horse = card->kind == KindHorse;
    if (!horse) {
        sprite->ChangeZOrder(1.0f);
        sprite->ChangeCenter(Math::Point2D(0.0f, 0.0f));
        PutOnDiscardPile(sprite, PileObjectName(sprite->category));
        // Shown whole while its tile is placed: the archetype pile lies so
        // close to the board that the card would cover its right column.
        if (card->GetCategory() == ArchetypeCategory)
            KeepClearOfBoard(*sprite);
    }
    playedCard = card;
    playedCardSprite = sprite;
    // TakeOut ignores the count, so lowering it first does not change which entries move.
    --*hand.count;
    TakeOut(hand.cards, index);
    TakeOut(hand.sprites, index);
    switch (card->GetCategory()) {
    case ArchetypeCategory:
        archetypePile[archetypePileCount++] = card;
        CreateArchetypeTile(side, card->kind);
        actionCode = PlaceArchetype;
        break;
    case SpiritCategory:
        if (!horse)
            spiritPile[spiritPileCount++] = card;
        playedSpiritKind = card->kind;
        actionCode = SpiritPlayed;
        break;
    default:
        symbolPile[symbolPileCount++] = card;
        CreateSymbolTile(side, card->kind);
        actionCode = PlaceSymbol;
        break;
    }
}

void LevelPlay::PlayCardHypnos(int32_t index)
{
    PlayCard(HypnosSide, index);
}

void LevelPlay::PlayCardEpiales(int32_t index)
{
    PlayCard(EpialesSide, index);
}

// The board's right edge is that of its drawn frame ("Board"), else that of
// its cells; the card keeps a small gap beyond it.
void LevelPlay::KeepClearOfBoard(CardSprite& card) const
{
    constexpr float Gap = 6.0f;
    const Zorvel::Game* game = Zorvel::Game::Instance();
    const int32_t halfWidth = game != nullptr ? game->ResolutionWidth() / 2 : 0;
    // Without a "Board" sprite, the pixel edge of the cells is turned into a position from the
    // screen centre by subtracting half the resolution width (0 without a game).
    float boardRight = static_cast<float>(BoardLeftPixel + BoardSide * BoardCellPixels - halfWidth);
    if (Zorvel::Sprite* board = FindSpriteByName("Board"))
        boardRight = board->PositionX() + static_cast<float>(board->AnimationFrameWidth(0)) * board->ScaleX() / 2.0f;
    const float cardHalfWidth = static_cast<float>(card.AnimationFrameWidth(0)) * card.ScaleX() / 2.0f;
    const float left = boardRight + Gap;
    if (card.PositionX() - cardHalfWidth < left)
        card.MoveToX(left + cardHalfWidth);
}

// Returns the field that records the card shown on the named pile, so callers can replace it; an
// unknown name gives null.
CardSprite** LevelPlay::ShownDiscard(const Core::String& pileName)
{
    if (pileName == "DiscardArchetype")
        return &shownArchetypeDiscard;
    if (pileName == "DiscardSpirit")
        return &shownSpiritDiscard;
    if (pileName == "DiscardSymbol")
        return &shownSymbolDiscard;
    return nullptr;
}

void LevelPlay::PutOnDiscardPile(CardSprite* sprite, const Core::String& pileName)
{
    Zorvel::Sprite* pile = FindSpriteByName(pileName);
    CardSprite** shown = ShownDiscard(pileName);
    if (pile == nullptr || sprite == nullptr || shown == nullptr)
        return;
    // The card shown before is removed from display unless it is the same sprite; the new one
    // stays held through its shown-discard field.
    if (*shown != nullptr && *shown != sprite)
        RemoveDisplayObject(*shown);
    sprite->MoveTo(pile->Position());
    *shown = sprite;
}

// ---- Tiles -----------------------------------------------------------------------

void LevelPlay::PlaceNewTile(const Core::String& lightImage, const Core::String& darkImage, int32_t side,
                             int32_t category, int32_t kind)
{
    // Animation 0 is the light image and 1 the dark one; newTile records the tile for the
    // placement step that follows the play.
    Zorvel::Sprite::AnimationList animations = {OneFrameAnimation(lightImage), OneFrameAnimation(darkImage)};
    BoardTile* tile = CORE_NEW BoardTile(animations);
    tile->SetSide(side);
    tile->category = category;
    tile->kind = kind;
    newTile = tile;
    if (Zorvel::Layer* layer = MatchLayer())
        layer->InsertGameObject(tile, false, nullptr);
}

void LevelPlay::CreateArchetypeTile(int32_t side, int32_t kind)
{
    // A kind named "Xy" gives "tile-xyLight.png" and "tile-xyDark.png".
    const std::string name = "tile-" + LowerCase(CardKindName(kind));
    PlaceNewTile(Core::String(std::string_view(name + "Light.png")), Core::String(std::string_view(name + "Dark.png")),
                 side, ArchetypeCategory, kind);
}

void LevelPlay::CreateSymbolTile(int32_t side, int32_t kind)
{
    // Symbol kinds index SymbolTileNames from KindFire, so KindFire + 2 gives "airTileLight.png"
    // and "airTileDark.png".
    const std::string name = kind >= KindFire && kind <= KindCoin ? SymbolTileNames[kind - KindFire] : "";
    PlaceNewTile(Core::String(std::string_view(name + "TileLight.png")),
                 Core::String(std::string_view(name + "TileDark.png")), side, CardKindCategory(kind), kind);
}

// ---- Deck and messages -------------------------------------------------------

void LevelPlay::Reshuffle()
{
    // Example: hands of 5 and 3 and piles of 6, 2 and 1 become piles of 4, 2 and 1, so
    // deckPosition is 15 and entries 15 and up get new cards.
    MatchCards cards;
    cards.hands[HypnosSide] = ToCardList(hypnosHand, hypnosHandCount);
    cards.hands[EpialesSide] = ToCardList(epialesHand, epialesHandCount);
    cards.piles[0] = ToCardList(archetypePile, archetypePileCount);
    cards.piles[1] = ToCardList(symbolPile, symbolPileCount);
    cards.piles[2] = ToCardList(spiritPile, spiritPileCount);
    RebuildDeck(cards);
    FromCardList(cards.piles[0], archetypePile, archetypePileCount);
    FromCardList(cards.piles[1], symbolPile, symbolPileCount);
    FromCardList(cards.piles[2], spiritPile, spiritPileCount);
    deckPosition = static_cast<int32_t>(cards.deckPosition);
    // Entries below the new deckPosition are left as they were in the raw deck.
    for (int32_t entry = deckPosition; entry < DeckSize; ++entry)
        deck[entry] = cards.deck[static_cast<size_t>(entry)].GetAs<Card>();

    // The level holds every card still in play; the dropped pile cards go.
    std::vector<Core::ObjectPtr> held;
    for (const CardList& list : {cards.hands[0], cards.hands[1], cards.piles[0], cards.piles[1], cards.piles[2]})
        held.insert(held.end(), list.begin(), list.end());
    for (Card* card : deck)
        if (card != nullptr)
            held.emplace_back(card);
    if (playedCard != nullptr)
        held.emplace_back(playedCard);
    // cards_ must take the new cards before the local MatchCards goes, since its deck holds their
    // only references; the swap then releases the dropped pile cards when held goes out of scope.
    cards_.swap(held);
}

void LevelPlay::ShowMessage(const Core::String& text, int32_t lines)
{
    ShowLogMessage(text, lines);
}

void LevelPlay::CountBoardCells(int32_t& hypnosCells, int32_t& epialesCells) const
{
    hypnosCells = epialesCells = 0;
    for (const BoardTile* tile : board) {
        if (tile == nullptr)
            continue;
        // Any side other than Hypnos counts as Epiales.
        if (tile->side == HypnosSide)
            ++hypnosCells;
        else
            ++epialesCells;
    }
}

// ---- Hover preview -----------------------------------------------------------

void LevelPlay::UpdateHoverPreview()
{
    const MousePoint mouse = ReadMouse();
    int32_t c = 0;
    int32_t r = 0;
    // The cell is found from the mouse's pixel position, while the preview below follows its level
    // position.
    const BoardTile* tile = BoardCellAtPixel(mouse.x, mouse.y, c, r) ? board[BoardIndex(c, r)] : nullptr;
    if (tile != nullptr) {
        // The preview is rebuilt only when the hovered kind changes, so moving between tiles of
        // one kind keeps the same sprite.
        if (previewSprite == nullptr || previewSprite->kind != tile->kind)
            ShowPreviewOf(*tile);
    } else {
        RemovePreview();
    }
    if (previewSprite != nullptr)
        previewSprite->MoveTo(Math::Point2D(mouse.levelX, mouse.levelY));
}

void LevelPlay::ShowPreviewOf(const BoardTile& tile)
{
    RemovePreview();
    Zorvel::Sprite::AnimationList animations = {OneFrameAnimation(Core::String(CardKindName(tile.kind)) + "Card.png")};
    CardSprite* preview = CORE_NEW CardSprite(animations);
    // 3.1 is above the depths of the hand cards (1.0 and up) and of the Horse's cloud (2.5).
    preview->ChangeZOrder(3.1f);
    // Only x is centred, by minus half the scaled frame width; the vertical centre is left as
    // created.
    preview->ChangeCenterX(-(static_cast<float>(preview->AnimationFrameWidth(0)) * preview->ScaleX()) / 2.0f);
    preview->category = tile.category;
    preview->kind = tile.kind;
    previewSprite = preview;
    if (Zorvel::Layer* layer = MatchLayer())
        layer->InsertGameObject(preview, false, nullptr);
}

void LevelPlay::RemovePreview()
{
    RemoveDisplayObject(previewSprite);
    // Once null, the preview is no longer held by the next HoldLinkedObjects.
    previewSprite = nullptr;
}
