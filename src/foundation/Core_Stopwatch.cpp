/*
 * Times an interval on the engine clock: Start records GetTime unless the watch is paused, and
 * GetElapsed subtracts that start from the current time while the watch runs.
 */
#include "Core_Stopwatch.h"

#include "Core_Startup.h"

namespace Core {

void Stopwatch::Clear()
{
    start_ = 0.0;
    stop_ = 0.0;
    running_ = false;
    paused_ = false;
}

bool Stopwatch::Reset()
{
    Clear();
    return false;
}

void Stopwatch::Start()
{
    if (running_)
        return;
    running_ = true;
    if (paused_)
        paused_ = false; // resumes from the start it had
    else
        start_ = GetTime();
}

double Stopwatch::GetElapsed() const { return running_ ? GetTime() - start_ : stop_ - start_; }

} // namespace Core
