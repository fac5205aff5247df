-- Math: small numeric helpers that the standard math library lacks.

function Clamp(value, low, high)
    if value < low then
        return low
    end
    if value > high then
        return high
    end
    return value
end

-- The value a fraction t of the way from a to b.
function Lerp(a, b, t)
    return a + (b - a) * t
end

-- -1, 0 or 1.
function Sign(value)
    if value > 0 then
        return 1
    elseif value < 0 then
        return -1
    end
    return 0
end

-- Rounds half away from zero.
function Round(value)
    if value >= 0 then
        return math.floor(value + 0.5)
    end
    return -math.floor(-value + 0.5)
end

function DegreesToRadians(degrees)
    return degrees * math.pi / 180
end

function RadiansToDegrees(radians)
    return radians * 180 / math.pi
end
