-- Contact records: the collision engine hands its contact records to
-- scripts as tables made by these functions (each names its record kind in
-- "className") and sets the record's fields itself. Arrays of points,
-- normals, user ids and inner records count from 1.

function CreateCOLLISION_C()
    return { className = "COLLISION_C" }
end

function CreateBRECT_C()
    return { className = "BRECT_C" }
end

function CreateCIR_C()
    return { className = "CIR_C" }
end

function CreateLNS_C()
    return { className = "LNS_C" }
end

function CreateDGEO_C()
    return { className = "DGEO_C" }
end

function CreateTMAP_DATA_BASE()
    return { className = "TMAP_DATA_BASE" }
end

function CreateTMAP_DATA()
    return { className = "TMAP_DATA" }
end

function CreateTMAP_C()
    return { className = "TMAP_C" }
end

-- Stores the four values that follow t in t, at 1 to 4.
function CreateArrayTable(t, a, b, c, d)
    t[1], t[2], t[3], t[4] = a, b, c, d
end

-- Stores every value that follows t in t, from 1 on.
function CreateArrayTableVar(t, ...)
    for i = 1, select("#", ...) do
        t[i] = (select(i, ...))
    end
end
