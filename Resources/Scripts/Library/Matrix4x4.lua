-- 4x4 matrices, as tables of sixteen numbers m[1] .. m[16] in the order the
-- renderer keeps them (column after column).

Matrix4x4 = {}
Matrix4x4.__index = Matrix4x4

-- The identity, or the matrix of the sixteen given numbers.
function CreateMatrix4x4(...)
    local m = {...}
    if #m ~= 16 then
        m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
    end
    m.className = "Matrix4x4"
    return setmetatable(m, Matrix4x4)
end

-- The element of row r and column c, both from 1.
function Matrix4x4.Get(m, r, c)
    return m[(c - 1) * 4 + r]
end

function Matrix4x4.__mul(p, q)
    local r = {}
    for c = 1, 4 do
        for row = 1, 4 do
            local sum = 0
            for k = 1, 4 do
                sum = sum + p:Get(row, k) * q:Get(k, c)
            end
            r[(c - 1) * 4 + row] = sum
        end
    end
    return CreateMatrix4x4(unpack(r))
end

-- A move by (x, y, z).
function Matrix4x4Translation(x, y, z)
    local m = CreateMatrix4x4()
    m[13], m[14], m[15] = x, y, z or 0
    return m
end
