-- Sizes: a width and a height, as a table {Width = w, Height = h}. The GUI
-- makes every size it hands to a script with CreateSize and reads Width and
-- Height back.

-- A new size; a missing width or height is 0.
function CreateSize(width, height)
    return {Width = width or 0, Height = height or 0}
end
