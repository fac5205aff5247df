#pragma once
#include <chrono>

namespace TestSupport {

/// How long a test waits for what it expects before it fails. The limit
/// only ends a test that would otherwise hang: a loaded machine or a
/// sanitizer build may take seconds where a quiet one takes milliseconds
/// (the network's floods, 9 to 12 s alone on one core in a sanitizer build,
/// took over 20 s with the machine's cores twice over-committed). Nothing
/// waits for a limit to pass: a wait that succeeds ends as soon as it does.
constexpr std::chrono::seconds kWaitLimit{60};

/// Calls step() until done() holds; false when kWaitLimit passes first.
template <class Step, class Done>
bool RunUntil(Step step, Done done)
{
    const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        step();
    }
    return true;
}

} // namespace TestSupport
