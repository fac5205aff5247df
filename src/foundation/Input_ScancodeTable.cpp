/*
 * Builds, once at static initialization, a table from every SDL scancode to a virtual-key code,
 * and looks scancodes up in it. Each Add function fills one group of keys into the zero-filled
 * table, and entries no group touches stay 0, which callers take as no key. Several scancodes
 * share a code, so the mapping cannot be reversed uniquely.
 */
#include "Input_ScancodeTable.h"

#include <array>

namespace Input {

namespace {

using Table = std::array<unsigned char, SDL_NUM_SCANCODES>;

void AddLettersAndDigits(Table& t)
{
    // SDL numbers A to Z in one run, so one loop fills in 'A' to 'Z'; SDL_SCANCODE_C, two past A,
    // gets 'C'.
    for (int i = 0; i < 26; ++i)
        t[SDL_SCANCODE_A + i] = static_cast<unsigned char>('A' + i);
    // SDL places 0 after 9, while the character codes put '0' before '1', so 1 to 9 are filled in
    // a loop and 0 is set alone.
    for (int i = 0; i < 9; ++i)
        t[SDL_SCANCODE_1 + i] = static_cast<unsigned char>('1' + i);
    t[SDL_SCANCODE_0] = '0';
}

void AddMainBlock(Table& t)
{
    t[SDL_SCANCODE_RETURN] = 13;
    t[SDL_SCANCODE_ESCAPE] = 27;
    t[SDL_SCANCODE_BACKSPACE] = 8;
    t[SDL_SCANCODE_TAB] = 9;
    t[SDL_SCANCODE_SPACE] = 32;
    t[SDL_SCANCODE_MINUS] = 189;        // VK_OEM_MINUS
    t[SDL_SCANCODE_EQUALS] = 187;       // VK_OEM_PLUS
    t[SDL_SCANCODE_LEFTBRACKET] = 219;  // VK_OEM_4
    t[SDL_SCANCODE_RIGHTBRACKET] = 221; // VK_OEM_6
    t[SDL_SCANCODE_BACKSLASH] = 220;    // VK_OEM_5
    // The key beside Enter on non-US boards shares the backslash code.
    t[SDL_SCANCODE_NONUSHASH] = 220;
    t[SDL_SCANCODE_SEMICOLON] = 186;    // VK_OEM_1
    t[SDL_SCANCODE_APOSTROPHE] = 222;   // VK_OEM_7
    t[SDL_SCANCODE_GRAVE] = 192;        // VK_OEM_3
    t[SDL_SCANCODE_COMMA] = 188;        // VK_OEM_COMMA
    t[SDL_SCANCODE_PERIOD] = 190;       // VK_OEM_PERIOD
    t[SDL_SCANCODE_SLASH] = 191;        // VK_OEM_2
    t[SDL_SCANCODE_CAPSLOCK] = 20;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 226; // VK_OEM_102
    t[SDL_SCANCODE_APPLICATION] = 93;     // VK_APPS
}

void AddFunctionKeys(Table& t)
{
    // F1 to F12 and F13 to F24 are two separate contiguous runs in SDL; F3 gets 112 + 2 = 114 and
    // F13 gets 124.
    for (int i = 0; i < 12; ++i)
        t[SDL_SCANCODE_F1 + i] = static_cast<unsigned char>(112 + i);
    for (int i = 0; i < 12; ++i)
        t[SDL_SCANCODE_F13 + i] = static_cast<unsigned char>(124 + i);
}

void AddNavigation(Table& t)
{
    t[SDL_SCANCODE_PRINTSCREEN] = 44; // VK_SNAPSHOT
    t[SDL_SCANCODE_SCROLLLOCK] = 145;
    t[SDL_SCANCODE_PAUSE] = 19;
    t[SDL_SCANCODE_INSERT] = 45;
    t[SDL_SCANCODE_HOME] = 36;
    t[SDL_SCANCODE_PAGEUP] = 33;
    t[SDL_SCANCODE_DELETE] = 46;
    t[SDL_SCANCODE_END] = 35;
    t[SDL_SCANCODE_PAGEDOWN] = 34;
    t[SDL_SCANCODE_RIGHT] = 39;
    t[SDL_SCANCODE_LEFT] = 37;
    t[SDL_SCANCODE_DOWN] = 40;
    t[SDL_SCANCODE_UP] = 38;
}

void AddKeypad(Table& t)
{
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 144;
    t[SDL_SCANCODE_KP_DIVIDE] = 111;
    t[SDL_SCANCODE_KP_MULTIPLY] = 106;
    t[SDL_SCANCODE_KP_MINUS] = 109;
    t[SDL_SCANCODE_KP_PLUS] = 107;
    t[SDL_SCANCODE_KP_ENTER] = 13;
    // Keypad 1 to 9 run in order, with keypad 0 after them, the same split as the main digits;
    // KP_5 gets 97 + 4 = 101.
    for (int i = 0; i < 9; ++i)
        t[SDL_SCANCODE_KP_1 + i] = static_cast<unsigned char>(97 + i);
    t[SDL_SCANCODE_KP_0] = 96;
    t[SDL_SCANCODE_KP_PERIOD] = 110;  // VK_DECIMAL
    t[SDL_SCANCODE_KP_EQUALS] = 146;  // VK_OEM_NEC_EQUAL
    t[SDL_SCANCODE_KP_COMMA] = 108;   // VK_SEPARATOR
}

void AddSystemKeys(Table& t)
{
    t[SDL_SCANCODE_EXECUTE] = 43;
    t[SDL_SCANCODE_HELP] = 47;
    t[SDL_SCANCODE_SELECT] = 41;
    t[SDL_SCANCODE_CANCEL] = 3;
    t[SDL_SCANCODE_CLEAR] = 12;
    // Return, keypad Enter and this key all give 13, so the code alone cannot tell them apart.
    t[SDL_SCANCODE_RETURN2] = 13;
    t[SDL_SCANCODE_SEPARATOR] = 108;
    t[SDL_SCANCODE_CRSEL] = 247;
    t[SDL_SCANCODE_EXSEL] = 248;
    t[SDL_SCANCODE_SLEEP] = 95;
    t[SDL_SCANCODE_INTERNATIONAL2] = 21; // VK_KANA
    t[SDL_SCANCODE_INTERNATIONAL4] = 28; // VK_CONVERT
    t[SDL_SCANCODE_INTERNATIONAL5] = 29; // VK_NONCONVERT
    t[SDL_SCANCODE_LANG1] = 21;          // VK_HANGUL
    t[SDL_SCANCODE_LANG2] = 25;          // VK_HANJA
}

void AddModifiers(Table& t)
{
    // Only the sided codes are set here; the unsided ones are added later from these.
    t[SDL_SCANCODE_LCTRL] = 162;
    t[SDL_SCANCODE_LSHIFT] = 160;
    t[SDL_SCANCODE_LALT] = 164;
    t[SDL_SCANCODE_LGUI] = 91;
    t[SDL_SCANCODE_RCTRL] = 163;
    t[SDL_SCANCODE_RSHIFT] = 161;
    t[SDL_SCANCODE_RALT] = 165;
    t[SDL_SCANCODE_RGUI] = 92;
}

void AddMediaKeys(Table& t)
{
    t[SDL_SCANCODE_MUTE] = 173;
    t[SDL_SCANCODE_VOLUMEUP] = 175;
    t[SDL_SCANCODE_VOLUMEDOWN] = 174;
    t[SDL_SCANCODE_AUDIONEXT] = 176;
    t[SDL_SCANCODE_AUDIOPREV] = 177;
    t[SDL_SCANCODE_AUDIOSTOP] = 178;
    t[SDL_SCANCODE_AUDIOPLAY] = 179;
    // This shares its code with SDL_SCANCODE_MUTE.
    t[SDL_SCANCODE_AUDIOMUTE] = 173;
    t[SDL_SCANCODE_MEDIASELECT] = 181;
    t[SDL_SCANCODE_MAIL] = 180;
    t[SDL_SCANCODE_CALCULATOR] = 183; // VK_LAUNCH_APP2
    t[SDL_SCANCODE_COMPUTER] = 182;   // VK_LAUNCH_APP1
    t[SDL_SCANCODE_AC_SEARCH] = 170;
    t[SDL_SCANCODE_AC_HOME] = 172;
    t[SDL_SCANCODE_AC_BACK] = 166;
    t[SDL_SCANCODE_AC_FORWARD] = 167;
    t[SDL_SCANCODE_AC_STOP] = 169;
    t[SDL_SCANCODE_AC_REFRESH] = 168;
    t[SDL_SCANCODE_AC_BOOKMARKS] = 171;
}

Table BuildTable()
{
    // Value-initialization makes every scancode that no group names map to 0.
    Table t{};
    AddLettersAndDigits(t);
    AddMainBlock(t);
    AddFunctionKeys(t);
    AddNavigation(t);
    AddKeypad(t);
    AddSystemKeys(t);
    AddModifiers(t);
    AddMediaKeys(t);
    return t;
}

const Table scancodeTable = BuildTable();

} // namespace

unsigned char VirtualKeyFromScancode(SDL_Scancode scancode)
{
    // Out-of-range scancodes, whether negative or past the table, give 0 like unmapped ones.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return scancodeTable[scancode];
}

} // namespace Input
