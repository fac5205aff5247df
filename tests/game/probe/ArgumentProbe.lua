-- The bad-argument probe, run as the script of the running game's current
-- level. Every script class the game registers is found through the globals
-- and the registry (a class is a global table whose "className" is its own
-- name and whose handle metatable the registry keeps under that name); each
-- run probes a few of them, which the test chooses through globals of the
-- main state (below).
--
-- Calls (the constructor and every function of the class table): with no
-- argument, then with each bad value once and in six places. Each method
-- gets an object of its own, so that one that destroys its object does not
-- hide the others. A Lua error is a fine answer; the probe reports, through
-- the test's ArgumentProbeNote(kind, text), every call before it is made
-- ("call"), calls that take long ("slow") and errors that say memory ran out
-- ("memory").
--
-- Then, for each bad number, one more object is placed in the game (game
-- objects in the level's first layer, controls in a form of the HUD, forms
-- in the HUD, viewports in the level), every method is called on it with
-- that number, and the game draws it for two frames before it is taken out.
--
-- A class whose objects a script cannot make (the game's own) is probed on
-- the running game's object: its level switches, saves, loads and network
-- sessions are all asked for.

local Note = ArgumentProbeNote
local SlowCall = 3.0 -- seconds of processor time

-- The string keys of t whose entries keep(name, value) accepts, sorted.
local function SortedNames(t, keep)
    local names = {}
    for name, value in pairs(t) do
        if type(name) == "string" and keep(name, value) then
            names[#names + 1] = name
        end
    end
    table.sort(names)
    return names
end

local function ClassNames()
    local registry = debug.getregistry()
    return SortedNames(_G, function(name, class)
        return type(class) == "table" and rawget(class, "className") == name and type(registry[name]) == "table"
    end)
end

local function MethodNames(class)
    return SortedNames(class, function(name, value)
        return type(value) == "function" and name ~= "new"
    end)
end

-- A string far past every bound on names and texts (made once: Lua keeps
-- one copy of a string however often it is passed). Objects that keep a
-- name keep a copy, and the collector does not see their size: a megabyte
-- keeps the probe's memory within its limit.
local LongString = string.rep("x", 2 ^ 20)

-- Each bad value: its name, a maker, and whether it is a number.
local BadValues = {
    {"nil", function() return nil end, false},
    {"false", function() return false end, false},
    {"a string", function() return "probe" end, false},
    {"a 1 MB string", function() return LongString end, false},
    {"a table", function() return {} end, false},
    {"a function", function() return print end, false},
    {"an Object", function() return Object() end, false},
    {"a Circle2D", function() return Circle2D() end, false},
    {"NaN", function() return 0 / 0 end, true},
    {"+inf", function() return math.huge end, true},
    {"-inf", function() return -math.huge end, true},
    {"2^31", function() return 2 ^ 31 end, true},
    {"2^53", function() return 2 ^ 53 end, true},
    {"1e30", function() return 1e30 end, true},
    {"1e-30", function() return 1e-30 end, true},
    {"-1", function() return -1 end, true},
    {"-2^31", function() return -2 ^ 31 end, true},
    {"-1e30", function() return -1e30 end, true},
}

local function Call(what, f, ...)
    Note("call", what)
    local started = os.clock()
    local ok, message = pcall(f, ...)
    local spent = os.clock() - started
    if spent > SlowCall then
        Note("slow", string.format("%s took %.2f s", what, spent))
    end
    if not ok and type(message) == "string" and message:find("not enough memory", 1, true) then
        Note("memory", what .. ": " .. message)
    end
    return ok, message
end

-- Calls f with the bad value in the first place, then in six places.
local function CallWithBadValue(what, f, object, value)
    local v = value[2]
    Call(what .. "(" .. value[1] .. ")", f, object, v())
    Call(what .. "(" .. value[1] .. " x6)", f, object, v(), v(), v(), v(), v(), v())
end

-- A new object of the class: made without arguments, else with plain ones
-- (a point and numbers, a name and numbers), else with a bad value as the
-- probe passes them; or else the running game's own object of that class (a
-- script cannot make a second game, for one).
local function NewObject(className)
    local class = _G[className]
    local ways = {
        function() return class() end,
        function() return class(CreatePoint(1, 1), 1, 1, 1, 1, 1) end,
        function() return class("probe", 1, 1, 1, 1, 1) end,
    }
    for _, value in ipairs(BadValues) do
        local v = value[2]
        ways[#ways + 1] = function() return class(v()) end
        ways[#ways + 1] = function() return class(v(), v(), v(), v(), v(), v()) end
    end
    for _, make in ipairs(ways) do
        local ok, object = pcall(make)
        if ok and object ~= nil then
            return object
        end
    end
    for _, existing in ipairs({Game.Get(), HUD.Get(), self}) do
        if tostring(existing) == className then
            return existing
        end
    end
    return nil
end

local function ProbeConstructor(className)
    local class = _G[className]
    Call(className .. "()", class)
    for _, value in ipairs(BadValues) do
        local v = value[2]
        Call(className .. "(" .. value[1] .. ")", class, v())
        Call(className .. "(" .. value[1] .. " x6)", class, v(), v(), v(), v(), v(), v())
    end
end

local function ProbeMethods(className, methods)
    local class = _G[className]
    for _, method in ipairs(methods) do
        local object = NewObject(className)
        if object == nil then
            return
        end
        local what = className .. ":" .. method
        Call(what .. "()", class[method], object)
        for _, value in ipairs(BadValues) do
            CallWithBadValue(what, class[method], object, value)
        end
    end
end

local function ProbePlaced(className, methods)
    local class = _G[className]
    local hud = HUD.Get()
    local form = Form()
    if hud ~= nil then
        hud:AddForm(form)
    end
    local layer = self:GetLayer(0)
    local removals = {}
    for _, value in ipairs(BadValues) do
        local object = value[3] and NewObject(className) or nil
        if object ~= nil then
            if layer ~= nil then
                pcall(Layer.AddGameObject, layer, object)
                removals[#removals + 1] = function() pcall(Layer.RemoveGameObject, layer, object) end
            end
            pcall(Form.AddControl, form, object)
            if hud ~= nil then
                pcall(HUD.AddForm, hud, object)
            end
            pcall(Level.AddViewport, self, object)
            removals[#removals + 1] = function() pcall(Level.RemoveViewport, self, object) end
            for _, method in ipairs(methods) do
                local v = value[2]
                Call(className .. ":" .. method .. "(" .. value[1] .. " x6), placed", class[method], object,
                     v(), v(), v(), v(), v(), v())
            end
        end
    end
    return form, removals
end

-- The classes of this run: ArgumentProbeCount of them from index
-- ArgumentProbeFirst (from 1) of the sorted names. ArgumentProbeOnly, when
-- set, lists the classes to probe ("A,B"); the others are passed over.
local function Selected(names)
    local selected = {}
    for i = ArgumentProbeFirst, math.min(ArgumentProbeFirst + ArgumentProbeCount - 1, #names) do
        local name = names[i]
        if ArgumentProbeOnly == nil or ("," .. ArgumentProbeOnly .. ","):find("," .. name .. ",", 1, true) then
            selected[#selected + 1] = name
        else
            Note("done", name)
        end
    end
    return selected
end

local names = ClassNames()
Note("classes", tostring(#names))
local forms, removals = {}, {}
for _, className in ipairs(Selected(names)) do
    local methods = MethodNames(_G[className])
    Note("class", className .. " " .. #methods)
    ProbeConstructor(className)
    ProbeMethods(className, methods)
    local form, removal = ProbePlaced(className, methods)
    forms[#forms + 1] = form
    for _, remove in ipairs(removal) do
        removals[#removals + 1] = remove
    end
    -- A probed call may have asked for another level, which ends this
    -- script at the next frame: the class counts as probed from here.
    Note("done", className)
end
Note("call", "the placed objects drawn")
Script.WaitFrame(2)
for _, remove in ipairs(removals) do
    remove()
end
for _, form in ipairs(forms) do
    pcall(Form.Close, form)
end
