#pragma once
#include "Renderer_DisplayMode.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Renderer {

/// Width and height of a display mode, ordered by width, then height.
struct Resolution {
    int32_t width = 0;
    int32_t height = 0;

    auto operator<=>(const Resolution& other) const = default;
};

/// The modes the display offers: the list in the order the system gives
/// them (repetitions kept) and an index from colour depth to resolution to
/// refresh rates, each level ascending, for finding the closest offered
/// mode at or above a request.
class DisplayModes {
public:
    /// The modes of the first display, as SDL lists them. With diagnostics
    /// on, writes "DisplayModes.txt".
    DisplayModes();

    /// The given modes in place of the display's (a display that offers
    /// exactly these). With diagnostics on, writes "DisplayModes.txt".
    explicit DisplayModes(const std::vector<DisplayMode>& modes);

    /// The first display's current mode. A failing query ends the process
    /// through the failure reporter.
    static DisplayMode GetCurrentDisplayMode();

    /// Every mode, in the order listed.
    const std::vector<DisplayMode>& GetModes() const { return modes_; }
    /// The colour depths, ascending.
    std::vector<int32_t> GetColorDepths() const;
    /// The resolutions listed under a depth, ascending; empty for a depth
    /// that is not listed.
    std::vector<Resolution> GetResolutions(int32_t depth) const;
    /// The refresh rates listed under a depth and resolution, ascending.
    std::vector<int32_t> GetRefreshRates(int32_t depth, const Resolution& resolution) const;

    /// The offered mode closest at or above the request: the first depth of
    /// at least the requested bits (else the largest), under it the first
    /// resolution at least the request by width, then height (else the
    /// largest), under that the first rate at least the request (else the
    /// largest). Parts nothing is listed for keep 100 x 100, 16 bits, 60 Hz.
    DisplayMode FindBestMode(const DisplayMode& request) const;

    /// True when the mode is one of the listed modes.
    bool IsOffered(const DisplayMode& mode) const;

private:
    using RateSet = std::set<int32_t>;
    using ResolutionIndex = std::map<Resolution, RateSet>;

    void BuildIndex();
    void WriteDiagnosticFile() const;

    std::vector<DisplayMode> modes_;
    std::map<int32_t, ResolutionIndex> index_;
};

} // namespace Renderer
