#pragma once
#include <cstdint>

namespace Core {

/// Who pays for what is made: the game (what the engine and the game make,
/// what a saved game or a peer brings, what the level factory builds a
/// level with) or a script (what a script asks for by a class's
/// constructor or a Clone method).
enum class Maker : uint8_t { Game, Script };

/// While one lives, what this thread makes is its maker's. Scopes nest, and
/// a game's scope wins over every script's inside it: a script the game
/// runs to build its own level makes the game's objects.
class MakerScope {
public:
    explicit MakerScope(Maker maker);
    ~MakerScope();
    MakerScope(const MakerScope&) = delete;
    MakerScope& operator=(const MakerScope&) = delete;

    /// Who makes what this thread makes now: a script inside a script's
    /// scope and no game's scope, else the game.
    static Maker Current();

private:
    Maker maker_;
};

} // namespace Core
