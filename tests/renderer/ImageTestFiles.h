#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Image files written by the tests themselves, in a fresh temporary folder
// that is removed again at the end of each test.
class ImageTestFolder {
public:
    ImageTestFolder();
    ~ImageTestFolder();

    /// Full path of a file in the folder.
    std::string Path(const std::string& name) const;

    /// Writes width x height RGBA pixels (top row first) as PNG, BMP (with
    /// channels 3 or 4) or JPEG (quality 100), chosen by kind.
    enum class Kind { Png, Bmp, Jpeg };
    void WriteImage(const std::string& name, Kind kind, int width, int height,
                    const std::vector<uint8_t>& rgba, int channels = 4) const;

    /// Writes width x height pixels as a JPEG of the given form through
    /// libjpeg (quality 95). rgba holds four bytes a pixel: a grey file
    /// takes the first of them, a colour file the first three, a CMYK file
    /// all four as cyan, magenta, yellow and black.
    enum class JpegForm { Baseline, Subsampled, Progressive, Grey, Cmyk, RestartMarkers, Arithmetic };
    void WriteJpeg(const std::string& name, JpegForm form, int width, int height,
                   const std::vector<uint8_t>& rgba) const;

    /// Writes the bytes as they are.
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;

    /// Reads a file back whole.
    std::vector<uint8_t> ReadBytes(const std::string& name) const;

private:
    std::filesystem::path folder_;
};
