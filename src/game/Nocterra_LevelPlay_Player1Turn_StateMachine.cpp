#include "Nocterra_LevelPlay.h"

namespace {

using TurnState = Zorvel::State<LevelPlay>;
using StateList = std::vector<Zorvel::StateBase<LevelPlay>*>;
using Action = TurnState::Action;
using Predicate = TurnState::Predicate;

struct TransitionRow {
    Predicate predicate;
    int32_t target;
};

struct StateRow {
    const char* name;
    Action enter;
    Action update;
    std::vector<TransitionRow> transitions;
};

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
        {"HandlingElementalDestruction", &L::ResolveElements, nullptr, {{&L::IsMoveFinished, StartNewTurnState}}},
        {"PlacingSymbol", nullptr, &L::UpdatePlacingSymbol,
         {{&L::IsSymbolLaid, SymbolInteractionState},
          {&L::IsElementLaid, ElementalState},
          {&L::IsMoveFinished, StartNewTurnState}}},
        {"SelectingSymbolInteraction", nullptr, &L::UpdateSelectingSymbolInteraction,
         {{&L::IsArchetypeToPlace, PlacingArchetypeState},
          {&L::IsSymbolToPlace, PlacingSymbolState},
          {&L::IsMoveFinished, StartNewTurnState}}},
        {"SelectingArchetypeInteraction", nullptr, &L::UpdateSelectingArchetypeInteraction,
         {{&L::IsMoveFinished, StartNewTurnState}}},
        {"SpiritInteraction", nullptr, &L::UpdateSpiritInteraction, {{&L::IsMoveFinished, StartNewTurnState}}},
        {"SelectingCard", &L::EnterSelectingCard, &L::UpdateSelectingCard,
         {{&L::IsArchetypeToPlace, PlacingArchetypeState},
          {&L::IsSymbolToPlace, PlacingSymbolState},
          {&L::IsSpiritPlayed, SpiritState},
          {&L::IsMoveFinished, StartNewTurnState}}},
        {"NewGame", &L::EnterNewGame, nullptr, {{&L::IsMoveFinished, StartNewTurnState}}},
        {"TurnTransition", &L::EnterTurnTransition, &L::UpdateTurnTransition,
         {{&L::IsCardToSelect, SelectingCardState}}},
        {"PlacingArchetype", nullptr, &L::UpdatePlacingArchetype,
         {{&L::IsArchetypeLaid, ArchetypeInteractionState}, {&L::IsMoveFinished, StartNewTurnState}}},
        {"StartNewTurn", &L::StartNewTurn, &L::UpdateStartNewTurn,
         {{&L::IsCardToSelect, SelectingCardState}, {&L::IsTurnOver, TurnTransitionState}}},
    };
}

} // namespace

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
