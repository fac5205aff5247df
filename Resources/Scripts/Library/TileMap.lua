-- Tile maps: conversions between positions and the cells of a grid of
-- square cells of the given size whose cell (0, 0) starts at origin.

-- The column and row holding the point; cells are counted from 0, and points
-- left of or below the origin give negative cells.
function CellAt(origin, size, point)
    return math.floor((point.X - origin.X) / size), math.floor((point.Y - origin.Y) / size)
end

-- The centre of the cell (column, row).
function CellCentre(origin, size, column, row)
    return CreatePoint(origin.X + (column + 0.5) * size, origin.Y + (row + 0.5) * size)
end
