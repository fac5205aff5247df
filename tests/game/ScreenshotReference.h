#pragma once
// Screenshots of the running game compared with references the game drew
// before: the frame is read back, shrunk by averaging blocks of pixels (so
// the references stay small and edges drawn a little differently weigh
// little) and compared within a tolerance.
#include <cstdint>
#include <string>
#include <vector>

namespace Renderer {
class IRenderer;
}

/// An RGB image, rows top-down.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

/// The back buffer of renderer (width x height pixels) shrunk by blocks of
/// block x block pixels.
Screenshot TakeScreenshot(Renderer::IRenderer& renderer, int width, int height, int block);

/// The folder of the committed references (below the source tree).
std::string ScreenshotReferenceFolder();

/// Compares shot with the reference of that name. With the environment
/// variable NOCTERRA_UPDATE_SCREENSHOTS set, writes shot as the new reference
/// and answers "". Otherwise answers "" when every channel of every pixel is
/// within tolerance of the reference, else what differs.
std::string CompareWithReference(const Screenshot& shot, const std::string& name, int tolerance);

/// Writes shot as a PNG file; false when it could not be written.
bool WriteScreenshot(const Screenshot& shot, const std::string& path);
