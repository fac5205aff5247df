-- Input: names for the mouse buttons and for the engine's key codes, the
-- codes the keyboard objects' IsPressed, IsTriggered, IsDown, IsUp and
-- GetKeyAsChar take and GetPressed and GetTriggered return. An engine key
-- code is a position in the engine's table of 196 keys, not the key's
-- platform value: "A" is 53, Escape 22, F1 99.

MouseButton = {Left = 0, Middle = 1, Right = 2}

Key = {
    Backspace = 6, Tab = 7, Enter = 9, Shift = 10, Control = 11, Alt = 12,
    Pause = 13, CapsLock = 14, Escape = 22, Space = 27, PageUp = 28,
    PageDown = 29, End = 30, Home = 31, Left = 32, Up = 33, Right = 34,
    Down = 35, Insert = 40, Delete = 41,
}

-- The digits "0" to "9" are codes 43 to 52, the letters "A" to "Z" 53 to
-- 78, and F1 to F12 follow on from 99.
for digit = 0, 9 do
    Key[tostring(digit)] = 43 + digit
end
for letter = 0, 25 do
    Key[string.char(string.byte("A") + letter)] = 53 + letter
end
for n = 1, 12 do
    Key["F" .. n] = 98 + n
end
