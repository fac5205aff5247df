#include "Renderer_JpegDecoder.h"

#include "Renderer_ImageDecoder.h"

#include <csetjmp>
#include <vector>

#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not
// return: here it jumps back to the setjmp of the function that called into
// the library, which then destroys the decoder. The decoder's state lives in
// a JpegSession owned by that function's caller, so nothing the jump skips
// needs a destructor and nothing it comes back to is indeterminate.
namespace Renderer {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct JpegSession {
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress;
};

[[noreturn]] void JumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings (damaged entropy data, a file cut short) are not printed: the
// decoder carries on with what it has, as it does for every such file.
void PrintNothing(j_common_ptr) {}

// A progressive file is read whole before its first row comes out; this
// ends the reading once the file has started more scans than allowed.
void LimitScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxJpegScans)
        JumpBack(info);
}

// Error and progress handlers in place; setjmp comes next, in the caller.
void PrepareSession(JpegSession& session)
{
    session.info.err = jpeg_std_error(&session.errors.manager);
    session.errors.manager.error_exit = JumpBack;
    session.errors.manager.output_message = PrintNothing;
    session.progress.progress_monitor = LimitScans;
}

bool IsCmyk(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// x * y / 255, rounded: a colour channel darkened by the black channel.
uint8_t MultiplyChannels(unsigned x, unsigned y)
{
    const unsigned product = x * y + 128;
    return static_cast<uint8_t>((product + (product >> 8)) >> 8);
}

// Four-channel files are stored as inverted CMYK (YCCK files come out of the
// library as CMYK too): each colour channel times black gives red, green
// and blue.
void ConvertCmykToRgba(std::vector<uint8_t>& pixels)
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned black = pixels[i + 3];
        for (size_t channel = 0; channel < 3; ++channel)
            pixels[i + channel] = MultiplyChannels(pixels[i + channel], black);
        pixels[i + 3] = 255;
    }
}

// Decodes into pixels: width x height x 4 bytes of RGBA.
bool RunDecoder(JpegSession& session, const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int& width,
                int& height)
{
    jpeg_decompress_struct& info = session.info;
    PrepareSession(session);
    if (setjmp(session.errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &session.progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (!FitsImageLimits(width, height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = IsCmyk(info) ? JCS_CMYK : JCS_EXT_RGBA;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    try {
        pixels.assign(rowBytes * static_cast<size_t>(height), 0);
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    // What follows the last row (further markers, trailing bytes) is not
    // read: the image is complete.
    const bool cmyk = info.out_color_space == JCS_CMYK;
    jpeg_destroy_decompress(&info);
    if (cmyk)
        ConvertCmykToRgba(pixels);
    return true;
}

bool RunHeaderReader(JpegSession& session, std::FILE* file, int& width, int& height)
{
    jpeg_decompress_struct& info = session.info;
    PrepareSession(session);
    if (setjmp(session.errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool IsJpegData(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Bitmap& bitmap)
{
    if (!IsJpegData(data, size))
        return false;
    JpegSession session{};
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!RunDecoder(session, data, size, pixels, width, height))
        return false;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels = std::move(pixels);
    return true;
}

bool ReadJpegFileSize(std::FILE* file, int& width, int& height)
{
    JpegSession session{};
    int w = 0, h = 0;
    if (file == nullptr || !RunHeaderReader(session, file, w, h))
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace Renderer
