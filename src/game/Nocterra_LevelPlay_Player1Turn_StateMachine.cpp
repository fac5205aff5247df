/*
 * Builds the turn state machine from one table of ten states, each with its enter and update
 * functions, its transitions in test order and the action codes it may hold. The same table checks
 * a machine afterwards. The builder makes states with zero time and transitions with zero delay,
 * starting in NewGame. IsTurnRunnable accepts a machine only when its shape and timings match the
 * table and the match's actionCode and currentPlayer fit its current state.
 */
#include "Nocterra_LevelPlay.h"

#include <algorithm>

namespace {

using TurnState = Zorvel::State<LevelPlay>;
using StateList = std::vector<Zorvel::StateBase<LevelPlay>*>;
using Action = TurnState::Action;
using Predicate = TurnState::Predicate;

// One transition: the predicate the machine tests and the index of the state it leads to.
struct TransitionRow {
    Predicate predicate;
    int32_t target;
};

struct StateRow {
    const char* name;
    Action enter;
    Action update;
    std::vector<TransitionRow> transitions;
    /// The action codes the match holds while this state is current between
    /// two frames: the one it is entered on (or the one its enter function
    /// writes) and those its update function writes.
    std::vector<int32_t> codes;
};

// State indices, matching the row order of TurnStates; the machine starts in NewGame at 6.
constexpr int32_t NewGameState = 6;
constexpr int32_t ElementalState = 0;
constexpr int32_t PlacingSymbolState = 1;
constexpr int32_t SymbolInteractionState = 2;
constexpr int32_t ArchetypeInteractionState = 3;
constexpr int32_t SpiritState = 4;
constexpr int32_t SelectingCardState = 5;
constexpr int32_t TurnTransitionState = 7;
constexpr int32_t PlacingArchetypeState = 8;
constexpr int32_t StartNewTurnState = 9;

// The ten states in index order, with their transitions in test order.
std::vector<StateRow> TurnStates()
{
    using L = LevelPlay;
    return {
        {"HandlingElementalDestruction", &L::ResolveElements, nullptr, {{&L::IsMoveFinished, StartNewTurnState}},
         {MoveFinished}},
        {"PlacingSymbol", nullptr, &L::UpdatePlacingSymbol,
         {{&L::IsSymbolLaid, SymbolInteractionState},
          {&L::IsElementLaid, ElementalState},
          {&L::IsMoveFinished, StartNewTurnState}},
         {PlaceSymbol, SymbolLaid, ElementLaid, MoveFinished}},
        {"SelectingSymbolInteraction", nullptr, &L::UpdateSelectingSymbolInteraction,
         {{&L::IsArchetypeToPlace, PlacingArchetypeState},
          {&L::IsSymbolToPlace, PlacingSymbolState},
          {&L::IsMoveFinished, StartNewTurnState}},
         {SymbolLaid, PlaceArchetype, PlaceSymbol, MoveFinished}},
        {"SelectingArchetypeInteraction", nullptr, &L::UpdateSelectingArchetypeInteraction,
         {{&L::IsMoveFinished, StartNewTurnState}}, {ArchetypeLaid, MoveFinished}},
        {"SpiritInteraction", nullptr, &L::UpdateSpiritInteraction, {{&L::IsMoveFinished, StartNewTurnState}},
         {SpiritPlayed, MoveFinished}},
        {"SelectingCard", &L::EnterSelectingCard, &L::UpdateSelectingCard,
         {{&L::IsArchetypeToPlace, PlacingArchetypeState},
          {&L::IsSymbolToPlace, PlacingSymbolState},
          {&L::IsSpiritPlayed, SpiritState},
          {&L::IsMoveFinished, StartNewTurnState}},
         {SelectCard, PlaceArchetype, PlaceSymbol, SpiritPlayed, MoveFinished}},
        {"NewGame", &L::EnterNewGame, nullptr, {{&L::IsMoveFinished, StartNewTurnState}}, {MoveFinished}},
        {"TurnTransition", &L::EnterTurnTransition, &L::UpdateTurnTransition,
         {{&L::IsCardToSelect, SelectingCardState}}, {TurnOver, SelectCard}},
        {"PlacingArchetype", nullptr, &L::UpdatePlacingArchetype,
         {{&L::IsArchetypeLaid, ArchetypeInteractionState}, {&L::IsMoveFinished, StartNewTurnState}},
         {PlaceArchetype, ArchetypeLaid, MoveFinished}},
        // MoveFinished and TurnEnding while the background fades.
        {"StartNewTurn", &L::StartNewTurn, &L::UpdateStartNewTurn,
         {{&L::IsCardToSelect, SelectingCardState}, {&L::IsTurnOver, TurnTransitionState}},
         {MoveFinished, TurnEnding, TurnOver, SelectCard}},
    };
}

} // namespace

// keep holds each new state while the list is built; transitions are added in table order, which
// is the order the predicates are tested, so in SelectingCard PlaceArchetype is checked before
// MoveFinished.
Core::ObjectPtr BuildPlayer1TurnMachine(LevelPlay* owner)
{
    std::vector<Core::ObjectPtr> keep;
    StateList states;
    for (const StateRow& row : TurnStates()) {
        TurnState* state = CORE_NEW TurnState(0.0f);
        keep.emplace_back(state);
        state->name = row.name;
        state->SetOnEnter(row.enter);
        state->SetOnUpdate(row.update);
        for (const TransitionRow& transition : row.transitions)
            state->AddTransition(transition.target, transition.predicate, 0.0f);
        states.push_back(state);
    }
    TurnMachine* machine = CORE_NEW TurnMachine(states, NewGameState, 0.0f, owner);
    machine->name = "Player1Turn";
    return Core::ObjectPtr(machine);
}

bool IsTurnRunnable(const TurnMachine& machine, int32_t actionCode, int32_t currentPlayer)
{
    const std::vector<StateRow> rows = TurnStates();
    // The structure must match the table: runnable, ten states, started in NewGame, nothing
    // forced, zero minimum times, and the same targets with zero delay in order; the predicates
    // are not compared.
    if (!machine.IsRunnable() || machine.StatesCount() != rows.size() || machine.InitialIndex() != NewGameState ||
        machine.ForcedIndex() != -1)
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Zorvel::StateBase<LevelPlay>* state = machine.StateAt(static_cast<int32_t>(i));
        if (state->MinimumTime() != 0.0f || state->transitions.size() != rows[i].transitions.size())
            return false;
        for (size_t t = 0; t < rows[i].transitions.size(); ++t)
            if (state->transitions[t].target != rows[i].transitions[t].target || state->transitions[t].delay != 0.0f)
                return false;
    }
    // currentPlayer must be -1 exactly while the machine is still in NewGame.
    const bool beforeFirstTurn = machine.CurrentIndex() == NewGameState;
    // Between the match's start and its first update the new game is still
    // to be entered, with the code the start left.
    if (machine.IsResetPending())
        return beforeFirstTurn && actionCode == SelectCard && currentPlayer == -1;
    // The code must be one the current state can hold; PlacingArchetype, for example, accepts
    // PlaceArchetype, ArchetypeLaid and MoveFinished but not SelectCard.
    const std::vector<int32_t>& codes = rows[static_cast<size_t>(machine.CurrentIndex())].codes;
    return std::find(codes.begin(), codes.end(), actionCode) != codes.end() &&
           (currentPlayer == -1) == beforeFirstTurn;
}
