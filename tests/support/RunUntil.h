#pragma once
#include <chrono>

namespace TestSupport {

/// Calls step() until done() holds; false when 20 s pass first. The limit
/// only ends a test that would otherwise hang: a loaded machine or a
/// sanitizer build may take seconds where a quiet one takes milliseconds.
template <class Step, class Done>
bool RunUntil(Step step, Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        step();
    }
    return true;
}

} // namespace TestSupport
