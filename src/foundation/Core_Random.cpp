/*
 * One static 32-bit state drives every call: Seed and SetState replace it, and Next advances it
 * and samples it.
 */
#include "Core_Random.h"

namespace Core {

uint32_t Random::state_ = 1;

void Random::Seed(uint32_t seed) { state_ = seed; }

int Random::Next()
{
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

uint32_t Random::GetState() { return state_; }

void Random::SetState(uint32_t state) { state_ = state; }

} // namespace Core
