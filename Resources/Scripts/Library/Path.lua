-- Paths: polylines of Point2D tables that objects can follow, measured along
-- their length.

Path = {}
Path.__index = Path

-- A new path through the given points (none is fine).
function CreatePath(...)
    local path = setmetatable({className = "Path", points = {}}, Path)
    for i = 1, select("#", ...) do
        path:AddPoint((select(i, ...)))
    end
    return path
end

function Path.AddPoint(path, point)
    path.points[#path.points + 1] = CreatePoint(point.X, point.Y)
end

function Path.Length(path)
    local length = 0
    for i = 2, #path.points do
        length = length + path.points[i - 1]:DistanceTo(path.points[i])
    end
    return length
end

-- The point at the given distance from the start, clamped to the ends; nil
-- for a path without points.
function Path.PointAt(path, distance)
    local points = path.points
    if #points == 0 then
        return nil
    end
    if distance <= 0 then
        return CreatePoint(points[1].X, points[1].Y)
    end
    for i = 2, #points do
        local a, b = points[i - 1], points[i]
        local piece = a:DistanceTo(b)
        if distance <= piece and piece > 0 then
            local t = distance / piece
            return CreatePoint(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t)
        end
        distance = distance - piece
    end
    local last = points[#points]
    return CreatePoint(last.X, last.Y)
end
