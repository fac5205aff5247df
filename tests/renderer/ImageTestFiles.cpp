#include "ImageTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

ImageTestFolder::ImageTestFolder()
{
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path()
        / ("zorvel-image-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
}

ImageTestFolder::~ImageTestFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ImageTestFolder::Path(const std::string& name) const
{
    return (folder_ / name).string();
}

void ImageTestFolder::WriteImage(const std::string& name, Kind kind, int width, int height,
                                 const std::vector<uint8_t>& rgba, int channels) const
{
    std::vector<uint8_t> data;
    for (size_t i = 0; i < rgba.size(); i += 4)
        data.insert(data.end(), rgba.begin() + i, rgba.begin() + i + channels);
    const std::string path = Path(name);
    int ok = 0;
    switch (kind) {
    case Kind::Png:
        ok = stbi_write_png(path.c_str(), width, height, channels, data.data(), width * channels);
        break;
    case Kind::Bmp:
        ok = stbi_write_bmp(path.c_str(), width, height, channels, data.data());
        break;
    case Kind::Jpeg:
        ok = stbi_write_jpg(path.c_str(), width, height, channels, data.data(), 100);
        break;
    }
    ASSERT_NE(ok, 0) << "could not write " << path;
}

void ImageTestFolder::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::ofstream file(Path(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ImageTestFolder::ReadBytes(const std::string& name) const
{
    std::ifstream file(Path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}
