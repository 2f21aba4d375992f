// Decoded pictures: the form a PNG or JPEG file takes in memory, the codes of the decoders, and
// the one entry that picks the decoder by the file's signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace plovane {

// Codes of the picture decoders and encoders. They clash with none of the BMP reader's
// (-2, -1, 1 to 32), so the driver prints every one of them the same way ("ErrCode=%d").
inline constexpr int kPngCorrupt = 40;        // the PNG decoder refused the file (reason given)
inline constexpr int kPngTooLarge = 41;       // the decoded picture would pass kPictureBudget
inline constexpr int kPngDataTooShort = 42;   // the header claims more than its data can hold
inline constexpr int kPngEncodeFailed = 45;   // the PNG encoder failed (reason given)
inline constexpr int kJpegEncodeFailed = 46;  // the JPEG encoder failed (reason given)
inline constexpr int kWebpEncodeFailed = 47;  // the WebP encoder failed (reason given)
inline constexpr int kWebpTooLarge = 48;      // a side above WebP's 16383 pixels
inline constexpr int kPictureNoMemory = 49;   // the memory for the decoded picture was refused
inline constexpr int kJpegCorrupt = 50;       // the JPEG decoder refused the file, or it is cut
inline constexpr int kJpegTooLarge = 51;      // the decoded picture would pass kPictureBudget
inline constexpr int kJpegCmyk = 52;          // a CMYK (or YCCK) JPEG: no colour conversion
inline constexpr int kJpegDataTooShort = 53;  // the header claims more than its data can hold
inline constexpr int kJpegTooManyScans = 54;  // more scans, or scan work, than any picture needs
inline constexpr int kPictureCancelled = 55;  // the caller cancelled the render during the decode

/// The most bytes a decoded picture (or a PNG held for writing) may take: 1 GiB.
inline constexpr uint64_t kPictureBudget = uint64_t{1} << 30;

enum class PictureFormat { kOther, kPng, kJpeg };

/// What the caller allows a decode: the bytes of the decoded picture and the decoder's own
/// buffers together, the caller's limits on the picture's pixels and width (0: none), and a
/// cancel check polled before the decode and between rows and scans during it.
struct DecodeLimits {
    uint64_t budget = kPictureBudget;
    uint64_t mostPixels = 0;
    uint64_t widest = 0;
    bool (*cancelled)(void* user) = nullptr;
    void* user = nullptr;

    bool cancelNow() const { return cancelled != nullptr && cancelled(user); }
    /// True when a picture of \a width x \a height (upright) passes the pixel or width limit.
    bool refuses(uint64_t width, uint64_t height) const {
        return (widest != 0 && width > widest) || (mostPixels != 0 && width * height > mostPixels);
    }
};

/// The format that the first bytes of \a file announce: the 8-byte PNG signature (also with one
/// or two of its bytes damaged, which the PNG decoder then refuses), or a JPEG's start-of-image
/// marker followed by the start of another marker. Anything else is kOther, which the BMP reader
/// takes as it always has.
PictureFormat pictureFormatOf(std::span<const uint8_t> file);

/// A decoded picture: R, G, B, A for every pixel, rows top row first, 8 or 16 bits a channel.
/// 16-bit samples are stored in the machine's byte order.
struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerChannel = 8;       // 8 or 16
    int shownBits = 0;            // bits per pixel of the file, as the console shows them
    const char* formatName = "";  // "PNG" or "JPEG"
    std::unique_ptr<uint8_t[]> samples;
    size_t sampleBytes = 0;
    // The header alone: the picture passes the caller's pixel or width limit, so its samples
    // were never decoded (samples is null), and the caller refuses it from its size.
    bool headerOnly = false;

    size_t rowBytes() const {
        return static_cast<size_t>(width) * 4 * static_cast<size_t>(bitsPerChannel / 8);
    }

    /// Channel \a c (0 R, 1 G, 2 B, 3 A) of pixel (\a x, \a y), 0..255 or 0..65535.
    uint16_t sample(int32_t x, int32_t y, int c) const {
        const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) * 4 +
                             static_cast<size_t>(x) * 4 + static_cast<size_t>(c);
        if (bitsPerChannel == 8) return samples[index];
        uint16_t value;
        std::memcpy(&value, samples.get() + 2 * index, sizeof value);
        return value;
    }
};

/// Decodes a whole PNG or JPEG file held in memory into \a picture: 0, or one of the codes
/// above, with the decoder's words in \a reason where it gave any. A file of another format gives
/// -1 and is left to the BMP reader. Nothing larger than the file is allocated before the header
/// has passed the budget and the test of the cost against the file's size; a header that passes
/// the caller's pixel or width limit gives 0 with a headerOnly picture, undecoded.
int decodePicture(std::span<const uint8_t> file, DecodedPicture& picture, std::string* reason,
                  const DecodeLimits& limits);

/// The same with a budget alone (smaller only in tests and fuzzing).
int decodePicture(std::span<const uint8_t> file, DecodedPicture& picture,
                  std::string* reason = nullptr, uint64_t budget = kPictureBudget);

/// The reason given for a picture that would pass \a budget bytes.
std::string budgetReason(uint64_t budget);

/// The reason given for a decode that the caller cancelled.
inline constexpr char kCancelReason[] = "the render was cancelled";

}  // namespace plovane
