// PNG files: decoding every colour type and depth into a DecodedPicture, and writing 8-bit RGB
// pictures with the script that made them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/metadata.h"
#include "codec/picture.h"

namespace plovane {

/// The bytes of a PNG's filtered image data (a filter byte before each row, Adam7 passes for an
/// interlaced picture), which its compressed data must inflate to.
uint64_t pngFilteredBytes(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced);

/// Deflate codes at most 258 bytes in 2 bits, so a zlib stream never inflates to more than 1032
/// times its size.
inline constexpr uint64_t kInflateRatioLimit = 1032;

/// Decodes the PNG \a file: 0 or kPngCorrupt, kPngTooLarge (the picture and the decoder's own
/// buffers would pass the budget), kPngDataTooShort, kPictureNoMemory, kPictureCancelled; a
/// headerOnly picture past the caller's limits. Palette entries and transparency (tRNS) are
/// applied; gamma and colour profiles are not.
int decodePng(std::span<const uint8_t> file, DecodedPicture& picture, std::string* reason,
              const DecodeLimits& limits);

/// The text chunks the writer adds: the script under this keyword, the version under "Software".
inline constexpr std::string_view kScriptKeyword = "Plovane script";
inline constexpr std::string_view kSoftwareName = "Plovaner V1.93a";
/// A script that holds a NUL byte, which a text chunk cannot, goes whole into this private
/// ancillary chunk instead (not safe to copy: it describes these pixels).
inline constexpr std::string_view kScriptChunk = "plSC";

/// Encodes \a height rows of \a width RGB pixels, 3 bytes each, top row first, each row
/// \a stride bytes after the one before, into \a png, with \a script in a text chunk, and
/// \a carried's profile (iCCP) and EXIF block (eXIf) where it has them, the image data
/// compressed on up to \a threads threads (the same bytes at every count). 0 or
/// kPngEncodeFailed (with the encoder's words in \a reason).
int encodePng(const uint8_t* rgb, int32_t width, int32_t height, size_t stride,
              std::string_view script, std::vector<uint8_t>& png, std::string* reason = nullptr,
              const PictureMetadata* carried = nullptr, int threads = 1);

/// The PNG of a \a width by \a height RGB picture whose zlib stream of image data is
/// \a imageData (made by PngRowDeflater), with \a script and \a carried as encodePng has them,
/// into \a png: 0 or kPngEncodeFailed.
int assemblePng(int32_t width, int32_t height, std::string_view script,
                std::span<const uint8_t> imageData, std::vector<uint8_t>& png,
                std::string* reason = nullptr, const PictureMetadata* carried = nullptr);

}  // namespace plovane
