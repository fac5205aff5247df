#include "Network_Zor_Read_Forecast.h"

#include <algorithm>

namespace Network {

bool Zor_Read_Forecast::Fits(uint64_t charge, Clock::time_point now) const
{
    return After(charge, now) <= now + kHorizon;
}

void Zor_Read_Forecast::Add(uint64_t charge, Clock::time_point now)
{
    readBy_ = After(charge, now);
}

Zor_Read_Forecast::Clock::time_point Zor_Read_Forecast::After(uint64_t charge, Clock::time_point now) const
{
    // Past a day the answer is "too late" whatever the exact time.
    const double seconds = std::min(static_cast<double>(charge) / rate_, 86400.0);
    return std::max(now, readBy_) +
           std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace Network
