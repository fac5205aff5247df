#pragma once

namespace Input {

/// Number of engine key codes.
constexpr int KeyCodeCount = 196;

/// The engine key codes: position i holds the Windows virtual-key code of
/// engine key code i. Scripts, replays and network input name keys by these
/// positions, so the table never changes.
extern const unsigned char KeyCodeTable[KeyCodeCount];

/// The virtual-key code of an engine key code, or -1 outside 0..195.
int VirtualKeyFromKeyCode(int keyCode);

/// Windows virtual-key codes that the input code names.
namespace VirtualKey {
constexpr int LButton = 1;
constexpr int RButton = 2;
constexpr int MButton = 4;
constexpr int XButton1 = 5;
constexpr int XButton2 = 6;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18;
constexpr int Capital = 20;
constexpr int NumLock = 144;
constexpr int LShift = 160;
constexpr int RShift = 161;
constexpr int LControl = 162;
constexpr int RControl = 163;
constexpr int LMenu = 164;
constexpr int RMenu = 165;
} // namespace VirtualKey

/// Engine key codes that the input code names.
namespace KeyCode {
constexpr int Tab = 7;
constexpr int Return = 9;
constexpr int Escape = 22;
constexpr int Space = 27;
constexpr int Digit0 = 43;
constexpr int Digit9 = 52;
constexpr int LetterA = 53;
constexpr int LetterZ = 78;
constexpr int Numpad0 = 83;
constexpr int Numpad9 = 92;
constexpr int Multiply = 93;
constexpr int Add = 94;
constexpr int Subtract = 96;
constexpr int Decimal = 97;
constexpr int Divide = 98;
constexpr int LShift = 131;
constexpr int RShift = 132;
constexpr int Oem1 = 155;
constexpr int Oem7 = 165;
} // namespace KeyCode

} // namespace Input
