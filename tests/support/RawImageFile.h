#pragma once
#include <string>

/// Writes an image the texture loader reads without a decoder: the raw
/// surface form, a 16-byte header (format, width, height, pitch) and
/// width x height grey RGBA pixels. False when the file cannot be written.
bool WriteRawImage(const std::string& path, int width, int height);
