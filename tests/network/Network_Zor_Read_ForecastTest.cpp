/*
 * Drives the read forecast with a table of sends timed from one start, at 1,000 bytes a second.
 * Each step asks Fits about a charge at its moment, adds the charge only when it fits, then
 * compares ReadBy with when everything added so far should be read. A second test shows Reset
 * clearing the backlog and ReadBy alike.
 */
#include "Network_Zor_Read_Forecast.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Network::Zor_Read_Forecast;
using Clock = Zor_Read_Forecast::Clock;
using std::chrono::milliseconds;

// Sends at a rate of 1,000 bytes a second, each at a time after the start,
// with whether it fits and, when it does, when everything sent so far is
// read.
struct Step {
    milliseconds at;
    uint64_t charge;
    bool fits;
    milliseconds readBy;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(ZorReadForecast, SendsMoveTheTimeEverythingIsReadAndFailPastTheHorizon)
{
    // In the horizon case, 15,000 and 5,000 bytes at 0 ms are read by 20,000 ms. One byte more at
    // 0 ms would end 20,001 ms out and fails. At 1 ms the same byte ends 20,000 ms out and fits.
    const std::vector<Case> cases = {
        {"a send from idle is read its charge over the rate from now",
         {{milliseconds(0), 500, true, milliseconds(500)}, {milliseconds(2000), 1000, true, milliseconds(3000)}}},
        {"a send behind others is read after them",
         {{milliseconds(0), 5000, true, milliseconds(5000)}, {milliseconds(1000), 2000, true, milliseconds(7000)}}},
        {"a send read exactly at the horizon fits, one past it fails alone",
         {{milliseconds(0), 15000, true, milliseconds(15000)},
          {milliseconds(0), 5000, true, milliseconds(20000)},
          {milliseconds(0), 1, false, milliseconds(20000)},
          {milliseconds(1), 1, true, milliseconds(20001)}}},
        {"a send larger than the horizon never fits",
         {{milliseconds(0), 20001, false, milliseconds(0)}, {milliseconds(60000), 20001, false, milliseconds(0)}}},
        {"a charge far past any horizon is refused, not overflowed",
         {{milliseconds(0), UINT64_MAX, false, milliseconds(0)}, {milliseconds(0), 10, true, milliseconds(10)}}},
    };
    const Clock::time_point start = Clock::now();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Zor_Read_Forecast forecast;
        forecast.SetRate(1000);
        for (const Step& step : test.steps) {
            const Clock::time_point now = start + step.at;
            EXPECT_EQ(forecast.Fits(step.charge, now), step.fits) << step.at.count() << " ms";
            if (step.fits)
                forecast.Add(step.charge, now);
            // A readBy of zero marks a step whose ReadBy is not checked.
            if (step.readBy.count() > 0) {
                EXPECT_EQ(forecast.ReadBy(), start + step.readBy) << step.at.count() << " ms";
            }
        }
    }
}

TEST(ZorReadForecast, ResetForgetsWhatWasSent)
{
    const Clock::time_point now = Clock::now();
    Zor_Read_Forecast forecast;
    forecast.SetRate(1000);
    // 20,000 bytes at 1,000 a second fill the whole 20-second horizon, so not one byte more fits.
    forecast.Add(20000, now);
    EXPECT_FALSE(forecast.Fits(1, now));
    forecast.Reset();
    EXPECT_EQ(forecast.ReadBy(), Clock::time_point{});
    EXPECT_TRUE(forecast.Fits(20000, now));
}

} // namespace
