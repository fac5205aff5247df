/*
 * Tests the keyboard against FakeInputDevices, whose held keys and lock states it reads on each
 * Update. They cover flag sequences, out-of-range codes, the wait after Reset, character
 * translation, first-key scans, the network byte form, replay lists and script handles. Tests
 * query by engine code but hold keys on the devices by virtual key, so the constants pair the two
 * numberings.
 */
#include "Core_ScriptHandle.h"
#include "FakeInputDevices.h"
#include "Input_KeyCodeTable.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Virtual key and engine code differ for the same key: A is virtual key 65 but engine code 53, and
// Space is 32 against 27, as the key code table gives.
constexpr int VkSpace = 32;
constexpr int VkA = 65;
constexpr int VkLShift = 160;
constexpr int CodeA = 53;
constexpr int CodeSpace = 27;

class InputKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // keyboardHolder owns the device; keyboard is a raw pointer that stays valid only while
        // the holder lives.
        keyboardHolder = Input::CreateKeyboard();
        keyboard = keyboardHolder.GetAs<Input::Keyboard>();
        keyboard->Update(); // ends the start-up wait: nothing is held
    }

    // Renders pressed, triggered, down and up as "PTDU" letters or dots for one engine code.
    std::string Flags(int code) const
    {
        std::string out;
        out += keyboard->IsPressed(code) ? 'P' : '.';
        out += keyboard->IsTriggered(code) ? 'T' : '.';
        out += keyboard->IsDown(code) ? 'D' : '.';
        out += keyboard->IsUp(code) ? 'U' : '.';
        return out;
    }

    FakeInputDevices devices;
    Core::ObjectPtr keyboardHolder;
    Input::Keyboard* keyboard = nullptr;
};

} // namespace

TEST_F(InputKeyboard, KeysFollowFrameSequences)
{
    struct Step { bool held; const char* flags; };
    // A press gives "PTD.", holding keeps only P, the release shows U, and the update after is
    // idle; a press right after a release triggers again.
    const Step steps[] = {
        {true, "PTD."}, {true, "P..."}, {true, "P..."}, {false, "...U"}, {false, "...."},
        {true, "PTD."}, {false, "...U"}, {true, "PTD."},
    };
    int update = 0;
    for (const Step& step : steps) {
        devices.Hold(VkA, step.held);
        keyboard->Update();
        EXPECT_EQ(Flags(CodeA), step.flags) << "update " << ++update;
    }
    // The keyboard created in SetUp is the one GetInstance returns.
    EXPECT_EQ(Input::Keyboard::GetInstance(), keyboard);
}

TEST_F(InputKeyboard, CodesOutsideTheTableReadAsReleased)
{
    // Virtual key 255 is held but never polled, and engine codes -1, 196 and 1000 read all false
    // rather than indexing past the table.
    devices.Hold(255);
    devices.Hold(VkA);
    keyboard->Update();
    for (int code : {-1, 196, 1000})
        EXPECT_EQ(Flags(code), "....") << code;
    EXPECT_EQ(keyboard->GetKeyAsChar(196), 0);
    std::vector<unsigned char> codes;
    std::vector<Input::KeyState> states;
    ASSERT_TRUE(keyboard->GetFrameInput(codes, states));
    // Frame lists carry virtual key numbers, so A appears as 65, not 53.
    EXPECT_EQ(codes, std::vector<unsigned char>{VkA}) << "virtual key 255 is never polled";
}

// After Reset, keys still held are ignored, but the wait gives up after 120 updates, so the 121st
// polls and reports a fresh press.
TEST_F(InputKeyboard, ResetIgnoresHeldKeysForAtMost120Updates)
{
    devices.Hold(VkA);
    keyboard->Update();
    keyboard->Reset();
    for (int update = 1; update <= 120; ++update) {
        keyboard->Update();
        ASSERT_EQ(Flags(CodeA), "....") << "update " << update;
    }
    keyboard->Update();
    EXPECT_EQ(Flags(CodeA), "PTD.") << "the 121st update polls even with the key held";
}

// The update that finds every key released ends the wait but still reports nothing; the next press
// then triggers normally. EndWait skips the wait entirely.
TEST_F(InputKeyboard, ResetWaitEndsInTheUpdateThatFindsAllKeysUp)
{
    devices.Hold(VkA);
    keyboard->Update();
    keyboard->Reset();
    keyboard->Update();
    devices.Hold(VkA, false);
    keyboard->Update();
    EXPECT_EQ(Flags(CodeA), "....");
    devices.Hold(VkA);
    keyboard->Update();
    EXPECT_EQ(Flags(CodeA), "PTD.");

    keyboard->Reset();
    keyboard->EndWait();
    keyboard->Update();
    EXPECT_EQ(Flags(CodeA), "PTD.") << "EndWait resumes polling at once";
}

TEST_F(InputKeyboard, CharactersFollowShiftCapsLockAndNumLock)
{
    struct Case { int code; bool shift; bool caps; bool num; char expected; };
    // These are engine codes. Shift and Caps Lock cancel for letters (both give 'a'), but Caps
    // Lock leaves digits alone. Keypad digits and the point need Num Lock and otherwise give 0,
    // while the keypad operators ignore it.
    const Case cases[] = {
        {53, false, false, false, 'a'}, {53, true, false, false, 'A'},
        {53, false, true, false, 'A'}, {53, true, true, false, 'a'},
        {78, false, false, false, 'z'},
        {44, false, true, false, '1'}, {44, true, false, false, '!'}, {43, true, false, false, ')'},
        {45, true, false, false, '@'}, {52, true, true, false, '('},
        {7, true, false, false, 9}, {9, false, false, false, 10}, {27, true, false, false, ' '},
        {83, false, false, true, '0'}, {92, true, false, true, '9'}, {83, false, false, false, 0},
        {97, false, false, true, '.'}, {97, false, false, false, 0},
        {93, false, false, false, '*'}, {94, false, false, false, '+'}, {96, false, false, false, '-'},
        {98, false, false, false, '/'}, {95, false, false, true, 0}, {6, false, false, false, 0},
        {155, false, false, false, ';'}, {155, true, false, false, ':'},
        {156, false, false, false, '='}, {156, true, false, false, '+'},
        {157, true, false, false, '<'}, {158, true, false, false, '_'}, {159, true, false, false, '>'},
        {160, false, false, false, '/'}, {160, true, false, false, '?'},
        {161, false, false, false, '`'}, {161, true, false, false, '~'},
        {162, true, false, false, '{'}, {163, false, false, false, '\\'}, {163, true, false, false, '|'},
        {164, true, false, false, '}'}, {165, false, false, false, '\''}, {165, true, false, false, '"'},
        {166, false, false, false, 0}, {22, false, false, false, 0},
    };
    for (const Case& c : cases) {
        // Modifiers and locks are set on the devices and an Update runs before each query, so
        // every case sees only its own combination.
        devices.Hold(VkLShift, c.shift);
        devices.capsLock = c.caps;
        devices.numLock = c.num;
        keyboard->Update();
        EXPECT_EQ(keyboard->GetKeyAsChar(c.code), c.expected)
            << "code " << c.code << " shift " << c.shift << " caps " << c.caps << " num " << c.num;
    }
}

TEST_F(InputKeyboard, RightShiftCountsAsShift)
{
    // Virtual key 161 is the right shift, as the scancode table maps RSHIFT.
    devices.Hold(161);
    keyboard->Update();
    EXPECT_EQ(keyboard->GetKeyAsChar(CodeA), 'A');
}

TEST_F(InputKeyboard, GetPressedAndAnyKeySkipTheMouseButtons)
{
    // Presetting code to -7 shows GetPressed and GetTriggered leave it unchanged when they return
    // false.
    int code = -7;
    // Virtual key 1 is engine code 0; neither GetPressed nor AnyKey counts it.
    devices.Hold(1);
    keyboard->Update();
    EXPECT_FALSE(keyboard->GetPressed(code));
    EXPECT_FALSE(keyboard->GetTriggered(code));
    EXPECT_EQ(code, -7);
    EXPECT_FALSE(keyboard->AnyKey());

    devices.Hold(6);
    keyboard->Update();
    EXPECT_TRUE(keyboard->AnyKey()) << "virtual key 6 counts";
    EXPECT_FALSE(keyboard->GetPressed(code)) << "engine code 5 (virtual key 6) is below the scan";

    devices.Hold(VkA);
    devices.Hold(VkSpace);
    keyboard->Update();
    // With A and Space both held, GetPressed reports Space, the lower engine code (27 before 53).
    // Once Space is released it reports A, and GetTriggered is false because A triggered an update
    // earlier.
    EXPECT_TRUE(keyboard->GetPressed(code));
    EXPECT_EQ(code, CodeSpace);
    devices.Hold(VkSpace, false);
    keyboard->Update();
    EXPECT_TRUE(keyboard->GetPressed(code));
    EXPECT_EQ(code, CodeA);
    EXPECT_FALSE(keyboard->GetTriggered(code));
}

TEST_F(InputKeyboard, NetworkStateListsKeysInCodeOrder)
{
    devices.Hold(VkA);
    devices.Hold(VkSpace);
    keyboard->Update();
    const void* data = nullptr;
    unsigned size = 0;
    keyboard->GetNetworkState(data, size);
    // Two held keys give 24 bytes, 12 per key, in engine code order: Space's entry comes before
    // A's even though A has the lower virtual key.
    ASSERT_EQ(size, 24u);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const std::vector<unsigned char> expected = {
        1, 1, 1, 1, 0, 0, 0, 0, VkSpace, 0, 0, 0,
        1, 1, 1, 1, 0, 0, 0, 0, VkA, 0, 0, 0,
    };
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 24), expected);

    Core::ObjectPtr remoteHolder = Input::CreateNetworkKeyboard();
    Input::Keyboard* remote = remoteHolder.GetAs<Input::Keyboard>();
    std::vector<unsigned char> received(bytes, bytes + 24);
    // The receiver applies whole 12-byte entries, skips the one naming an out-of-range key, and
    // ignores leftover bytes too short for an entry.
    received.insert(received.end(), {1, 0, 1, 0, 0, 0, 0, 0, 0x2C, 1, 0, 0}); // virtual key 300: skipped
    received.insert(received.end(), {1, 1, 1});                                 // trailing bytes
    remote->SetNetworkState(received.data(), static_cast<unsigned>(received.size()));
    EXPECT_TRUE(remote->IsTriggered(CodeA));
    EXPECT_TRUE(remote->IsPressed(CodeSpace));
    // A network keyboard has nothing to send, and a zero-length state clears all its keys.
    remote->GetNetworkState(data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    remote->SetNetworkState(received.data(), 0);
    EXPECT_FALSE(remote->IsPressed(CodeA)) << "an empty state clears the keyboard";

    // The first update after ReleaseAll reports the releases and the second clears them, so
    // nothing is active when the state is requested.
    keyboard->SetNetworkState(received.data(), 24);
    devices.ReleaseAll();
    keyboard->Update();
    keyboard->Update();
    keyboard->GetNetworkState(data, size);
    EXPECT_EQ(data, nullptr) << "a local keyboard ignores network state and has nothing to send";
}

TEST_F(InputKeyboard, NetworkKeyboardIgnoresTheDevices)
{
    Core::ObjectPtr remoteHolder = Input::CreateNetworkKeyboard();
    Input::Keyboard* remote = remoteHolder.GetAs<Input::Keyboard>();
    devices.Hold(VkA);
    // Update on a network keyboard does not poll the devices, so a held key stays unpressed.
    remote->Update();
    EXPECT_FALSE(remote->IsPressed(CodeA));
}

TEST_F(InputKeyboard, FrameListsCarryHeldAndReleasedKeys)
{
    // The list is preset to {99} to show that when nothing changed, GetChangedKeys returns false
    // and leaves its outputs untouched.
    std::vector<unsigned char> codes = {99};
    std::vector<Input::KeyState> states;
    keyboard->Update();
    EXPECT_FALSE(keyboard->GetChangedKeys(codes, states));
    EXPECT_EQ(codes, std::vector<unsigned char>{99});

    devices.Hold(VkSpace);
    devices.Hold(VkA);
    keyboard->Update();
    devices.Hold(VkA, false);
    keyboard->Update();
    // After Space is held and A released, the frame lists hold both keys by virtual key: Space
    // still pressed, and A with its up flag.
    ASSERT_TRUE(keyboard->GetFrameInput(codes, states));
    EXPECT_EQ(codes, (std::vector<unsigned char>{VkSpace, VkA}));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].up, 1);

    Core::ObjectPtr replayedHolder = Input::CreateNetworkKeyboard();
    Input::Keyboard* replayed = replayedHolder.GetAs<Input::Keyboard>();
    // SetKeyStates rebuilds a replay keyboard from the lists, and SetFrameInput with empty lists
    // clears every key.
    replayed->SetKeyStates(codes, states);
    EXPECT_TRUE(replayed->IsPressed(CodeSpace));
    EXPECT_TRUE(replayed->IsUp(CodeA));
    replayed->SetFrameInput({}, {});
    EXPECT_FALSE(replayed->IsPressed(CodeSpace));

    // Lists of unequal length (a damaged replay) apply up to the shorter one.
    const std::vector<unsigned char> twoCodes = {VkSpace, VkA};
    const std::vector<Input::KeyState> oneState = {states[0]};
    replayed->SetKeyStates(twoCodes, oneState);
    EXPECT_TRUE(replayed->IsPressed(CodeSpace));
    EXPECT_FALSE(replayed->IsUp(CodeA));
    // With one code and two states, A takes states[0], which was Space's pressed state, and Space,
    // pressed before the call, now reads released.
    replayed->SetKeyStates({VkA}, states);
    EXPECT_TRUE(replayed->IsPressed(CodeA)) << "A takes the first state";
    EXPECT_FALSE(replayed->IsPressed(CodeSpace));
}

TEST_F(InputKeyboard, ReplayStopKeyStartsAsEscape)
{
    // The replay stop key starts as Escape; the value set by SetStopKey is read back with
    // GetStopKey.
    EXPECT_EQ(keyboard->GetReplayStopKey(), Input::KeyCode::Escape);
    keyboard->SetStopKey(CodeA);
    EXPECT_EQ(keyboard->GetStopKey(), CodeA);
}

// Scripts see the application's devices under their own class names.
TEST(InputScriptHandles, DevicesPushHandlesWithTheirClassMetatables)
{
    FakeInputDevices devices;
    // The metatables are registered under the class names before any push so PushToScript can
    // attach them; the pop removes the two copies luaL_newmetatable left on the stack.
    lua_State* L = luaL_newstate();
    luaL_newmetatable(L, "MouseImp");
    luaL_newmetatable(L, "KeyboardImp");
    lua_pop(L, 2);
    Core::ObjectPtr mouse = Input::CreateNetworkMouse();
    Core::ObjectPtr keyboard = Input::CreateNetworkKeyboard();
    const std::pair<Core::ObjectPtr*, const char*> cases[] = {{&mouse, "MouseImp"}, {&keyboard, "KeyboardImp"}};
    for (const auto& c : cases) {
        // Each push leaves one userdata holding a ScriptHandle for the same object, and its
        // metatable must be the exact registered table.
        EXPECT_EQ((*c.first)->PushToScript(L), 1);
        auto* handle = static_cast<Core::ScriptHandle*>(lua_touserdata(L, -1));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(Core::HandleObject(*handle), c.first->Get());
        ASSERT_TRUE(lua_getmetatable(L, -1));
        luaL_getmetatable(L, c.second);
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << c.second;
        // The pop removes the handle, its metatable and the registry lookup.
        lua_pop(L, 3);
    }
    lua_close(L);
}
