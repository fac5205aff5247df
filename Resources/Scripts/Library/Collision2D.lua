-- Contact records: the collision engine hands its contact records to
-- scripts as tables made by these functions and sets their fields itself.

function CreateCOLLISION_C()
    return {}
end

function CreateBRECT_C()
    return {}
end

function CreateCIR_C()
    return {}
end

function CreateLNS_C()
    return {}
end

function CreateDGEO_C()
    return {}
end

function CreateTMAP_DATA_BASE()
    return {}
end

function CreateTMAP_DATA()
    return {}
end

function CreateTMAP_C()
    return {}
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
