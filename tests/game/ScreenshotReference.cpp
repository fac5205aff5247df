/*
 * Reads a rendered frame back, shrinks it by averaging square blocks of pixels, and writes or
 * compares it against PNG references kept below the source tree. TakeScreenshot makes the image;
 * CompareWithReference finds its file through ScreenshotReferenceFolder and checks it channel by
 * channel. With NOCTERRA_UPDATE_SCREENSHOTS set, CompareWithReference writes the shot through
 * WriteScreenshot instead of comparing.
 */
#include "ScreenshotReference.h"

#include "ProjectResources.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ImageDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

Screenshot TakeScreenshot(Renderer::IRenderer& renderer, int width, int height, int block)
{
    // Each read-back row is padded to a multiple of 4 bytes: width 1 gives 3 bytes, rounded to 4;
    // width 1280 gives exactly 3840.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * static_cast<size_t>(height));
    renderer.ReadPixels(pixels);
    Screenshot shot;
    // Integer division drops any partial block at the right or bottom edge: 1280 / 8 gives 160
    // columns.
    shot.width = width / block;
    shot.height = height / block;
    shot.rgb.resize(static_cast<size_t>(shot.width * shot.height * 3));
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int by = 0; by < block; ++by) {
                    // The read-back is bottom row first.
                    const int row = height - 1 - (y * block + by);
                    for (int bx = 0; bx < block; ++bx)
                        sum += pixels[static_cast<size_t>(row * stride + (x * block + bx) * 3 + channel)];
                }
                // Adding half the block's pixel count before dividing rounds to the nearest value:
                // with block 8, 64 samples, 32 is added before dividing by 64.
                shot.rgb[static_cast<size_t>((y * shot.width + x) * 3 + channel)] =
                    static_cast<uint8_t>((sum + block * block / 2) / (block * block));
            }
        }
    }
    return shot;
}

std::string ScreenshotReferenceFolder()
{
    // The build folder links to the source tree's Resources folder.
    const std::filesystem::path resources = std::filesystem::path(FindProjectResourceRoot()) / "Resources";
    // canonical resolves the build folder's link, so the parent is the source tree's root, not the
    // build folder.
    return (std::filesystem::canonical(resources).parent_path() / "tests" / "game" / "screenshots").string();
}

bool WriteScreenshot(const Screenshot& shot, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The row stride is exactly width * 3, because Screenshot rows have no padding.
    return stbi_write_png(path.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3) != 0;
}

std::string CompareWithReference(const Screenshot& shot, const std::string& name, int tolerance)
{
    const std::string path = ScreenshotReferenceFolder() + "/" + name + ".png";
    // In update mode a missing reference is simply created, and nothing is compared.
    if (std::getenv("NOCTERRA_UPDATE_SCREENSHOTS") != nullptr)
        return WriteScreenshot(shot, path) ? "" : "could not write " + path;
    Renderer::Bitmap reference;
    if (!Renderer::DecodeImageFile(path, reference))
        return "no reference " + path;
    if (reference.width != shot.width || reference.height != shot.height)
        return "the reference " + path + " has another size";
    int worst = 0;
    int differing = 0;
    for (int i = 0; i < shot.width * shot.height; ++i) {
        bool differs = false;
        for (int channel = 0; channel < 3; ++channel) {
            const int drawn = shot.rgb[static_cast<size_t>(i * 3 + channel)];
            // The decoded reference has four bytes per pixel, so its fourth byte is skipped.
            const int expected = reference.pixels[static_cast<size_t>(i * 4 + channel)];
            const int difference = std::abs(drawn - expected);
            worst = std::max(worst, difference);
            // A pixel counts once however many of its channels are off, while worst keeps the
            // largest channel difference even within tolerance.
            differs = differs || difference > tolerance;
        }
        differing += differs ? 1 : 0;
    }
    if (differing == 0)
        return "";
    return std::to_string(differing) + " pixels of " + name + " differ from the reference (worst by " +
           std::to_string(worst) + ")";
}
