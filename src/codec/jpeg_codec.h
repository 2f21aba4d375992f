// JPEG files: baseline and progressive, greyscale and colour, decoded by libjpeg-turbo with its
// defaults (accurate integer DCT, smooth upsampling) and turned upright by the EXIF orientation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "codec/picture.h"

namespace plovane {

/// The orientation (1 to 8, a SHORT or a LONG) of an APP1 marker's data \a exif ("Exif\0\0" and a
/// TIFF structure); 1, upright, where it holds none or an orientation out of range.
int exifOrientation(std::span<const uint8_t> exif);

/// Decodes the JPEG \a file, turned as its EXIF orientation says: 0 or kJpegCorrupt (also for a
/// file that ends early or whose data the decoder had to patch), kJpegCmyk, kJpegTooLarge (the
/// picture would pass the budget; the decoder's own buffers must fit in what it leaves),
/// kJpegDataTooShort (more blocks than the file's bytes can code), kJpegTooManyScans,
/// kPictureNoMemory, kPictureCancelled; a headerOnly picture past the caller's limits. A is 255
/// everywhere.
int decodeJpeg(std::span<const uint8_t> file, DecodedPicture& picture, std::string* reason,
               const DecodeLimits& limits);

}  // namespace plovane
