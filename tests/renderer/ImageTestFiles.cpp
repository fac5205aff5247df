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
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Full-resolution colour unless the form asks for the usual 4:2:0.
    info.comp_info[0].h_samp_factor = form == JpegForm::Subsampled ? 2 : 1;
    info.comp_info[0].v_samp_factor = form == JpegForm::Subsampled ? 2 : 1;
    if (form == JpegForm::Progressive)
        jpeg_simple_progression(&info);
    info.restart_interval = form == JpegForm::RestartMarkers ? 1 : 0;
    info.arith_code = form == JpegForm::Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = rgba.data() + static_cast<size_t>(info.next_scanline) * width * 4;
        size_t at = 0;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < info.input_components; ++c)
                row[at++] = source[x * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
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
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

namespace HandMadeJpeg {

Bytes File(std::initializer_list<Bytes> parts)
{
    Bytes bytes = {0xFF, 0xD8};
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

Bytes Segment(uint8_t marker, const Bytes& body)
{
    const size_t length = body.size() + 2;
    Bytes bytes = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes Quantisation(uint16_t value, bool sixteenBits)
{
    Bytes body = {static_cast<uint8_t>(sixteenBits ? 0x10 : 0x00)};
    for (int i = 0; i < 64; ++i) {
        if (sixteenBits)
            body.push_back(static_cast<uint8_t>(value >> 8));
        body.push_back(static_cast<uint8_t>(value));
    }
    return Segment(0xDB, body);
}

Bytes Frame(int width, int height, uint8_t marker)
{
    return Segment(marker, {8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                            static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0});
}

Bytes HuffmanTable(int tableClass, const Bytes& counts, const Bytes& values)
{
    Bytes body = {static_cast<uint8_t>(tableClass << 4)};
    body.insert(body.end(), counts.begin(), counts.end());
    body.insert(body.end(), values.begin(), values.end());
    return Segment(0xC4, body);
}

Bytes Scan(uint8_t start, uint8_t end)
{
    return Segment(0xDA, {1, 1, 0x00, start, end, 0});
}

Bytes Entropy(uint32_t pattern, int bits, int repeats)
{
    Bytes bytes;
    uint32_t pending = 0;
    int pendingBits = 0;
    auto put = [&](uint32_t bit) {
        pending = (pending << 1) | bit;
        if (++pendingBits < 8)
            return;
        bytes.push_back(static_cast<uint8_t>(pending));
        if (pending == 0xFF)
            bytes.push_back(0);
        pending = 0;
        pendingBits = 0;
    };
    for (int r = 0; r < repeats; ++r)
        for (int b = bits - 1; b >= 0; --b)
            put((pattern >> b) & 1);
    while (pendingBits != 0)
        put(1);
    return bytes;
}

Bytes OneCodeTables(uint8_t dcValue)
{
    const Bytes oneCode = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes tables = HuffmanTable(0, oneCode, {dcValue});
    const Bytes ac = HuffmanTable(1, oneCode, {0x00});
    tables.insert(tables.end(), ac.begin(), ac.end());
    return tables;
}

} // namespace HandMadeJpeg

namespace HostileImage {

std::vector<uint8_t> HugeJpeg()
{
    using namespace HandMadeJpeg;
    return File({Quantisation(1), Frame(16384, 4096), OneCodeTables(), Scan(), Bytes(600, 0)});
}

std::vector<uint8_t> BmpOf4KB(int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes(4096, 0x40);
    auto put32 = [&](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 4096);
    put32(6, 0);
    put32(10, 54); // pixels right after the headers
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put32(26, 1 | (24 << 16)); // one plane, 24 bits a pixel
    put32(30, 0);              // not compressed
    put32(34, 0);
    return bytes;
}

std::vector<uint8_t> HugePng()
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, std::vector<uint8_t> data) {
        const uint32_t length = static_cast<uint32_t>(data.size());
        bytes.insert(bytes.end(), {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                   static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        bytes.insert(bytes.end(), 4, 0); // checksum, not checked
    };
    chunk("IHDR", {0, 0, 0x40, 0, 0, 0, 0x10, 0, 16, 6, 0, 0, 0});
    chunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x18, 0x05, 0xA3, 0x60, 0x14, 0x0C});
    chunk("IEND", {});
    return bytes;
}

} // namespace HostileImage
