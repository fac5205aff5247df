-- Input: names for the mouse buttons and the engine's key codes, for the
-- keyboard and mouse objects' IsPressed / IsTriggered / IsReleased.

MouseButton = {Left = 0, Middle = 1, Right = 2}

Key = {
    Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18,
    Pause = 19, CapsLock = 20, Escape = 27, Space = 32, PageUp = 33,
    PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
    Down = 40, Insert = 45, Delete = 46,
}

-- Digits "0" to "9" and letters "A" to "Z" use their upper-case character
-- codes; F1 to F12 follow on from 112.
for code = string.byte("0"), string.byte("9") do
    Key[string.char(code)] = code
end
for code = string.byte("A"), string.byte("Z") do
    Key[string.char(code)] = code
end
for n = 1, 12 do
    Key["F" .. n] = 111 + n
end
