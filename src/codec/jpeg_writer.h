// JPEG output: 8-bit RGB rows encoded by libjpeg-turbo with the profile, the EXIF block and the
// script that made the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/metadata.h"

namespace plovane {

/// JPEG's widest and tallest picture.
inline constexpr int32_t kJpegLargestSide = 65500;

/// Encodes \a height rows of \a width RGB pixels (3 bytes each, top row first, each row \a stride
/// bytes after the one before) as a baseline JPEG of \a quality (1 to 100) with optimised Huffman
/// tables, its chroma kept whole at quality 90 and above (the smooth gradients of light band when
/// it is halved) and halved both ways below. \a script goes into comment markers, \a carried's
/// EXIF block (APP1) and profile (APP2) where it has them. 0 or kJpegEncodeFailed with the
/// encoder's words in \a reason.
int encodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int quality,
               std::string_view script, const PictureMetadata* carried, std::vector<uint8_t>& jpeg,
               std::string* reason = nullptr);

}  // namespace plovane
