#pragma once

namespace Core {

/// Measures an interval on the engine clock (Core::GetTime), in
/// milliseconds. A watch belongs to one thread at a time.
class Stopwatch {
public:
    Stopwatch() { Clear(); }

    /// Idle again: every field zero, so the watch reads 0.
    void Clear();
    /// The same as Clear; returns false.
    bool Reset();
    /// Starts the watch; a running watch keeps its start.
    void Start();
    /// Milliseconds since the start while running; otherwise the recorded
    /// interval (0 after a clear).
    double GetElapsed() const;

private:
    double start_;
    double stop_;
    bool running_;
    bool paused_;
};

} // namespace Core
