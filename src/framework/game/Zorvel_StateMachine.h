#pragma once
// A finite state machine whose behaviour lives in member functions of an
// owner object. The owner builds its states (name, handlers, transitions in
// the order they are to be tested), hands them to a machine, calls the
// machine's Update once per frame with the frame's time step, and writes the
// machine's run-time data inline in its own saved body. A machine is itself a
// state, so machines nest.
#include "Core_File.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Zorvel {

/// Whether seconds is a time a run can count: finite and not negative.
inline bool IsRunTime(float seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0f;
}

/// One guarded transition: fires once its predicate has held for delay
/// seconds (0 fires on the first frame it holds).
template <class Owner>
struct StateTransition {
    /// Handler kinds: an action on the owner, and a guard.
    using Predicate = bool (Owner::*)(float dt);

    /// Index of the state to go to, among the states of the running machine.
    int32_t target = -1;
    /// The guard; a missing guard never holds.
    Predicate predicate = nullptr;
    /// Seconds the guard must hold before the transition fires.
    float delay = 0.0f;
    /// Seconds the guard has held so far.
    float elapsed = 0.0f;
};

/// What every state has: a name, an ordered list of guarded transitions, a
/// minimum time before they are tested, and enter and exit handlers.
template <class Owner>
class StateBase : public Core::Object {
public:
    /// An action handler on the owner; null does nothing.
    using Action = void (Owner::*)(float dt);
    using Predicate = typename StateTransition<Owner>::Predicate;
    using Transition = StateTransition<Owner>;

    /// No transitions, empty name, no handlers.
    explicit StateBase(float minimumTime) : minimumTime_(minimumTime) {}
    StateBase(const StateBase& other) = default;
    StateBase& operator=(const StateBase&) = delete;
    ~StateBase() override = default;

    /// Stores the enter handler.
    virtual void SetOnEnter(Action handler) { onEnter_ = handler; }
    /// Stores the exit handler.
    virtual void SetOnExit(Action handler) { onExit_ = handler; }
    /// A new deep copy with reference count 0.
    virtual StateBase* Clone() const = 0;
    /// Sets every transition's elapsed time to 0.
    virtual void Reset(Owner*, float)
    {
        for (Transition& transition : transitions)
            transition.elapsed = 0.0f;
    }
    /// One frame in this state.
    virtual void Update(Owner* owner, float dt) = 0;
    /// Calls the enter handler on owner when one is set.
    virtual void Enter(Owner* owner, float dt) { Call(owner, onEnter_, dt); }
    /// Calls the exit handler on owner when one is set.
    virtual void Exit(Owner* owner, float dt) { Call(owner, onExit_, dt); }

    /// Tests the transitions in list order; returns the target of the first
    /// that fires (after resetting this state), or -1. A guard that holds
    /// adds dt to its elapsed time; one that fails starts again from 0.
    virtual int32_t CheckTransitions(Owner* owner, float dt)
    {
        for (Transition& transition : transitions) {
            if (owner == nullptr || transition.predicate == nullptr || !(owner->*transition.predicate)(dt)) {
                transition.elapsed = 0.0f;
                continue;
            }
            transition.elapsed += dt;
            if (transition.delay <= transition.elapsed) {
                transition.elapsed = 0.0f;
                const int32_t target = transition.target;
                Reset(owner, dt);
                return target;
            }
        }
        return -1;
    }

    /// Appends a transition (elapsed 0) to be tested after the others.
    void AddTransition(int32_t target, Predicate predicate, float delay)
    {
        Transition transition;
        transition.target = target;
        transition.predicate = predicate;
        transition.delay = delay;
        transitions.push_back(transition);
    }

    float MinimumTime() const { return minimumTime_; }

    /// Whether this state holds what a run can give it: every transition
    /// goes to one of stateCount states and has a run time as its delay and
    /// an elapsed time of 0 or one still short of the delay; the minimum
    /// time is a run time.
    bool IsRunnable(size_t stateCount) const
    {
        for (const Transition& transition : transitions) {
            const bool elapsedInRange = transition.elapsed == 0.0f ||
                                        (transition.elapsed > 0.0f && transition.elapsed < transition.delay);
            if (transition.target < 0 || static_cast<size_t>(transition.target) >= stateCount ||
                !IsRunTime(transition.delay) || !elapsedInRange)
                return false;
        }
        return IsRunTime(minimumTime_);
    }

    /// Target, delay and elapsed of each transition, the name and the
    /// minimum time.
    void Save(Core::File* file) override
    {
        for (const Transition& transition : transitions) {
            Core::File::WriteInt32(*file, transition.target);
            Core::File::WriteInt32(*file, transition.delay);
            Core::File::WriteInt32(*file, transition.elapsed);
        }
        Core::File::WriteString(*file, name);
        Core::File::WriteInt32(*file, minimumTime_);
    }

    /// Reads as many triples as the state holds transitions into them (the
    /// guards stay), then the name and the minimum time.
    void Load(Core::File* file) override
    {
        for (Transition& transition : transitions) {
            Core::File::ReadInt32(*file, transition.target);
            Core::File::ReadInt32(*file, transition.delay);
            Core::File::ReadInt32(*file, transition.elapsed);
        }
        Core::File::ReadString(*file, name);
        Core::File::ReadInt32(*file, minimumTime_);
    }

    /// The transitions in test order.
    std::vector<Transition> transitions;
    /// Saved and loaded; no other effect.
    Core::String name;

protected:
    static void Call(Owner* owner, Action handler, float dt)
    {
        if (owner != nullptr && handler != nullptr)
            (owner->*handler)(dt);
    }

private:
    Action onEnter_ = nullptr;
    Action onExit_ = nullptr;
    float minimumTime_;
};

/// A plain state with an update handler.
template <class Owner>
class State : public StateBase<Owner> {
public:
    using Action = typename StateBase<Owner>::Action;

    /// No transitions, no handlers.
    explicit State(float minimumTime) : StateBase<Owner>(minimumTime) {}
    State(const State& other) = default;

    State* Clone() const override { return CORE_NEW State(*this); }
    /// Calls the update handler on owner when one is set.
    void Update(Owner* owner, float dt) override { StateBase<Owner>::Call(owner, onUpdate_, dt); }
    /// Stores the update handler.
    virtual void SetOnUpdate(Action handler) { onUpdate_ = handler; }

private:
    Action onUpdate_ = nullptr;
};

/// A state that holds states and runs one of them at a time.
template <class Owner>
class StateMachine : public StateBase<Owner> {
public:
    using Base = StateBase<Owner>;

    /// Takes a reference on each state; the first update enters the initial
    /// state.
    StateMachine(const std::vector<Base*>& states, int32_t initialIndex, float minimumTime, Owner* owner)
        : Base(minimumTime), owner_(owner), currentIndex_(initialIndex), initialIndex_(initialIndex)
    {
        for (Base* state : states)
            states_.emplace_back(state);
    }

    /// A deep copy: every state is cloned, so the copy shares nothing.
    StateMachine(const StateMachine& other)
        : Base(other), owner_(other.owner_), timeInState_(other.timeInState_), currentIndex_(other.currentIndex_),
          forcedIndex_(other.forcedIndex_), initialIndex_(other.initialIndex_), resetPending_(other.resetPending_)
    {
        for (const Core::ObjectPtr& state : other.states_) {
            const Base* source = state.GetAs<Base>();
            states_.emplace_back(source != nullptr ? source->Clone() : nullptr);
        }
    }

    StateMachine* Clone() const override { return CORE_NEW StateMachine(*this); }

    /// Back to the start: the initial state is entered by the next update;
    /// no exit handler runs. Every state is reset too.
    void Reset(Owner* owner, float dt) override
    {
        timeInState_ = 0.0f;
        resetPending_ = true;
        currentIndex_ = initialIndex_;
        forcedIndex_ = -1;
        for (Core::ObjectPtr& state : states_) {
            if (Base* base = state.GetAs<Base>())
                base->Reset(owner, dt);
        }
    }

    /// One step: a pending entry, else a forced change, else the current
    /// state's transitions once its minimum time has passed; then the
    /// current state's update.
    void Update(Owner* owner, float dt) override
    {
        if (resetPending_) {
            timeInState_ = 0.0f;
            resetPending_ = false;
            EnterCurrent(owner, dt);
            UpdateCurrent(owner, dt);
            return;
        }
        if (forcedIndex_ != -1) {
            ChangeTo(forcedIndex_, owner, dt);
            UpdateCurrent(owner, dt);
            forcedIndex_ = -1;
            return;
        }
        timeInState_ += dt;
        Base* current = Current();
        if (current != nullptr && current->MinimumTime() <= timeInState_) {
            const int32_t next = current->CheckTransitions(owner, dt);
            if (next != -1)
                ChangeTo(next, owner, dt);
        }
        UpdateCurrent(owner, dt);
    }

    /// Leaving a nested machine resets it; no exit handler runs.
    void Exit(Owner* owner, float dt) override { Reset(owner, dt); }

    /// Update with the stored owner; nothing without one.
    virtual void Update(float dt)
    {
        if (owner_ != nullptr)
            Update(owner_, dt);
    }

    /// Reset with the stored owner; nothing without one.
    virtual void Reset(float dt)
    {
        if (owner_ != nullptr)
            Reset(owner_, dt);
    }

    /// Each state's body in index order, then the run-time fields.
    void Save(Core::File* file) override
    {
        for (Core::ObjectPtr& state : states_) {
            if (Base* base = state.GetAs<Base>())
                base->Save(file);
        }
        Core::File::WriteInt32(*file, timeInState_);
        Core::File::WriteInt32(*file, currentIndex_);
        Core::File::WriteInt32(*file, forcedIndex_);
        Core::File::WriteInt32(*file, initialIndex_);
        Core::File::WriteByte(*file, resetPending_);
    }

    /// Reads what Save wrote into a machine built the same way.
    void Load(Core::File* file) override
    {
        for (Core::ObjectPtr& state : states_) {
            if (Base* base = state.GetAs<Base>())
                base->Load(file);
        }
        Core::File::ReadInt32(*file, timeInState_);
        Core::File::ReadInt32(*file, currentIndex_);
        Core::File::ReadInt32(*file, forcedIndex_);
        Core::File::ReadInt32(*file, initialIndex_);
        Core::File::ReadByte(*file, resetPending_);
    }

    /// Whether the run-time data is what a run can give the machine (a
    /// loaded machine is checked against it): the current and initial
    /// indices name states of the list, the forced index is -1 or names one,
    /// the time in state is a run time, a pending entry is that of the
    /// initial state with nothing forced and no time counted, and every
    /// state, a nested machine with its own data, is runnable.
    bool IsRunnable() const
    {
        const auto names = [this](int32_t index) { return StateAt(index) != nullptr; };
        if (!names(currentIndex_) || !names(initialIndex_) || (forcedIndex_ != -1 && !names(forcedIndex_)) ||
            !IsRunTime(timeInState_))
            return false;
        if (resetPending_ && (currentIndex_ != initialIndex_ || forcedIndex_ != -1 || timeInState_ != 0.0f))
            return false;
        for (const Core::ObjectPtr& state : states_) {
            const Base* base = state.GetAs<Base>();
            const auto* nested = dynamic_cast<const StateMachine*>(base);
            if (base == nullptr || !base->IsRunnable(states_.size()) || (nested != nullptr && !nested->IsRunnable()))
                return false;
        }
        return true;
    }

    int32_t CurrentIndex() const { return currentIndex_; }
    int32_t ForcedIndex() const { return forcedIndex_; }
    int32_t InitialIndex() const { return initialIndex_; }
    float TimeInState() const { return timeInState_; }
    bool IsResetPending() const { return resetPending_; }
    Owner* GetOwner() const { return owner_; }
    size_t StatesCount() const { return states_.size(); }
    /// The state at index, or null outside the list.
    Base* StateAt(int32_t index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= states_.size())
            return nullptr;
        return states_[static_cast<size_t>(index)].template GetAs<Base>();
    }

private:
    // An index outside the list (a damaged saved game) names no state: the
    // calls on it are skipped rather than reaching outside the list.
    Base* Current() const { return StateAt(currentIndex_); }

    void EnterCurrent(Owner* owner, float dt)
    {
        if (Base* current = Current())
            current->Enter(owner, dt);
    }

    void UpdateCurrent(Owner* owner, float dt)
    {
        if (Base* current = Current())
            current->Update(owner, dt);
    }

    void ChangeTo(int32_t index, Owner* owner, float dt)
    {
        timeInState_ = 0.0f;
        if (Base* current = Current())
            current->Exit(owner, dt);
        currentIndex_ = index;
        EnterCurrent(owner, dt);
    }

    std::vector<Core::ObjectPtr> states_;
    Owner* owner_ = nullptr;
    float timeInState_ = 0.0f;
    int32_t currentIndex_ = 0;
    int32_t forcedIndex_ = -1;
    int32_t initialIndex_ = 0;
    bool resetPending_ = true;
};

} // namespace Zorvel
