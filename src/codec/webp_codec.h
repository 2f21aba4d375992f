// WebP output: 8-bit RGB rows encoded by libwebp, lossy or lossless, in the extended container
// with the profile, the EXIF block and the script that made the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/metadata.h"

namespace plovane {

/// WebP's widest and tallest picture.
inline constexpr int32_t kWebpLargestSide = 16383;

/// Encodes \a height rows of \a width RGB pixels (3 bytes each, top row first, each row \a stride
/// bytes after the one before) as a WebP of \a quality (1 to 100), or lossless (its pixels exactly
/// these; \a quality then sets the effort). The file carries \a script in XMP, \a carried's
/// profile (ICCP) and EXIF block (EXIF) where it has them. 0, kWebpTooLarge or kWebpEncodeFailed,
/// with the words in \a reason.
int encodeWebp(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int quality,
               bool lossless, std::string_view script, const PictureMetadata* carried,
               std::vector<uint8_t>& webp, std::string* reason = nullptr);

}  // namespace plovane
