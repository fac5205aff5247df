-- 3x3 matrices: the plane's affine transforms, as tables of nine numbers
-- m[1] .. m[9] in rows ({a, b, tx, c, d, ty, 0, 0, 1}).

Matrix3x3 = {}
Matrix3x3.__index = Matrix3x3

-- The identity, or the matrix of the nine given numbers.
function CreateMatrix3x3(...)
    local m = {...}
    if #m ~= 9 then
        m = {1, 0, 0, 0, 1, 0, 0, 0, 1}
    end
    m.className = "Matrix3x3"
    return setmetatable(m, Matrix3x3)
end

-- A turn by degrees about the origin followed by a move by (x, y).
function Matrix3x3Transform(degrees, x, y)
    local a = math.rad(degrees)
    local c, s = math.cos(a), math.sin(a)
    return CreateMatrix3x3(c, -s, x, s, c, y, 0, 0, 1)
end

function Matrix3x3.__mul(p, q)
    local r = {}
    for i = 0, 2 do
        for j = 1, 3 do
            r[i * 3 + j] = p[i * 3 + 1] * q[j] + p[i * 3 + 2] * q[3 + j] + p[i * 3 + 3] * q[6 + j]
        end
    end
    return CreateMatrix3x3(unpack(r))
end

-- The point moved by the matrix.
function Matrix3x3.TransformPoint(m, point)
    return CreatePoint(m[1] * point.X + m[2] * point.Y + m[3], m[4] * point.X + m[5] * point.Y + m[6])
end

-- The vector turned by the matrix (without the move).
function Matrix3x3.TransformVector(m, vector)
    return CreateVector(m[1] * vector.X + m[2] * vector.Y, m[4] * vector.X + m[5] * vector.Y)
end
