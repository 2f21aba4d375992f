// Pixels in and out of a render: a caller's pixels as a decoded picture, and a BMP stream turned
// back into rows of pixels, the form a PNG and the caller's pixels take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/picture.h"
#include "plovane.h"

namespace plovane {

/// A PNG is made from the whole picture held in memory, 3 bytes a pixel; so are the pixels a
/// caller asks for.
inline constexpr unsigned long long kMostHeldPixels = kPictureBudget / 3;
inline constexpr const char kPngTooLargeAdvice[] =
    "A PNG is held in memory whole, 1 GiB at most: write a picture this large as BMP.";
inline constexpr const char kHeldTooLargeAdvice[] =
    "A JPEG or WebP is made from the picture held in memory whole, 1 GiB at most: write a "
    "picture this large as BMP.";

/// The code of pixels that cannot be a picture (no data, a size below 1 x 1, a stride shorter
/// than a row, an unknown format).
inline constexpr int kPixelsInvalid = 47;

/// The caller's \a image as the PNG decoder would give a PNG of the same pixels: RGBA of 8 or 16
/// bits, opaque where the image has no alpha. 0, or kPixelsInvalid, kPngTooLarge (the picture
/// would pass \a budget bytes) or kPictureNoMemory, with the words in \a reason.
int pictureOfImage(const plovane_image& image, DecodedPicture& picture, std::string* reason,
                   uint64_t budget = kPictureBudget);

/// The headers of a BMP stream as the render writes it (a 12- or 40-byte information header),
/// taken as their bytes arrive: the picture's size and row order once they are complete.
struct BmpStreamHeader {
    std::vector<unsigned char> header;  // the bytes before the pixel rows
    uint32_t dataOffset = 0;            // 0 until the file header has arrived
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    uint64_t rowBytes = 0;

    /// Takes the header's bytes from the front of \a bytes (advancing it and \a size): 1 when
    /// the header has just become complete, 0 when it needs more or was complete before, -1 when
    /// it is no header of the writer's or its picture would pass the memory budget at 3 bytes a
    /// pixel.
    int takeHeader(const unsigned char*& bytes, size_t& size);
};

/// A BMP stream turned into 8-bit RGB rows, top row first, as its bytes arrive: the picture a PNG
/// holds. Rows that never arrive stay black.
struct PictureCollector : BmpStreamHeader {
    uint64_t pixelBytesSeen = 0;
    std::vector<unsigned char> rgb;  // width * height * 3, once the header is complete

    /// Takes the next \a size bytes of the stream: 0, or -1 when the picture would pass the
    /// memory budget or its memory could not be had.
    int feed(const unsigned char* bytes, size_t size);
};

}  // namespace plovane
