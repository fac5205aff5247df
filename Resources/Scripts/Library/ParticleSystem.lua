-- Particle systems: ranges of values handed to the particle setters as
-- pairs (first, second), made from one value and a spread.

-- The pair value - spread, value + spread.
function Spread(value, spread)
    return value - spread, value + spread
end

-- A colour with its alpha replaced, for fading particles out.
function WithAlpha(colour, alpha)
    return CreateColor(colour.R, colour.G, colour.B, alpha)
end
