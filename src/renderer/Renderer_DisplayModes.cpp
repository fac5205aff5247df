/*
 * Lists the first display's modes through SDL, keeps them in order, and indexes them by colour
 * depth, resolution and refresh rate. The index serves the queries and the search for the nearest
 * offered mode to a request. Both constructors build the index before writing the diagnostic file,
 * which reads it. Sorted keys let each level of the search use lower_bound.
 */
#include "Renderer_DisplayModes.h"

#include "PAL_FailureReporter.h"
#include "PAL_Window.h"
#include "Renderer_Diagnostics.h"

#include <SDL.h>

namespace Renderer {

namespace {

DisplayMode FromSDL(const SDL_DisplayMode& mode)
{
    DisplayMode result;
    result.width = mode.w;
    result.height = mode.h;
    // Four bytes per pixel gives 32 bits.
    result.bitsPerPixel = static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8;
    result.refreshRate = mode.refresh_rate;
    return result;
}

std::vector<DisplayMode> EnumerateDisplayModes()
{
    PAL::StartVideo();
    std::vector<DisplayMode> modes;
    // A negative count from a failing query skips the loop and leaves the list empty.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        // A failing query stops the listing and keeps the modes already read.
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            break;
        modes.push_back(FromSDL(mode));
    }
    return modes;
}

// The first key at least value, else the largest; false when empty.
template <class Key, class Container> bool FirstAtLeast(const Container& keys, const Key& value, Key& found)
{
    if (keys.empty())
        return false;
    const auto it = keys.lower_bound(value);
    // With keys {16, 32}, value 24 finds 32 and value 48 falls back to 32.
    found = it != keys.end() ? *it : *keys.rbegin();
    return true;
}

template <class Map> std::set<typename Map::key_type> Keys(const Map& map)
{
    std::set<typename Map::key_type> keys;
    for (const auto& entry : map)
        keys.insert(entry.first);
    return keys;
}

} // namespace

DisplayModes::DisplayModes()
    : DisplayModes(EnumerateDisplayModes())
{
}

DisplayModes::DisplayModes(const std::vector<DisplayMode>& modes)
    : modes_(modes)
{
    BuildIndex();
    WriteDiagnosticFile();
}

DisplayMode DisplayModes::GetCurrentDisplayMode()
{
    PAL::StartVideo();
    SDL_DisplayMode mode{};
    PAL::ReportCallSite("SDL_GetCurrentDisplayMode", "Renderer::DisplayModes::GetCurrentDisplayMode", __LINE__,
                        __FILE__);
    const bool failed = SDL_GetCurrentDisplayMode(0, &mode) != 0;
    PAL::CheckWin32Failure(failed);
    // If the failure check returns, the default mode is returned.
    return failed ? DisplayMode() : FromSDL(mode);
}

void DisplayModes::BuildIndex()
{
    for (const DisplayMode& mode : modes_)
        index_[mode.bitsPerPixel];
    // Repeated modes collapse here, since the rates are a set.
    for (const DisplayMode& mode : modes_)
        index_[mode.bitsPerPixel][Resolution{mode.width, mode.height}].insert(mode.refreshRate);
}

std::vector<int32_t> DisplayModes::GetColorDepths() const
{
    std::vector<int32_t> depths;
    for (const auto& entry : index_)
        depths.push_back(entry.first);
    return depths;
}

std::vector<Resolution> DisplayModes::GetResolutions(int32_t depth) const
{
    std::vector<Resolution> resolutions;
    const auto found = index_.find(depth);
    if (found == index_.end())
        return resolutions;
    for (const auto& entry : found->second)
        resolutions.push_back(entry.first);
    return resolutions;
}

std::vector<int32_t> DisplayModes::GetRefreshRates(int32_t depth, const Resolution& resolution) const
{
    const auto depthEntry = index_.find(depth);
    if (depthEntry == index_.end())
        return {};
    const auto resolutionEntry = depthEntry->second.find(resolution);
    if (resolutionEntry == depthEntry->second.end())
        return {};
    return std::vector<int32_t>(resolutionEntry->second.begin(), resolutionEntry->second.end());
}

DisplayMode DisplayModes::FindBestMode(const DisplayMode& request) const
{
    DisplayMode best;
    // An empty index leaves the default mode.
    if (!FirstAtLeast(Keys(index_), request.bitsPerPixel, best.bitsPerPixel))
        return best;
    const ResolutionIndex& resolutions = index_.at(best.bitsPerPixel);
    Resolution resolution;
    // Resolutions order by width first: a 1000 x 2000 request against 800 x 600 and 1024 x 768
    // picks 1024 x 768, despite its smaller height.
    if (!FirstAtLeast(Keys(resolutions), Resolution{request.width, request.height}, resolution))
        return best;
    best.width = resolution.width;
    best.height = resolution.height;
    // The rate set is never empty, since every resolution entry is made by inserting a rate.
    FirstAtLeast(resolutions.at(resolution), request.refreshRate, best.refreshRate);
    return best;
}

bool DisplayModes::IsOffered(const DisplayMode& mode) const
{
    // Compares all four fields, refresh rate included.
    for (const DisplayMode& offered : modes_) {
        if (offered == mode)
            return true;
    }
    return false;
}

void DisplayModes::WriteDiagnosticFile() const
{
    FILE* file = OpenDiagnosticFile("DisplayModes.txt");
    if (!file)
        return;
    std::fprintf(file, "Color Bits    Resolution    Refresh Rates\n");
    std::fprintf(file, "==========    ==========    =============\n");
    for (const auto& depth : index_) {
        std::fprintf(file, "%d\n", depth.first);
        for (const auto& resolution : depth.second) {
            // Each resolution goes on its own line under its depth's line, with its rates after
            // it, separated by spaces.
            std::fprintf(file, "%17d X %4d    ", resolution.first.width, resolution.first.height);
            for (int32_t rate : resolution.second)
                std::fprintf(file, "%d ", rate);
            std::fprintf(file, "\n");
        }
    }
    std::fclose(file);
}

} // namespace Renderer
