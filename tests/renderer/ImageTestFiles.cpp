/*
 * Creates a uniquely named folder under the system temporary directory for each instance, and
 * deletes it with everything in it when the instance is destroyed. The writers turn a buffer of
 * four bytes per pixel into image files there: WriteImage goes through stb_image_write after
 * dropping unwanted channels, and WriteJpeg drives libjpeg directly with the settings its JpegForm
 * selects. Every member that touches a file goes through Path, so names are always relative to the
 * folder.
 */
#include "ImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include <jpeglib.h>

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
    // Two draws from random_device are joined so that tests running at the same time get different
    // folders.
    folder_ = std::filesystem::temp_directory_path()
        / ("zorvel-image-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
}

ImageTestFolder::~ImageTestFolder()
{
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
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
    // Keeps the first channels bytes of each group of four; with channels 3, two pixels of 8 bytes
    // become 6. rgba must hold width*height*4 bytes.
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
    // ASSERT_NE returns only from this function; the calling test goes on after the failure is
    // recorded.
    ASSERT_NE(ok, 0) << "could not write " << path;
}

void ImageTestFolder::WriteJpeg(const std::string& name, JpegForm form, int width, int height,
                                const std::vector<uint8_t>& rgba) const
{
    const std::string path = Path(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << "could not write " << path;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = form == JpegForm::Grey ? 1 : form == JpegForm::Cmyk ? 4 : 3;
    info.in_color_space = form == JpegForm::Grey ? JCS_GRAYSCALE : form == JpegForm::Cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after it. The sampling, progression,
    // restart and coding settings below come after it because it would otherwise reset them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Full-resolution colour unless the form asks for the usual 4:2:0.
    info.comp_info[0].h_samp_factor = form == JpegForm::Subsampled ? 2 : 1;
    info.comp_info[0].v_samp_factor = form == JpegForm::Subsampled ? 2 : 1;
    if (form == JpegForm::Progressive)
        jpeg_simple_progression(&info);
    // The interval counts MCUs, so 1 puts a restart marker after every MCU and 0 writes none.
    info.restart_interval = form == JpegForm::RestartMarkers ? 1 : 0;
    info.arith_code = form == JpegForm::Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        // Each source row is width*4 bytes; for width 3, scanline 2 starts at byte 24.
        const uint8_t* source = rgba.data() + static_cast<size_t>(info.next_scanline) * width * 4;
        size_t at = 0;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < info.input_components; ++c)
                row[at++] = source[x * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the remaining data through the stdio destination, so it must come before
    // fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void ImageTestFolder::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::ofstream file(Path(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ImageTestFolder::ReadBytes(const std::string& name) const
{
    std::ifstream file(Path(name), std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}
