/*
 * Checks the byte layout of the mouse record and the key entry sent over the wire. Each record is
 * filled field by field, written into a buffer pre-filled with 0xEE, compared byte for byte, then
 * read back. Because of the 0xEE fill, every reserved or unused byte must be written as zero or
 * the comparison fails. Multi-byte integers go least significant byte first, so 0x01020304 becomes
 * 4, 3, 2, 1 and -2 becomes FE FF FF FF.
 */
#include "Input_KeyNetworkEntry.h"
#include "Input_MouseNetworkRecord.h"

#include <gtest/gtest.h>

#include <vector>

TEST(InputWireRecords, MouseRecordIs28LittleEndianBytes)
{
    Input::MouseNetworkRecord record;
    record.buttons[0].pressed = 1;
    record.buttons[0].triggered = 1;
    record.buttons[1].up = 1;
    record.buttons[2].latch = 1;
    record.x = 0x01020304;
    record.y = -2;
    record.inWindow = 1;
    record.moved = 0;
    record.cursorVisible = 1;
    std::vector<unsigned char> bytes(Input::MouseNetworkRecord::Size, 0xEE);
    record.Write(bytes.data());
    const std::vector<unsigned char> expected = {
        1, 1, 0, 0, 0,   // left
        0, 0, 0, 0, 1,   // middle
        0, 0, 1, 0, 0,   // right
        0,               // reserved
        4, 3, 2, 1,      // x
        0xFE, 0xFF, 0xFF, 0xFF, // y
        1, 0, 1,         // in window, moved, cursor visible
        0,               // reserved
    };
    EXPECT_EQ(bytes, expected);

    Input::MouseNetworkRecord back;
    back.Read(bytes.data());
    EXPECT_EQ(back.x, record.x);
    EXPECT_EQ(back.y, -2);
    EXPECT_EQ(back.buttons[1].up, 1);
    EXPECT_EQ(back.buttons[2].latch, 1);
    EXPECT_EQ(back.cursorVisible, 1);
}

TEST(InputWireRecords, KeyEntryIs12LittleEndianBytes)
{
    Input::KeyNetworkEntry entry;
    entry.state.pressed = 1;
    entry.state.down = 1;
    entry.virtualKey = 0x1B;
    std::vector<unsigned char> bytes(Input::KeyNetworkEntry::Size, 0xEE);
    entry.Write(bytes.data());
    // Pressed lands at byte 0 and down at byte 3, the same places they hold in each mouse button's
    // group, and the virtual key fills the four bytes from offset 8.
    const std::vector<unsigned char> expected = {1, 0, 0, 1, 0, 0, 0, 0, 0x1B, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    Input::KeyNetworkEntry back;
    back.Read(bytes.data());
    EXPECT_EQ(back.virtualKey, 0x1B);
    EXPECT_EQ(back.state.down, 1);
}
