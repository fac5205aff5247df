-- Points: a position in the plane, as a table
-- {className = "Point2D", X = x, Y = y}. The engine makes every point it
-- hands to a script with CreatePoint and reads the fields X and Y back.

Point2D = {}
Point2D.__index = Point2D

-- A new point (x, y); a missing coordinate is 0.
function CreatePoint(x, y)
    return setmetatable({className = "Point2D", X = x or 0, Y = y or 0}, Point2D)
end

-- point + vector: the moved point.
function Point2D.__add(a, b)
    return CreatePoint(a.X + b.X, a.Y + b.Y)
end

-- point - point: the vector from b to a; point - vector: the moved point.
function Point2D.__sub(a, b)
    if b.className == "Point2D" then
        return CreateVector(a.X - b.X, a.Y - b.Y)
    end
    return CreatePoint(a.X - b.X, a.Y - b.Y)
end

function Point2D.__eq(a, b)
    return a.X == b.X and a.Y == b.Y
end

function Point2D.__tostring(a)
    return "(" .. a.X .. ", " .. a.Y .. ")"
end

-- The distance between two points.
function Point2D.DistanceTo(a, b)
    local dx, dy = b.X - a.X, b.Y - a.Y
    return math.sqrt(dx * dx + dy * dy)
end
