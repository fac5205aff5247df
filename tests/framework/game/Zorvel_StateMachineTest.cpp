// The state-machine template driven by an owner of the test's own that logs
// every handler call and whose guards the test switches on and off.
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Zorvel_StateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <string>
#include <vector>

namespace {

class Owner;
using Machine = Zorvel::StateMachine<Owner>;
using PlainState = Zorvel::State<Owner>;
using StateBase = Zorvel::StateBase<Owner>;

// Every handler appends its name to the log. The guards First and Second also log "test first" or
// "test second" before returning their flag, so the log shows which guards were tested and in what
// order.
class Owner {
public:
    void EnterA(float) { log.push_back("enter A"); }
    void UpdateA(float) { log.push_back("update A"); }
    void ExitA(float) { log.push_back("exit A"); }
    void EnterB(float) { log.push_back("enter B"); }
    void UpdateB(float) { log.push_back("update B"); }
    void ExitB(float) { log.push_back("exit B"); }
    void EnterC(float) { log.push_back("enter C"); }
    void UpdateC(float) { log.push_back("update C"); }
    void EnterInner(float) { log.push_back("enter inner"); }
    bool First(float) { log.push_back("test first"); return first; }
    bool Second(float) { log.push_back("test second"); return second; }

    std::vector<std::string> TakeLog()
    {
        // Swapping leaves log empty, so each check sees only the calls made since the last take.
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    bool first = false;
    bool second = false;
};

using Log = std::vector<std::string>;

// Any handler may be null: C is built without an exit handler, and the machine skips null
// handlers.
PlainState* MakeState(float minimumTime, void (Owner::*enter)(float), void (Owner::*update)(float),
                      void (Owner::*exit)(float), const char* name)
{
    PlainState* state = CORE_NEW PlainState(minimumTime);
    state->SetOnEnter(enter);
    state->SetOnUpdate(update);
    state->SetOnExit(exit);
    state->name = name;
    return state;
}

// States A (0), B (1) and C (2); A goes to B on "first" and to C on "second".
struct Built {
    // a, b and c point at the same states handed to the machine, so tests can read and change
    // their transitions directly.
    Core::ObjectPtr machine;
    PlainState* a = nullptr;
    PlainState* b = nullptr;
    PlainState* c = nullptr;
    Machine& Get() const { return *machine.GetAs<Machine>(); }
};

// A's transition 0 goes to B on First after delayFirst, and its transition 1 goes to C on Second
// after delaySecond. B returns to A on First, and C has no transitions. The machine starts in
// state 0.
Built Build(Owner* owner, float minimumTimeA = 0.0f, float delayFirst = 0.0f, float delaySecond = 0.0f)
{
    Built built;
    built.a = MakeState(minimumTimeA, &Owner::EnterA, &Owner::UpdateA, &Owner::ExitA, "A");
    built.b = MakeState(0.0f, &Owner::EnterB, &Owner::UpdateB, &Owner::ExitB, "B");
    built.c = MakeState(0.0f, &Owner::EnterC, &Owner::UpdateC, nullptr, "C");
    built.a->AddTransition(1, &Owner::First, delayFirst);
    built.a->AddTransition(2, &Owner::Second, delaySecond);
    built.b->AddTransition(0, &Owner::First, 0.0f);
    built.machine = CORE_NEW Machine({built.a, built.b, built.c}, 0, 0.0f, owner);
    return built;
}

// The same with A's second transition (delay 9) held for 0.5 s.
Built BuildHoldingSecond(Owner* owner)
{
    Built built = Build(owner, 0.0f, 0.0f, 9.0f);
    // The entry frame tests no guards. The next two 0.25 s frames, with second true, bring A's
    // transition 1 to 0.25 + 0.25 = 0.5 s of its 9 s delay, and time in state to 0.5.
    built.Get().Update(0.25f);
    owner->second = true;
    built.Get().Update(0.25f);
    built.Get().Update(0.25f);
    return built;
}

TEST(StateMachine, FirstUpdateEntersAndUpdatesTheInitialStateWithoutTesting)
{
    Owner owner;
    owner.first = true;
    Built built = Build(&owner);
    // Although first is true, the entry frame only enters and updates, and time in state stays 0.
    built.Get().Update(0.5f);
    EXPECT_EQ(owner.TakeLog(), (Log{"enter A", "update A"}));
    EXPECT_EQ(built.Get().TimeInState(), 0.0f);
    EXPECT_FALSE(built.Get().IsResetPending());
    EXPECT_EQ(built.Get().CurrentIndex(), 0);
}

TEST(StateMachine, ATransitionRunsExitEnterAndTheNewStatesFirstUpdateInOneFrame)
{
    Owner owner;
    Built built = Build(&owner);
    built.Get().Update(0.1f);
    owner.TakeLog();
    owner.first = true;
    built.Get().Update(0.1f);
    // A fired transition runs in one frame: A's exit, B's enter and B's first update, with time in
    // state reset to 0.
    EXPECT_EQ(owner.TakeLog(), (Log{"test first", "exit A", "enter B", "update B"}));
    EXPECT_EQ(built.Get().CurrentIndex(), 1);
    EXPECT_EQ(built.Get().TimeInState(), 0.0f);
    // The new state's transitions are first tested on the next frame.
    built.Get().Update(0.1f);
    EXPECT_EQ(owner.TakeLog(), (Log{"test first", "exit B", "enter A", "update A"}));
}

TEST(StateMachine, MinimumTimeZeroTestsEvenWithAZeroStep)
{
    Owner owner;
    Built built = Build(&owner);
    // With minimum time 0, a zero step still tests both guards; neither holds, so A only updates.
    built.Get().Update(0.0f);
    owner.TakeLog();
    built.Get().Update(0.0f);
    EXPECT_EQ(owner.TakeLog(), (Log{"test first", "test second", "update A"}));
}

// Frames of 0.4 s against a minimum time of 1.0: tested from the third frame.
TEST(StateMachine, MinimumTimeHoldsBackTheTests)
{
    Owner owner;
    owner.first = true;
    // With A's minimum time 1.0 and First's delay 10, the entry frame counts no time. The next
    // frames bring time in state to 0.4 and 0.8, both short of 1.0, so no guard is tested and
    // elapsed stays 0.
    Built built = Build(&owner, 1.0f, 10.0f);
    built.Get().Update(0.4f);
    owner.TakeLog();
    built.Get().Update(0.4f);
    built.Get().Update(0.4f);
    EXPECT_EQ(owner.TakeLog(), (Log{"update A", "update A"}));
    EXPECT_EQ(built.a->transitions[0].elapsed, 0.0f);
    // Time in state reaches 1.2, so the guards are tested. First holds but has only 0.4 of its 10
    // s, so Second is still tested after it.
    built.Get().Update(0.4f);
    EXPECT_EQ(owner.TakeLog(), (Log{"test first", "test second", "update A"}));
    EXPECT_EQ(built.a->transitions[0].elapsed, 0.4f);
}

// One scenario per row: the guard values frame by frame and the frame (1
// based, after the entry frame) on which A is left for the expected state.
struct DelayCase {
    const char* name;
    const char* what;
    float delayFirst;
    float delaySecond;
    std::vector<std::pair<bool, bool>> guards;
    // Zero means A is never left within the listed frames.
    int firingFrame;
    // Only checked when firingFrame is non-zero.
    int target;
};

// gtest prints a parameter through this function, so failures show the row's name.
void PrintTo(const DelayCase& c, std::ostream* out)
{
    *out << c.name;
}

class StateMachineDelays : public ::testing::TestWithParam<DelayCase> {};

TEST_P(StateMachineDelays, FiresOnTheExpectedFrame)
{
    const DelayCase& c = GetParam();
    Owner owner;
    Built built = Build(&owner, 0.0f, c.delayFirst, c.delaySecond);
    // The entry frame runs before the listed guard frames start.
    built.Get().Update(0.2f);
    int fired = 0;
    for (size_t frame = 0; frame < c.guards.size() && fired == 0; ++frame) {
        owner.first = c.guards[frame].first;
        owner.second = c.guards[frame].second;
        built.Get().Update(0.2f);
        if (built.Get().CurrentIndex() != 0)
            fired = static_cast<int>(frame) + 1;
    }
    EXPECT_EQ(fired, c.firingFrame) << c.what;
    if (c.firingFrame != 0) {
        EXPECT_EQ(built.Get().CurrentIndex(), c.target) << c.what;
        // Once A is left, every one of its transitions has elapsed set back to 0.
        for (const auto& transition : built.a->transitions)
            EXPECT_EQ(transition.elapsed, 0.0f) << c.what << ": the fired state is reset";
    }
}

// Worked rows on 0.2 s frames with delay 0.5: elapsed runs 0.2, 0.4, 0.6, so the third true frame
// fires. A false frame sets the count back to 0, so frames 3 to 5 fire on the fifth. When both
// guards hold with delay 0, the first listed transition wins. When First still waits, the ready
// Second sends A to C.
INSTANTIATE_TEST_SUITE_P(
    Table, StateMachineDelays,
    ::testing::Values(
        DelayCase{"DelayReachedOnTheThirdFrame", "delay 0.5 on 0.2 s frames fires on the third", 0.5f, 0.0f,
                  {{true, false}, {true, false}, {true, false}}, 3, 1},
        DelayCase{"AFalseFrameRestartsTheCount", "a false frame restarts the count", 0.5f, 0.0f,
                  {{true, false}, {false, false}, {true, false}, {true, false}, {true, false}}, 5, 1},
        DelayCase{"FirstOfTwoReadyFires", "both true with delay 0: the first in the list", 0.0f, 0.0f,
                  {{true, true}}, 1, 1},
        DelayCase{"PendingDelayDoesNotStopALaterOne", "a pending delay does not stop a later ready one", 0.5f,
                  0.0f, {{true, true}}, 1, 2},
        DelayCase{"NothingHolds", "nothing holds: no change", 0.0f, 0.0f, {{false, false}, {false, false}}, 0,
                  0}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

TEST(StateMachine, TheFiringTransitionStopsTheSearch)
{
    Owner owner;
    owner.first = owner.second = true;
    Built built = Build(&owner);
    built.Get().Update(0.1f);
    owner.TakeLog();
    built.Get().Update(0.1f);
    const Log log = owner.TakeLog();
    // Both guards hold, but First fires first, so Second is never tested.
    EXPECT_EQ(std::count(log.begin(), log.end(), "test second"), 0);
}

TEST(StateMachine, ATransitionToTheCurrentStateReentersIt)
{
    Owner owner;
    PlainState* a = MakeState(0.0f, &Owner::EnterA, &Owner::UpdateA, &Owner::ExitA, "A");
    a->AddTransition(0, &Owner::First, 0.0f);
    Core::ObjectPtr machine = CORE_NEW Machine({a}, 0, 0.0f, &owner);
    Machine& m = *machine.GetAs<Machine>();
    m.Update(0.1f);
    m.Update(0.1f);
    // After the entry frame counted 0, one 0.1 s frame gives 0.1 in state.
    EXPECT_EQ(m.TimeInState(), 0.1f);
    owner.TakeLog();
    owner.first = true;
    m.Update(0.1f);
    // A transition back to the current state still runs exit and enter, and resets time in state
    // to 0.
    EXPECT_EQ(owner.TakeLog(), (Log{"test first", "exit A", "enter A", "update A"}));
    EXPECT_EQ(m.TimeInState(), 0.0f);
}

TEST(StateMachine, ResetCallsNoExitAndTheNextUpdateEntersTheInitialState)
{
    Owner owner;
    Built built = Build(&owner, 0.0f, 0.0f, 5.0f);
    built.Get().Update(0.1f);
    owner.second = true;
    built.Get().Update(0.1f);
    // Second's delay is 5, so one true frame leaves it counting without firing.
    EXPECT_GT(built.a->transitions[1].elapsed, 0.0f);
    owner.TakeLog();
    // Reset calls no handler, clears the transitions' elapsed times and marks an entry as pending.
    built.Get().Reset(0.1f);
    EXPECT_TRUE(owner.TakeLog().empty());
    EXPECT_EQ(built.a->transitions[1].elapsed, 0.0f);
    EXPECT_TRUE(built.Get().IsResetPending());
    built.Get().Update(0.1f);
    EXPECT_EQ(owner.TakeLog(), (Log{"enter A", "update A"})) << "entered again although already current";
}

TEST(StateMachine, WithoutAnOwnerTheOneArgumentCallsDoNothing)
{
    Owner owner;
    // The machine is built with no owner: its one-argument Update and Reset call no handler,
    // though Reset still marks an entry as pending.
    Core::ObjectPtr machine = CORE_NEW Machine({MakeState(0.0f, &Owner::EnterA, nullptr, nullptr, "A")}, 0, 0.0f,
                                               nullptr);
    Machine& m = *machine.GetAs<Machine>();
    m.Update(0.1f);
    m.Reset(0.1f);
    EXPECT_TRUE(m.IsResetPending());
    // The two-argument Update supplies the owner, so the pending entry finally runs.
    m.Update(&owner, 0.1f);
    EXPECT_EQ(owner.TakeLog(), (Log{"enter A"})) << "null handlers are skipped";
}

TEST(StateMachine, SaveAndLoadRestoreTheRunTimeFieldsIntoAMachineBuiltTheSameWay)
{
    Owner owner;
    Built saved = BuildHoldingSecond(&owner);
    Core::MemoryFile file;
    saved.Get().Save(&file);
    // Three plain bodies (A with two transitions, B with one, C none) and the
    // machine's own five fields.
    const int plainA = 2 * 12 + 4 + 1 + 4;
    const int plainB = 12 + 4 + 1 + 4;
    const int plainC = 4 + 1 + 4;
    EXPECT_EQ(file.GetLength(), plainA + plainB + plainC + 4 * 4 + 1);

    Owner other;
    Built loaded = Build(&other);
    // The name is changed before the load to show that Load writes it back from the file.
    loaded.a->name = "changed";
    Core::MemoryFile in(file.GetData(), file.GetLength());
    loaded.Get().Load(&in);
    EXPECT_FALSE(in.HasReadFailed());
    EXPECT_EQ(loaded.Get().CurrentIndex(), 0);
    EXPECT_EQ(loaded.Get().TimeInState(), 0.5f);
    EXPECT_FALSE(loaded.Get().IsResetPending());
    EXPECT_EQ(loaded.Get().ForcedIndex(), -1);
    EXPECT_EQ(loaded.a->transitions[1].delay, 9.0f);
    EXPECT_EQ(loaded.a->transitions[1].elapsed, 0.5f);
    EXPECT_EQ(loaded.a->name, "A");
    // Guard pointers are not in the file, so the loaded machine keeps the ones it was built with.
    EXPECT_EQ(loaded.a->transitions[1].predicate, &Owner::Second) << "guards are never read";
    // Both continue alike on the next frame.
    other.second = owner.second;
    saved.Get().Update(0.25f);
    loaded.Get().Update(0.25f);
    EXPECT_EQ(loaded.a->transitions[1].elapsed, saved.a->transitions[1].elapsed);
}

TEST(StateMachine, AForcedIndexFromAFileChangesStateWithoutTesting)
{
    Owner owner;
    Built built = Build(&owner);
    built.Get().Update(0.1f);
    Core::MemoryFile file;
    built.Get().Save(&file);
    // The forced index is the second of the machine's four integers.
    std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    // The four integers sit before the final pending byte, and the forced index is the second from
    // the end: 1 + 2 × 4 = 9 bytes from the end.
    const size_t forcedAt = bytes.size() - 1 - 2 * 4;
    // The integer is written low byte first, giving a forced index of 2.
    bytes[forcedAt] = 2;
    bytes[forcedAt + 1] = bytes[forcedAt + 2] = bytes[forcedAt + 3] = 0;
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    built.Get().Load(&in);
    EXPECT_EQ(built.Get().ForcedIndex(), 2);
    owner.TakeLog();
    owner.first = true;
    built.Get().Update(0.1f);
    // No guard is tested although first holds: the forced index sends A straight to C and is then
    // cleared to -1.
    EXPECT_EQ(owner.TakeLog(), (Log{"exit A", "enter C", "update C"}));
    EXPECT_EQ(built.Get().CurrentIndex(), 2);
    EXPECT_EQ(built.Get().ForcedIndex(), -1);
}

TEST(StateMachine, ADamagedIndexNamesNoStateAndNothingIsCalled)
{
    Owner owner;
    Built built = Build(&owner);
    Core::MemoryFile file;
    built.Get().Save(&file);
    std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    // The current index is the third integer from the end: 1 + 3 × 4 = 13 bytes from the end. The
    // bytes written leave it naming none of the three states.
    const size_t currentAt = bytes.size() - 1 - 3 * 4;
    bytes[currentAt] = 0x70;
    bytes[currentAt + 3] = 0x7f;
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    built.Get().Load(&in);
    owner.first = true;
    built.Get().Update(0.1f);
    built.Get().Update(0.1f);
    EXPECT_TRUE(owner.TakeLog().empty());
    // A truncated body reads zeros past its end and the machine stays usable.
    Core::MemoryFile truncated(bytes.data(), 5);
    built.Get().Load(&truncated);
    EXPECT_TRUE(truncated.HasReadFailed());
    built.Get().Reset(0.1f);
    built.Get().Update(0.1f);
    EXPECT_EQ(owner.TakeLog(), (Log{"enter A", "update A"}));
}

// A machine saved while A's second transition (delay 9) has held for 0.5 s,
// each case loaded with one value changed: it is runnable only while its
// indices name its states and its times are ones a run gives it.
TEST(StateMachine, ALoadedMachineIsRunnableOnlyWithItsIndicesAndTimesInRange)
{
    Owner owner;
    Built saved = BuildHoldingSecond(&owner);
    Core::MemoryFile file;
    saved.Get().Save(&file);
    const std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    // From the end: the machine's pending byte, initial, forced and current
    // index and time in state; before them C's, B's and A's bodies, A's
    // ending in its minimum time after the name "A", its second transition
    // (target, delay, elapsed) before the name.
    const size_t end = bytes.size();
    // The offsets are counted back from the end, with 17 bytes for the machine's own fields. A's
    // minimum time comes after its 24 bytes of transitions and the 5 name bytes. Its second
    // transition begins at byte 12, with the delay at 16 and the elapsed time at 20.
    const size_t time = end - 17, current = end - 13, forced = end - 9, initial = end - 5, pending = end - 1;
    const size_t aMinimum = 2 * 12 + 4 + 1;
    const size_t secondTarget = 12, secondDelay = 16, secondElapsed = 20;
    // Returns a copy of the bytes with one field overwritten by the value's own bytes, so the
    // floats and integers keep the machine's native layout.
    const auto with = [&](size_t at, auto value) {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(changed.data() + at, &value, sizeof value);
        return changed;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> body;
        bool runnable;
    } cases[] = {
        {"as saved", bytes, true},
        {"a forced state of the list", with(forced, int32_t{2}), true},
        {"an elapsed time still short of its delay", with(secondElapsed, 8.5f), true},
        {"an elapsed time that reached its delay", with(secondElapsed, 9.0f), false},
        {"an elapsed time that is not a number", with(secondElapsed, NAN), false},
        {"a negative elapsed time", with(secondElapsed, -0.5f), false},
        {"a negative delay", with(secondDelay, -1.0f), false},
        {"a transition to state 3 of 3", with(secondTarget, int32_t{3}), false},
        {"a minimum time that is infinite", with(aMinimum, INFINITY), false},
        {"the current state 3 of 3", with(current, int32_t{3}), false},
        {"the current state -1", with(current, int32_t{-1}), false},
        {"a forced state 3 of 3", with(forced, int32_t{3}), false},
        {"the initial state 99", with(initial, int32_t{99}), false},
        {"a time in state that is not a number", with(time, NAN), false},
        {"a negative time in state", with(time, -0.5f), false},
        {"an entry pending after time was counted", with(pending, uint8_t{1}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Owner other;
        Built loaded = Build(&other);
        Core::MemoryFile in(c.body.data(), static_cast<int>(c.body.size()));
        loaded.Get().Load(&in);
        // Each body is full length, so the read never fails and only the field's value decides
        // whether the machine is runnable.
        ASSERT_FALSE(in.HasReadFailed());
        EXPECT_EQ(loaded.Get().IsRunnable(), c.runnable);
    }
}

TEST(StateMachine, ACloneRunsIndependently)
{
    Owner owner;
    Built built = Build(&owner, 0.0f, 0.0f, 9.0f);
    built.Get().Update(0.1f);
    Core::ObjectPtr copy = built.Get().Clone();
    Machine& clone = *copy.GetAs<Machine>();
    // The clone has its own state objects, with the names copied.
    EXPECT_NE(clone.StateAt(0), built.a);
    EXPECT_EQ(clone.StateAt(0)->name, "A");
    owner.second = true;
    clone.Update(0.1f);
    // Time counted in the clone does not reach the original's transitions.
    EXPECT_EQ(built.a->transitions[1].elapsed, 0.0f);
    EXPECT_GT(clone.StateAt(0)->transitions[1].elapsed, 0.0f);
    owner.first = true;
    clone.Update(0.1f);
    EXPECT_EQ(clone.CurrentIndex(), 1);
    EXPECT_EQ(built.Get().CurrentIndex(), 0);
}

// A machine nested as state 1 of an outer machine: entered through its enter
// handler, stepped with the outer owner, left (and reset) through its own
// transitions.
TEST(StateMachine, ANestedMachineIsResetWhenLeftAndStartsAgainFromItsInitialState)
{
    Owner owner;
    PlainState* outerA = MakeState(0.0f, &Owner::EnterA, &Owner::UpdateA, nullptr, "A");
    outerA->AddTransition(1, &Owner::First, 0.0f);
    PlainState* innerB = MakeState(0.0f, &Owner::EnterB, &Owner::UpdateB, nullptr, "B");
    PlainState* innerC = MakeState(0.0f, &Owner::EnterC, &Owner::UpdateC, nullptr, "C");
    innerB->AddTransition(1, &Owner::Second, 0.0f);
    // The inner machine has no owner of its own; the outer machine steps it with the outer owner.
    Machine* inner = CORE_NEW Machine({innerB, innerC}, 0, 0.0f, nullptr);
    inner->SetOnEnter(&Owner::EnterInner);
    inner->AddTransition(0, &Owner::First, 0.0f);
    Core::ObjectPtr outer = CORE_NEW Machine({outerA, inner}, 0, 0.0f, &owner);
    Machine& m = *outer.GetAs<Machine>();
    m.Update(0.1f);
    owner.first = true;
    m.Update(0.1f);
    // Entering the inner machine calls its enter handler and then enters and updates its initial
    // state B, all in the frame the outer A fires.
    EXPECT_EQ(owner.TakeLog(), (Log{"enter A", "update A", "test first", "enter inner", "enter B", "update B"}));
    owner.first = false;
    owner.second = true;
    m.Update(0.1f);
    // The outer machine tests the inner machine's own transition First, and only then does inner B
    // test Second and move to C. B has no exit handler, so none is logged.
    EXPECT_EQ(owner.TakeLog(), (Log{"test first", "test second", "enter C", "update C"}));
    EXPECT_EQ(inner->CurrentIndex(), 1);
    owner.first = true;
    m.Update(0.1f);
    // When First holds, the inner machine's transition takes the outer machine back to A and
    // resets the inner machine to its initial state, with its entry pending.
    EXPECT_EQ(inner->CurrentIndex(), 0) << "leaving the inner machine resets it";
    EXPECT_TRUE(inner->IsResetPending());
    EXPECT_EQ(m.CurrentIndex(), 0);
}

} // namespace
