-- Vectors: a direction or a displacement in the plane, as a table
-- {className = "Vector2D", X = x, Y = y}. The engine makes every vector it
-- hands to a script with CreateVector and reads the fields X and Y back.

Vector2D = {}
Vector2D.__index = Vector2D

-- A new vector (x, y); a missing component is 0.
function CreateVector(x, y)
    return setmetatable({className = "Vector2D", X = x or 0, Y = y or 0}, Vector2D)
end

-- Sum and difference; a point taking part makes the result a point.
local function Combine(a, b, sign)
    local make = CreateVector
    if a.className == "Point2D" or b.className == "Point2D" then
        make = CreatePoint
    end
    return make(a.X + sign * b.X, a.Y + sign * b.Y)
end

function Vector2D.__add(a, b)
    return Combine(a, b, 1)
end

function Vector2D.__sub(a, b)
    return Combine(a, b, -1)
end

function Vector2D.__unm(a)
    return CreateVector(-a.X, -a.Y)
end

-- vector * number and number * vector.
function Vector2D.__mul(a, b)
    if type(a) == "number" then
        return CreateVector(a * b.X, a * b.Y)
    end
    return CreateVector(a.X * b, a.Y * b)
end

function Vector2D.__div(a, s)
    return CreateVector(a.X / s, a.Y / s)
end

function Vector2D.__eq(a, b)
    return a.X == b.X and a.Y == b.Y
end

function Vector2D.__tostring(a)
    return "(" .. a.X .. ", " .. a.Y .. ")"
end

function Vector2D.Dot(a, b)
    return a.X * b.X + a.Y * b.Y
end

-- The z of the three-dimensional cross product: a.X b.Y - a.Y b.X.
function Vector2D.Cross(a, b)
    return a.X * b.Y - a.Y * b.X
end

function Vector2D.Length(a)
    return math.sqrt(a.X * a.X + a.Y * a.Y)
end

-- A new vector of length 1 in a's direction; the zero vector stays zero.
function Vector2D.Normalized(a)
    local length = a:Length()
    if length == 0 then
        return CreateVector(0, 0)
    end
    return CreateVector(a.X / length, a.Y / length)
end
