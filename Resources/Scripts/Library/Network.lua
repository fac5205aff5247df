-- Network: helpers for games played over the local network.

-- True when the running game is a network game and this side hosts it.
function IsHost()
    local game = Game.Get()
    return game ~= nil and game:IsNetworkGame() and game:IsServer()
end
