/*
 * Tests Input::KeyState, the five-flag record kept for each key. They check how Update steps the
 * flags from one held or not-held sample per frame, and the byte order Write and Read use.
 */
#include "Input_KeyState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "pressed triggered latch down up" as five digits.
std::string StateBytes(const Input::KeyState& s)
{
    // Each flag is added to '0', so this prints correctly only while every flag is 0 or 1.
    std::string out;
    for (unsigned char b : {s.pressed, s.triggered, s.latch, s.down, s.up})
        out += static_cast<char>('0' + b);
    return out;
}

struct Sequence {
    const char* name;
    std::vector<bool> held;
    std::vector<std::string> expected;
};

} // namespace

TEST(InputKeyState, FollowsFrameSequences)
{
    // Traced: the first held update sets pressed, triggered, latch and down; later held updates
    // keep only pressed and latch; the first release sets only up, and the next update clears it.
    const Sequence cases[] = {
        {"held three updates, then released",
         {true, true, true, false, false},
         {"11110", "10100", "10100", "00001", "00000"}},
        {"released then pressed again at once",
         {true, false, true},
         {"11110", "00001", "11110"}},
        {"never held", {false, false}, {"00000", "00000"}},
        {"one-update tap", {true, false, false}, {"11110", "00001", "00000"}},
    };
    for (const Sequence& c : cases) {
        Input::KeyState state;
        for (size_t i = 0; i < c.held.size(); ++i) {
            state.Update(c.held[i]);
            EXPECT_EQ(StateBytes(state), c.expected[i]) << c.name << ", update " << i + 1;
        }
    }
}

TEST(InputKeyState, WireOrderIsPressedTriggeredLatchDownUp)
{
    Input::KeyState state;
    state.pressed = 1;
    state.latch = 1;
    state.up = 1;
    // Presetting every byte to 9 shows Write overwrites all five bytes, including the zero flags.
    unsigned char bytes[5] = {9, 9, 9, 9, 9};
    state.Write(bytes);
    const unsigned char expected[5] = {1, 0, 1, 0, 1};
    EXPECT_EQ(0, memcmp(bytes, expected, 5));

    Input::KeyState back;
    const unsigned char other[5] = {0, 1, 0, 1, 0};
    back.Read(other);
    EXPECT_EQ(StateBytes(back), "01010");
}
