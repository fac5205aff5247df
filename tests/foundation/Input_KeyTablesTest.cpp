/*
 * Checks the two tables that turn key identifiers into Windows virtual-key numbers: engine key
 * codes look up an ascending table, and SDL scancodes map by physical position. The last test ties
 * them together, requiring every virtual key a scancode yields to appear in the engine table.
 */
#include "Input_KeyCodeTable.h"
#include "Input_ScancodeTable.h"

#include <gtest/gtest.h>

#include <set>

TEST(InputKeyCodeTable, EngineCodesNameTheWindowsKeys)
{
    struct Case { int code; int virtualKey; };
    // Several engine codes share a virtual key, such as 15, 16 and 17 all giving 21, so the
    // mapping cannot be reversed uniquely.
    const Case cases[] = {
        {0, 1}, {2, 3}, {6, 8}, {9, 13}, {15, 21}, {16, 21}, {17, 21}, {20, 25}, {21, 25},
        {22, 27}, {27, 32}, {32, 37}, {35, 40}, {43, 48}, {52, 57}, {53, 65}, {78, 90},
        {79, 91}, {82, 95}, {83, 96}, {92, 105}, {98, 111}, {99, 112}, {122, 135},
        {123, 144}, {125, 146}, {126, 146}, {130, 150}, {131, 160}, {136, 165}, {154, 183},
        {155, 186}, {161, 192}, {162, 219}, {166, 223}, {167, 225}, {173, 231}, {174, 233},
        {195, 254},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Input::VirtualKeyFromKeyCode(c.code), c.virtualKey) << "engine code " << c.code;
}

TEST(InputKeyCodeTable, AscendsAndRejectsCodesOutsideTheTable)
{
    // Neighbouring entries may be equal because of those shared values but must never decrease;
    // valid codes run from 0 to 195, and -1 or 196 return -1.
    for (int i = 1; i < Input::KeyCodeCount; ++i)
        EXPECT_LE(Input::KeyCodeTable[i - 1], Input::KeyCodeTable[i]) << "position " << i;
    EXPECT_EQ(Input::VirtualKeyFromKeyCode(-1), -1);
    EXPECT_EQ(Input::VirtualKeyFromKeyCode(196), -1);
}

TEST(InputScancodeTable, MapsKeysByUnitedStatesPosition)
{
    struct Case { SDL_Scancode scancode; int virtualKey; };
    // Unmapped scancodes such as UNKNOWN and POWER give 0, not the -1 the key code lookup uses.
    const Case cases[] = {
        {SDL_SCANCODE_A, 65}, {SDL_SCANCODE_Z, 90}, {SDL_SCANCODE_1, 49}, {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_SPACE, 32}, {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_DOWN, 40}, {SDL_SCANCODE_F1, 112}, {SDL_SCANCODE_F24, 135},
        {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_9, 105}, {SDL_SCANCODE_KP_PERIOD, 110},
        {SDL_SCANCODE_LSHIFT, 160}, {SDL_SCANCODE_RSHIFT, 161}, {SDL_SCANCODE_LCTRL, 162},
        {SDL_SCANCODE_RALT, 165}, {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_GRAVE, 192},
        {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_CAPSLOCK, 20}, {SDL_SCANCODE_NUMLOCKCLEAR, 144},
        {SDL_SCANCODE_UNKNOWN, 0}, {SDL_SCANCODE_POWER, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Input::VirtualKeyFromScancode(c.scancode), c.virtualKey) << "scancode " << static_cast<int>(c.scancode);
    // Values at or past SDL_NUM_SCANCODES and negative ones also give 0, so both ends of the range
    // are checked.
    EXPECT_EQ(Input::VirtualKeyFromScancode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
    EXPECT_EQ(Input::VirtualKeyFromScancode(static_cast<SDL_Scancode>(-3)), 0);
}

// Every virtual key a physical key produces must be reachable through an
// engine key code, or scripts could never ask for it.
TEST(InputScancodeTable, EveryMappedKeyHasAnEngineCode)
{
    // Every table value goes into a set so each membership check is a lookup; 0 is skipped because
    // it means unmapped.
    const std::set<int> known(Input::KeyCodeTable, Input::KeyCodeTable + Input::KeyCodeCount);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const int virtualKey = Input::VirtualKeyFromScancode(static_cast<SDL_Scancode>(s));
        if (virtualKey != 0) {
            EXPECT_TRUE(known.count(virtualKey)) << "scancode " << s << " -> " << virtualKey;
        }
    }
}
