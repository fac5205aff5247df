-- Colours: red, green, blue and alpha, as a table
-- {className = "Color", R = r, G = g, B = b, A = a}. The engine makes every
-- colour it hands to a script with CreateColor and reads R, G, B and A back.

Color = {}
Color.__index = Color

-- A new colour; missing red, green and blue are 0, a missing alpha is 1.
function CreateColor(r, g, b, a)
    return setmetatable({className = "Color", R = r or 0, G = g or 0, B = b or 0, A = a or 1}, Color)
end

-- Component-wise sum and difference, as the engine's colours add up.
function Color.__add(x, y)
    return CreateColor(x.R + y.R, x.G + y.G, x.B + y.B, x.A + y.A)
end

function Color.__sub(x, y)
    return CreateColor(x.R - y.R, x.G - y.G, x.B - y.B, x.A - y.A)
end

-- colour * number and number * colour: every component scaled.
function Color.__mul(x, y)
    if type(x) == "number" then
        x, y = y, x
    end
    return CreateColor(x.R * y, x.G * y, x.B * y, x.A * y)
end

function Color.__eq(x, y)
    return x.R == y.R and x.G == y.G and x.B == y.B and x.A == y.A
end

function Color.__tostring(x)
    return "(" .. x.R .. ", " .. x.G .. ", " .. x.B .. ", " .. x.A .. ")"
end
