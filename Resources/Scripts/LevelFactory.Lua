-- The level factory of Nocterra: which level each index and each name makes,
-- and the scenery of every level (layer, camera, viewport, the named sprites
-- with their images, frames, positions, depths, opacities and visibility,
-- and the music).
--
-- Positions are level coordinates: the origin is the window's centre, x to
-- the right, y up, one unit per pixel of the 1280 x 720 window. A sprite is
-- drawn centred on its position; depth (z-order) grows towards the viewer.
--
-- Every screen and the match are levels of the game's own classes.

local LevelNames = {
    "TitleSplash", "Menu", "level0", "Tutorial", "Credits", "Splash", "HypnosWin", "EpialesWin", "NoWin",
}

-- Distance of the camera from the plane z = 0 at which one unit is one pixel
-- for a 45 degree field of view and a 720 pixel high window.
local CameraDistance = 360 / math.tan(math.rad(22.5))

-- The game's folder, or "" before the game exists.
local function Directory()
    local game = Game.Get()
    if game == nil then
        return ""
    end
    return game:GetDirectory()
end

local function ResolutionOf(getter, default)
    local game = Game.Get()
    if game == nil then
        return default
    end
    return game[getter](game)
end

local function AnimationPath(file)
    return Directory() .. "\\Resources\\Animations\\" .. file
end

local function MusicPath(file)
    return Directory() .. "\\Resources\\Music\\" .. file
end

-- An animation of an image cut into frames side by side, one row.
local function Strip(file, frames)
    local delays = {}
    for i = 1, frames or 1 do
        delays[i] = 0.0
    end
    return SpriteAnimation(AnimationPath(file), frames or 1, 1, unpack(delays))
end

-- A new level of the class given with one layer, a camera that shows it
-- pixel for pixel and a viewport over the window.
local function NewLevel(class, name, clearColour)
    local level = class()
    level:SetName(name)
    level:SetClearBackBuffer(true)
    level:SetClearColor(clearColour or CreateColor(0.04, 0.03, 0.1, 1))
    local layer = Layer(0)
    layer:SetName("Scene")
    level:AddLayer(layer)
    local camera = Camera(45)
    camera:SetName("Camera")
    camera:SetPosition(0, 0)
    camera:SetZOrder(CameraDistance)
    layer:AddGameObject(camera)
    local viewport = Viewport(0, 0, ResolutionOf("GetResolutionWidth", 1280),
        ResolutionOf("GetResolutionHeight", 720))
    viewport:SetName("Window")
    viewport:SetCamera(camera)
    level:AddViewport(viewport)
    return level, layer
end

-- A named sprite of the given class from its animations, placed at (x, y)
-- with depth z and added to layer. Options: opacity, visible, scale, centre
-- ({x, y}).
local function Place(layer, class, name, animations, x, y, z, options)
    options = options or {}
    local sprite = class(unpack(animations))
    sprite:SetName(name)
    sprite:SetPosition(x, y)
    sprite:SetZOrder(z)
    if options.scale then
        sprite:SetScale(options.scale, options.scale)
    end
    if options.centre then
        sprite:SetCenter(CreatePoint(options.centre[1], options.centre[2]))
    end
    if options.opacity then
        sprite:SetOpacity(options.opacity)
    end
    if options.visible == false then
        sprite:SetVisible(false)
    end
    layer:AddGameObject(sprite)
    return sprite
end

-- A full-window background: a little larger than the window, because it
-- lies deeper than the plane the camera shows pixel for pixel.
local function Background(layer, name, file, z, options)
    options = options or {}
    options.scale = options.scale or 1.01
    return Place(layer, Sprite, name, {Strip(file)}, 0, 0, z, options)
end

-- A plain sky stored at half the window's size.
local function Sky(layer, name, file, z, options)
    options = options or {}
    options.scale = 2.02
    return Background(layer, name, file, z, options)
end

-- Background music: a JukeBox over the file, repeating, when the JukeBox
-- class can play.
local function Music(level, file)
    if type(JukeBox) ~= "table" or JukeBox.new == nil then
        return
    end
    local jukeBox = JukeBox(MusicPath(file))
    level:CreateJukeBox(jukeBox)
    if JukeBox.SetRepeat ~= nil then
        jukeBox:SetRepeat(true)
    end
    if JukeBox.PlayMusic ~= nil then
        jukeBox:PlayMusic()
    end
end

-- The menu items with their areas' centres; the screens hit-test fixed
-- areas of 195 x 23, 170 x 23, 135 x 23 and 200 x 23 units.
local MenuItems = {
    {"NewGame", "MenuNewGame.png", 292.5, 128.5},
    {"Tutorial", "MenuTutorial.png", 280, 48.5},
    {"Credits", "MenuCredits.png", 262.5, -31.5},
    {"QuitGame", "MenuQuitGame.png", 295, -111.5},
}

local LogoY, LogoScale = 230, 0.7

-- Screens ------------------------------------------------------------------

local function BuildSplash()
    local level, layer = NewLevel(SplashLevel, "Splash", CreateColor(0, 0, 0, 1))
    -- The splash level fades its logo in.
    Place(layer, Logo, "Quenmoor", {Strip("Quenmoor.png")}, 0, 0, 0, {opacity = 0})
    return level
end

-- The menu's scenery: background, logo and items. The title shows the same
-- scenery under names ending in suffix, at the opacity given, and fades it in.
local function MenuScenery(layer, suffix, opacity)
    Background(layer, "MenuBG" .. suffix, "MenuBG.png", -2, {opacity = opacity})
    Place(layer, Logo, "Logo" .. suffix, {Strip("TitleLogo.png")}, 0, LogoY, -1,
        {opacity = opacity, scale = LogoScale})
    for _, item in ipairs(MenuItems) do
        Place(layer, Menu, item[1] .. suffix, {Strip(item[2], 2)}, item[3], item[4], -1, {opacity = opacity})
    end
end

local function BuildTitle()
    local level, layer = NewLevel(TitleLevel, "TitleSplash")
    MenuScenery(layer, "0", 0)
    Place(layer, Sprite, "OpeningPoem", {Strip("OpeningPoem.png")}, 0, -20, -1.5, {opacity = 0})
    Place(layer, Sprite, "Continue", {Strip("Continue.png")}, 0, -250, -1.5, {opacity = 0})
    Music(level, "MenuTheme.ogg")
    return level
end

local function BuildMenu()
    local level, layer = NewLevel(MenuLevel, "Menu")
    MenuScenery(layer, "", 1)
    Music(level, "MenuTheme.ogg")
    return level
end

local function BuildTutorial()
    local level, layer = NewLevel(TutorialLevel, "Tutorial")
    Sky(layer, "TutorialBG", "TutorialBG.png", -3)
    Place(layer, Sprite, "TutorialTitle", {Strip("TutorialTitle.png")}, 0, 270, -2.9)
    -- The index: one button per section (areas' centres).
    Place(layer, Menu, "Layout", {Strip("TutorialLayoutButton.png", 2)}, -67.5, 155.5, -2.5)
    Place(layer, Menu, "CardTypes", {Strip("TutorialCardTypesButton.png", 2)}, -33.5, 54.5, -2.5)
    Place(layer, Menu, "Walkthrough", {Strip("TutorialWalkthroughButton.png", 2)}, -1, -46.5, -2.5)
    Place(layer, Menu, "BackToMain", {Strip("TutorialBackToMainButton.png", 2)}, -6, -145.5, -2.5)
    -- The sections: backgrounds, pages (one animation per page), controls.
    local hidden = {visible = false}
    Sky(layer, "BackNeutral", "NeutralBG.png", -2, {visible = false})
    Sky(layer, "BackHypnos", "DreamBG.png", -2, {visible = false})
    Sky(layer, "BackEpiales", "NightmareBG.png", -2, {visible = false})
    local function Pages(prefix, count)
        local animations = {}
        for page = 0, count - 1 do
            animations[#animations + 1] = Strip(prefix .. page .. ".png")
        end
        return animations
    end
    Place(layer, Sprite, "LayoutTutorial", Pages("TutorialLayout", 1), 0, 60, -1, hidden)
    Place(layer, Sprite, "CardTypeTutorial", Pages("TutorialCards", 6), 0, 60, -1, hidden)
    Place(layer, Sprite, "WalkthroughTutorial", Pages("TutorialWalkthrough", 16), 0, 60, -1, hidden)
    Place(layer, Menu, "LeftArrow", {Strip("LeftArrow.png", 2)}, -168, -309.5, 0, hidden)
    Place(layer, Menu, "RightArrow", {Strip("RightArrow.png", 2)}, 168, -309.5, 0, hidden)
    Place(layer, Menu, "BackToMenu", {Strip("BackToMenu.png", 2)}, 0, -311, 0, hidden)
    Music(level, "MenuTheme.ogg")
    return level
end

local function BuildCredits()
    local level, layer = NewLevel(CreditsLevel, "Credits")
    Sky(layer, "CreditsBG", "CreditsBG.png", -3)
    -- The heading hangs below its position and comes to rest at the top of
    -- the window. It starts with its lower edge 10 units above the return
    -- button (y -10 to 10), which a click shows while the heading stays
    -- where it is, so that the two never meet; off the whole numbers, so
    -- that it rests at 360.5 like the pages' text above the window.
    Place(layer, Sprite, "Credits0", {Strip("Credits0.png")}, 0, 130.5, -1, {centre = {0, 55}})
    -- The pages are 300 unit images whose text lies in the rows 14 to 217
    -- from the top. Each hangs above its position (its centre 95 units
    -- higher), so that its text starts below the window, stands between
    -- the centre and the heading's lower edge while the page pauses at
    -- y = 0, and has left the window when the page comes to rest at the top
    -- (y = 360): at rest, whether scrolled there or skipped, only the
    -- heading and the button are seen.
    for page = 1, 4 do
        Place(layer, Sprite, "Credits" .. page, {Strip("Credits" .. page .. ".png")}, 0, -600, -2,
            {centre = {0, -95}})
    end
    Place(layer, Menu, "ReturnToMain", {Strip("ReturnToMain.png", 3)}, 1, 0, 0, {visible = false})
    Music(level, "MenuTheme.ogg")
    return level
end

local function Victory(name, file)
    return function()
        local level, layer = NewLevel(VictoryLevel, name)
        Background(layer, name .. "BG", file, -2)
        Place(layer, Menu, "Return", {Strip("Return.png", 2)}, 1, -300, 0)
        Place(layer, Menu, "StartNew", {Strip("StartNew.png", 2)}, 1, -250, 0)
        Music(level, "MenuTheme.ogg")
        return level
    end
end

-- The match -------------------------------------------------------------------

-- The message log's first text: fifteen line feeds, which the log keeps.
local LogWelcome = string.rep("\n", 13) .. "Hypnos and Epiales meet in the dream." .. "\n\n" ..
    "Every effect of the match is told here."

local function BuildMatch()
    local level, layer = NewLevel(LevelPlay, "level0")
    -- The three backgrounds; the match fades between them.
    Sky(layer, "DreamBG", "DreamBG.png", -2.0, {opacity = 0})
    Sky(layer, "NightmareBG", "NightmareBG.png", -1.95, {opacity = 0})
    Sky(layer, "NeutralBG", "NeutralBG.png", -1.9, {opacity = 1})
    -- The 6 x 6 board: window pixels 462-816 across, 183-537 up.
    Place(layer, Sprite, "Board", {Strip("Board.png")}, -1, 0, -1)
    -- The message log at the left of the board.
    Place(layer, Sprite, "LogPanel", {Strip("LogPanel.png")}, -412, 150, -0.9)
    local log = ScrollTextField(LogWelcome,
        Directory() .. "\\Resources\\Fonts\\MessageLog\\MessageLog")
    log:SetName("ScrollText")
    log:SetPosition(-622, 285)
    log:SetZOrder(-0.8)
    layer:AddGameObject(log)
    -- Discard piles: the newest card of each pile is shown on its marker.
    -- A card just played is shown whole there (216 x 288) while its move
    -- is made, in front of the board's side but behind the hands: at y 40
    -- it ends 8 units below Epiales's hand (192 up) and 11 above the
    -- buttons.
    Place(layer, Sprite, "DiscardArchetype", {Strip("DiscardArchetype.png")}, 262, 40, -0.5)
    Place(layer, Sprite, "DiscardSymbol", {Strip("DiscardSymbol.png")}, 392, 40, -0.5)
    Place(layer, Sprite, "DiscardSpirit", {Strip("DiscardSpirit.png")}, 522, 40, -0.5)
    -- Buttons: frame 0 normal, frame 1 pressed; the area of End Turn and
    -- New Hand is their frame, that of Quit Match is fixed (335-537 across,
    -- -340 to -313 up).
    Place(layer, Sprite, "EndTurnButton", {Strip("EndTurnButton.png", 2)}, 312, -135, -0.5)
    Place(layer, Sprite, "DrawNewHandButton", {Strip("DrawNewHandButton.png", 2)}, 482, -135, -0.5)
    Place(layer, Sprite, "QuitMatch", {Strip("QuitMatch.png", 2)}, 436, -326.5, -0.5)
    Music(level, "MatchTheme.ogg")
    return level
end

local Builders = {
    TitleSplash = BuildTitle,
    Menu = BuildMenu,
    level0 = BuildMatch,
    Tutorial = BuildTutorial,
    Credits = BuildCredits,
    Splash = BuildSplash,
    HypnosWin = Victory("HypnosWin", "HypnosWin.png"),
    EpialesWin = Victory("EpialesWin", "EpialesWin.png"),
    NoWin = Victory("NoWin", "NoWin.png"),
}

-- The level factory's four functions ---------------------------------------------

function GetLevelsCount()
    return #LevelNames
end

function CreateLevel(index)
    local name = LevelNames[index + 1]
    if name == nil then
        return nil
    end
    return Builders[name]()
end

function GetLevelIndexFromName(name)
    for index, known in ipairs(LevelNames) do
        if known == name then
            return index - 1
        end
    end
    return -1
end

function Reset()
end
