#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_Card.h"
#include "Nocterra_MatchScene.h"
#include "Script_MethodEntry.h"
#include "Zorvel_Level.h"
#include "Zorvel_StateMachine.h"

#include <cstdint>
#include <vector>

class BullParticleSystem;
class CardSprite;
class ChameleonParticleSystem;
class HorseParticleSystem;
class RavenParticleSystem;
class TransitionSprite;

namespace Zorvel {
class GameObject;
class Layer;
class ParticleSystem;
class SpriteAnimation;
} // namespace Zorvel

/// The values of LevelPlay::actionCode, which steer the turn machine.
enum ActionCode : int32_t {
    SelectCard = 0,
    PlaceArchetype = 1,
    PlaceSymbol = 2,
    ArchetypeLaid = 7,
    SymbolLaid = 8,
    ElementLaid = 9,
    MoveFinished = 10,
    SpiritPlayed = 11,
    TurnOver = 15,
    TurnEnding = 16,
};

/// The sides of a match.
constexpr int32_t HypnosSide = 0;
constexpr int32_t EpialesSide = 1;

/// The most cards a hand holds, and the cards a hand is refilled to.
constexpr int32_t HandCapacity = 12;
constexpr int32_t RefillHandSize = 5;

class LevelPlay;

/// The turn machine of a match.
using TurnMachine = Zorvel::StateMachine<LevelPlay>;

/// Builds the "Player1Turn" machine of a match level: ten states, initial
/// state NewGame.
Core::ObjectPtr BuildPlayer1TurnMachine(LevelPlay* owner);

/// Whether a turn machine read back from a saved match is one the match can
/// run: built as BuildPlayer1TurnMachine builds it, in one of its states with
/// nothing forced and its times those of a run, with an action code that its
/// current state holds, and no player yet exactly while the match is new.
bool IsTurnRunnable(const TurnMachine& machine, int32_t actionCode, int32_t currentPlayer);

/// The level in which a match is played: deck, hands, piles, the 6 x 6
/// board, whose turn it is and the turn machine that runs the moves. Its
/// scenery comes from the level-factory script; it finds its named objects
/// by name.
class LevelPlay : public Zorvel::Level {
public:
    /// The registry's factory (a saved game being read): builds the turn
    /// machine; no match field is set before OnStart.
    LevelPlay();

    /// The script constructor; its arguments are ignored.
    explicit LevelPlay(lua_State* L);

    /// Releases the turn machine and the match's cards.
    ~LevelPlay() override;

    int PushToScript(lua_State* L) override;
    /// The level, the turn machine's state, then the match itself.
    void Save(Core::File* file) override;
    /// Reads what Save wrote. A match whose links do not name objects of
    /// their class that the level's layers hold for good (not being
    /// removed, no lifetime), name one object in two places, or disagree
    /// with each other (a board cell naming a tile that does not lie on it,
    /// a symbol attached to an archetype whose slots lack it, a protection
    /// not mirrored, a played card off its category's pile), whose tiles or
    /// card sprites break the rules of their kinds, or whose turn machine
    /// the match cannot run (see IsTurnRunnable), does not read back whole:
    /// the file is marked failed and the Game refuses the saved game.
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    LuaScript* GetScript() override { return nullptr; }

    /// Resets the match: empty hands, piles, deck and board, no player yet.
    void OnStart() override;
    void OnEnd() override {}
    /// One step of the turn machine, after which the match holds every
    /// object it links to.
    void Update(float dt) override;

    // ---- Hands, deck, piles, tiles, messages --------------------------------
    /// Draws one card into Hypnos's hand (reshuffling first when the deck is
    /// used up), then lays out the hand.
    void DrawCardHypnos();
    /// The same for Epiales's hand.
    void DrawCardEpiales();
    /// Moves Hypnos's card index to Epiales's hand.
    void GiveCardToEpiales(int32_t index);
    /// Moves Epiales's card index to Hypnos's hand.
    void GiveCardToHypnos(int32_t index);
    /// Plays Hypnos's card index when its category may still be played this
    /// turn and it is not dimmed.
    void PlayCardHypnos(int32_t index);
    /// The same for Epiales's card index.
    void PlayCardEpiales(int32_t index);
    /// Builds newTile for an archetype card of that side and kind.
    void CreateArchetypeTile(int32_t side, int32_t kind);
    /// Builds newTile for an element or symbol card of that side and kind.
    void CreateSymbolTile(int32_t side, int32_t kind);
    /// Rebuilds the deck from the copies not in a hand or kept on a pile.
    void Reshuffle();
    /// Appends a message of `lines` text lines to the "ScrollText" log.
    void ShowMessage(const Core::String& text, int32_t lines);
    /// Shows a card sprite on the pile object of that name, in place of the
    /// sprite it showed; nothing when there is no such object.
    void PutOnDiscardPile(CardSprite* sprite, const Core::String& pileName);
    /// Every card of that side's hand gets its slot's z-order and position
    /// and, with fullLayout, scale 0.5 and the slot centre.
    void LayOutHand(int32_t side, bool fullLayout);
    /// Counts the board cells of each side (a domino counts twice).
    void CountBoardCells(int32_t& hypnosCells, int32_t& epialesCells) const;
    /// The hover preview of the board tile under the mouse (shown, rebuilt
    /// for another kind, removed off the tiles, moved to the mouse).
    void UpdateHoverPreview();
    /// Removes the preview, when there is one.
    void RemovePreview();
    /// Lays a domino whose cells are set on a legal place: sound, board,
    /// its attached tiles' rules, then its own; sets ArchetypeLaid or
    /// MoveFinished.
    void LayArchetype(BoardTile& domino);
    /// Lays a one-cell tile whose cell is set: sound, board, neighbour
    /// rules; sets SymbolLaid, ElementLaid or MoveFinished.
    void LaySymbol(BoardTile& tile);

    /// One side's hand: its cards, their sprites (same index) and its count.
    struct HandView {
        Card** cards;
        CardSprite** sprites;
        int32_t* count;
    };
    /// Hypnos's hand for side 0, Epiales's for any other side.
    HandView Hand(int32_t side);
    /// The level position of card index of a side's hand.
    static Math::Point2D HandSlotPosition(int32_t side, int32_t index);
    /// The centre of a hand card at its scale: half its frame to the left
    /// and down.
    static Math::Point2D HandSlotCentre(const CardSprite& sprite);
    /// The shown-discard field of a pile object's name; null for others.
    CardSprite** ShownDiscard(const Core::String& pileName);

    // ---- Turn machine: enter and update functions ---------------------------
    /// NewGame: the deck is built and both hands get five cards, face down.
    void EnterNewGame(float dt);
    /// The win check, the end of the played step and, once the side is done,
    /// the refill to five and the hand-over.
    void StartNewTurn(float dt);
    /// The background the board calls for, one fade frame at a time, then
    /// the hand-over or the next selection.
    void UpdateStartNewTurn(float dt);
    /// The dark veil and the banner of the side whose turn begins.
    void EnterTurnTransition(float dt);
    /// A click shows the side its cards and starts its selection.
    void UpdateTurnTransition(float dt);
    /// Dims the cards of the hand that cannot be played now.
    void EnterSelectingCard(float dt);
    /// The buttons, the board preview and the hand: a click plays a card.
    void UpdateSelectingCard(float dt);
    /// The new domino follows the mouse, turns and is laid.
    void UpdatePlacingArchetype(float dt);
    /// The new element or symbol follows the mouse, turns and is laid.
    void UpdatePlacingSymbol(float dt);
    /// Settles a laid element against its affected neighbours.
    void ResolveElements(float dt);
    /// The player chooses the tile a laid symbol acts on.
    void UpdateSelectingSymbolInteraction(float dt);
    /// The player chooses the archetype a laid archetype converts or
    /// protects.
    void UpdateSelectingArchetypeInteraction(float dt);
    /// The played spirit's effect, once per frame until it ends the move.
    void UpdateSpiritInteraction(float dt);

    // ---- Turn machine: predicates on actionCode -----------------------------
    /// Each holds when actionCode has its value.
    bool IsSymbolLaid(float dt);
    bool IsElementLaid(float dt);
    bool IsMoveFinished(float dt);
    bool IsArchetypeToPlace(float dt);
    bool IsSymbolToPlace(float dt);
    bool IsSpiritPlayed(float dt);
    bool IsCardToSelect(float dt);
    bool IsArchetypeLaid(float dt);
    bool IsTurnOver(float dt);

    // ---- Symbol effects on a chosen tile ------------------------------------
    /// The effect of a laid symbol on the tile the player chose.
    void ApplyMask(BoardTile* target);
    void ApplyCrown(BoardTile* target);
    void EquipRing(BoardTile* target);
    void EquipSword(BoardTile* target);
    void EquipShield(BoardTile* target);
    void ApplyHorn(BoardTile* target);
    void ApplyDrum(BoardTile* target);
    void ApplyMirror(BoardTile* target);
    void ApplyCoin(BoardTile* target);

    // ---- Spirit effects ------------------------------------------------------
    /// The effect of each spirit card; each ends the move with MoveFinished.
    void BullCharge();
    void OwlGift();
    void SerpentBite();
    void FoxDistract();
    void RavenSteal();
    void WeaselSwap();
    void MonkeyInvert();
    void ChameleonLure();
    void HorseRetrieve();
    /// Clears the spirit effects' own match-wide pointers (a new match).
    void ResetSpiritEffects();

    static const char* const ScriptClassName;
    /// The Level's script methods less the ones a game level leaves out.
    static Script::MethodEntry<LevelPlay> ScriptMethods[22];

    // ---- The match (hands packed from entry 0; the board by column * 6 + row)
    Card* hypnosHand[HandCapacity] = {};
    int32_t hypnosHandCount = 0;
    int32_t deckPosition = 0;
    Card* epialesHand[HandCapacity] = {};
    int32_t epialesHandCount = 0;
    Card* archetypePile[DeckSize] = {};
    Card* symbolPile[DeckSize] = {};
    Card* spiritPile[DeckSize] = {};
    int32_t archetypePileCount = 0;
    int32_t symbolPileCount = 0;
    int32_t spiritPileCount = 0;
    Card* deck[DeckSize] = {};
    BoardTile* newTile = nullptr;
    BoardTile* board[BoardCellCount] = {};
    int32_t actionCode = SelectCard;
    BoardTile* neighbourTiles[8] = {};
    CardSprite* hypnosHandSprites[HandCapacity] = {};
    CardSprite* epialesHandSprites[HandCapacity] = {};
    CardSprite* playedCardSprite = nullptr;
    int32_t playedSpiritKind = 0;
    int32_t currentPlayer = -1;
    bool extraTurn = false;
    bool spiritPlayed = false;
    bool symbolPlayed = false;
    bool archetypePlayed = false;
    Zorvel::ParticleSystem* markerEffect = nullptr;
    Card* playedCard = nullptr;
    bool endTurnRequested = false;
    CardSprite* previewSprite = nullptr;
    Core::ObjectPtr turnMachine;

    // ---- Match-wide state, the level's own: none of it outlives the level ----
    /// The sprite shown on each discard-pile object.
    CardSprite* shownArchetypeDiscard = nullptr;
    CardSprite* shownSymbolDiscard = nullptr;
    CardSprite* shownSpiritDiscard = nullptr;
    /// The banner and the veil of the turn transition.
    TransitionSprite* turnBanner = nullptr;
    TransitionSprite* turnVeil = nullptr;
    /// The turn passes once the background has settled.
    bool turnOverPending = false;
    /// The background fade running (0-5), -1 for none.
    int32_t backgroundFadeMode = -1;

private:
    void DrawCard(int32_t side);
    void GiveCard(int32_t fromSide, int32_t index);
    void PlayCard(int32_t side, int32_t index);
    // Moves a card shown on its pile to the right just far enough that it
    // keeps clear of the board.
    void KeepClearOfBoard(CardSprite& card) const;
    // Whether a card of that category may still be played this turn.
    bool IsCategoryPlayable(int32_t category) const;
    // Builds newTile from its two images and inserts it into layer 0.
    void PlaceNewTile(const Core::String& lightImage, const Core::String& darkImage, int32_t side, int32_t category,
                      int32_t kind);
    // Replaces the preview by the card of tile's kind.
    void ShowPreviewOf(const BoardTile& tile);
    // Every card sprite of a side's hand shows that animation.
    void ShowHandSide(int32_t side, int32_t animation);
    // Dims the classes played this turn; when the turn is over, refills the
    // hand and hands the turn over (unless an extra turn was won).
    void EndTurnWhenDone(int32_t side);
    // Starts the fade towards the background the board calls for; false
    // when none starts.
    bool StartBackgroundFade(Zorvel::Sprite* const* backgrounds);
    // The placing states: the tile follows the mouse, turns on a right
    // click and is laid by a left click on a legal place.
    void UpdatePlacing(int32_t placingCode);
    // Draw New Hand: every card of the hand to its pile.
    void ThrowAwayHand(int32_t side);
    // Puts a card on the discard pile of its category.
    void AppendToPile(Card& card);
    // The hand's hover highlight and the click that plays a card.
    void HoverHand(int32_t side, int32_t x, int32_t y, bool click);
    // An element takes an archetype off the board: links broken, message.
    void ConsumeArchetype(BoardTile& archetype, bool byFire);

    // The card arrays in saved order: the hands, the piles, the deck.
    std::vector<Card**> CardLists();
    int32_t CardListSize(Card* const* list) const;
    // Reads the saved cards' kinds into new cards; false when refused.
    bool LoadCards(Core::File& in);
    // A new card of kind, held by the level.
    Card* NewMatchCard(int32_t kind);
    // The tiles whose rule state the saved match holds.
    std::vector<BoardTile*> RuleTiles() const;
    void SaveTileRules(Core::File& out, BoardTile& tile);
    void LoadTileRules(Core::File& in, BoardTile& tile);
    // The running spirit effects' markers (and the Bull's direction).
    struct SpiritMarkers {
        BullParticleSystem* bull = nullptr;
        int32_t bullDirection = 0;
        RavenParticleSystem* raven = nullptr;
        ChameleonParticleSystem* chameleon = nullptr;
        HorseParticleSystem* horses[3] = {};
    };
    void SaveSpiritEffects(Core::File& out);
    // Reads the markers a saved match links to; ApplySpiritEffects makes
    // them the running effects' once the whole match has read.
    SpiritMarkers ReadSpiritEffects(Core::File& in);
    void ApplySpiritEffects(const SpiritMarkers& markers);
    // Takes the markers of the spirits out of the layers: a match saved
    // without its spirit effects starts them over.
    void DropSpiritMarkers();
    // The tiles the match links to, directly or through other tiles' links.
    std::vector<BoardTile*> LinkedTiles() const;
    // Takes a reference to every object the match's links (its fields and
    // the match-wide ones) and its tiles' links point to, and lets go of
    // the ones they no longer point to: an object leaving the layers (its
    // lifetime ran out, a script removed it) stays valid while the match
    // links to it.
    void HoldLinkedObjects();

    // Every card of the match (deck, hands, piles): the level owns them.
    std::vector<Core::ObjectPtr> cards_;
    // Objects a refused saved match referred to that no layer holds.
    std::vector<Core::ObjectPtr> strayObjects_;
    // What HoldLinkedObjects holds, and the list it fills next.
    std::vector<Core::ObjectPtr> linkedObjects_;
    std::vector<Core::ObjectPtr> nextLinkedObjects_;

public:
    // Interaction, effect and spirit state
    /// Calls the effect of a laid symbol of that kind on target; another
    /// kind calls nothing.
    void ApplySymbolEffect(int32_t kind, BoardTile* target);
    /// Takes a threatened symbol off the board after its effect, with the
    /// sound and the message of its kind.
    void SweepSymbolAway(BoardTile* symbol);
    /// The laid archetype converts target: message, side, protection given,
    /// attached tiles, sound.
    void ConvertArchetype(BoardTile* target);
    /// The laid archetype protects target, found at candidate entry: message,
    /// links, sound and the arrow on the edge between them.
    void ProtectArchetype(BoardTile* protector, BoardTile* target, int32_t entry);
    /// Takes a threatened archetype off the board once its interaction is
    /// over; its attached tiles stay, loose.
    void TakeThreatenedArchetypeAway(BoardTile* archetype);
    /// Attaches the laid symbol to target with its sound (Ring, Sword, Shield).
    void EquipLaidSymbol(BoardTile* target, const char* soundFile);
    /// Attaches the laid Mask or Crown to target, which then serves the
    /// symbol's side; messages holds the texts by kind and new side.
    void TurnWithLaidSymbol(BoardTile* target, const char* const (*messages)[2]);
    /// Lifts target off the board to be laid again (Horn, Drum).
    void LiftArchetype(BoardTile* target, const char* soundFile);
    /// Replaces the laid symbol in newTile by a copy of target's kind for the
    /// symbol's side: an archetype (Mirror) or a symbol (Coin).
    void CopyTile(BoardTile* target, bool archetype, const char* soundFile);

    /// Drops a random card of side's hand onto its discard pile; nothing for
    /// an empty hand.
    void DropRandomCard(int32_t side);
    /// Ends a spirit effect: its marker goes and the move is over.
    void EndSpiritEffect(Zorvel::ParticleSystem*& effect);
    /// A spirit marker of type System set up with setUp (the side first), in
    /// layer 0; null when there is no layer.
    template <class System, class... SetUp>
    System* StartSpiritMarker(SetUp... setUp);
    /// Tramples a column (rows false) or a row of the board.
    void TrampleLine(bool rows, int32_t line);
    /// Inverts the tiles of a block of nine cells, in column-major order.
    void InvertBlock(BoardTile* block[9]);
    /// Whether tile is an archetype the Chameleon can lure for the current
    /// player.
    bool IsLurable(const BoardTile* tile) const;
    /// Lures target to the current player's side and ends the Chameleon.
    void LureArchetype(BoardTile* target);
    /// The Raven takes card index of the opponent's hand.
    void TakeOpponentCard(int32_t index);
    /// The Horse takes the top card of pile 0 (archetypes), 1 (symbols) or
    /// 2 (spirits) into the current player's hand.
    void RetrieveFromPile(int32_t pile);
    /// The played Horse goes on the spirit pile and every pile marker goes.
    void FinishHorse();

    /// The played card's sprite when a dropped card took its place on a
    /// pile: it leaves the screen, but the turn's end still reads it.
    Core::ObjectPtr keptPlayedSprite;

    /// The marker of each running spirit effect; null while none runs.
    Zorvel::ParticleSystem* bullEffect = nullptr;
    Zorvel::ParticleSystem* ravenEffect = nullptr;
    Zorvel::ParticleSystem* chameleonEffect = nullptr;
    /// The Horse's markers over the archetype, symbol and spirit piles.
    Zorvel::ParticleSystem* horseEffects[3] = {};
};
