#pragma once
#include <chrono>
#include <cstdint>

namespace Network {

/// The time by which a host that reads this peer at its rate will have
/// read everything the peer sent it, each send counted as the host charges
/// it (see Zor_Session::PaceAdmittedReads): every accepted send moves the
/// time on by its charge over the rate, from now or from where it stood,
/// whichever is later. A send that would move it past kHorizon from now is
/// not made, so that whatever was sent is read within a leave's bound.
class Zor_Read_Forecast {
public:
    using Clock = std::chrono::steady_clock;

    /// How far ahead the host may be left reading: a leave's bound (30 s)
    /// less the stall limit (10 s by default) by which the host, having
    /// read everything, closes its side after the last byte.
    static constexpr Clock::duration kHorizon = std::chrono::seconds(20);

    /// The host's rate in bytes a second (0 reads as 1).
    void SetRate(uint32_t bytesPerSecond) { rate_ = bytesPerSecond > 0 ? bytesPerSecond : 1; }
    /// True when a send charged charge bytes at now would be read within
    /// kHorizon of now.
    bool Fits(uint64_t charge, Clock::time_point now) const;
    /// Counts a send charged charge bytes, made at now.
    void Add(uint64_t charge, Clock::time_point now);
    /// When everything counted will have been read; the clock's epoch when
    /// nothing was.
    Clock::time_point ReadBy() const { return readBy_; }
    /// Forgets everything counted.
    void Reset() { readBy_ = Clock::time_point{}; }

private:
    Clock::time_point After(uint64_t charge, Clock::time_point now) const;

    uint32_t rate_ = 1;
    Clock::time_point readBy_{};
};

} // namespace Network
