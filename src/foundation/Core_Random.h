#pragma once
#include <cstdint>

namespace Core {

/// Largest value Random::Next returns.
constexpr int RandomMax = 32767;

/// The engine-wide pseudo-random generator. Every random number the engine
/// and the game draw comes from here, so a run is reproducible from its seed
/// and a saved game or a replay can carry the whole generator as one integer.
/// The sequence is the classic linear congruential one: state = state *
/// 214013 + 2531011, result = bits 16..30 of the state.
class Random {
public:
    /// Restarts the sequence from a seed (the first seed of a process is 1).
    static void Seed(uint32_t seed);

    /// Next value of the sequence, in 0..RandomMax.
    static int Next();

    /// The whole generator state, for saving.
    static uint32_t GetState();

    /// Restores a state read back from GetState.
    static void SetState(uint32_t state);

private:
    static uint32_t state_;
};

} // namespace Core
