#pragma once
#include "Renderer_Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// JPEG files, decoded with libjpeg-turbo. Its decoder checks every table
// and length it reads, and fills what damaged entropy data cannot give, so
// no file can lead it to read or write outside its own buffers.
namespace Renderer {

/// Most scans a progressive JPEG may have. Each scan makes the decoder walk
/// the whole image again; encoders write about ten.
constexpr int MaxJpegScans = 256;

/// True when data starts with a JPEG file's start-of-image marker.
bool IsJpegData(const uint8_t* data, size_t size);

/// Decodes JPEG data into 32-bit RGBA (alpha 255), top-down. False (bitmap
/// untouched) when the data is no decodable JPEG, has more than
/// MaxJpegScans scans, or is larger than the image limits (checked from
/// the frame header before any pixel is decoded).
bool DecodeJpeg(const uint8_t* data, size_t size, Bitmap& bitmap);

/// Reads a JPEG file's width and height from its markers up to the first
/// scan, leaving the image data unread. False when the file is no JPEG or
/// its header is damaged; the size is not checked against any limit.
bool ReadJpegFileSize(std::FILE* file, int& width, int& height);

} // namespace Renderer
