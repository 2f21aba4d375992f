// BmpInfo and BmpPalette: the header values and colour table of the BMP being written or read.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace plovane {

/// How the pixel rows of a file are stored, chosen once per file from its depth and compression.
enum class PixelForm : uint8_t {
    kNone,         // nothing to decode: a depth the reader refuses
    kIndexed,      // 1, 2, 4 or 8 bits: colour table indices packed into whole-dword rows
    kRunLength8,   // compression 1: runs of 8-bit indices, one stream for the whole picture
    kRunLength4,   // compression 2: runs of 4-bit indices
    kBgr24,        // 24 bits: the bytes B, G, R
    kBitFields16,  // 16-bit little-endian words through channel masks (5-5-5 without masks)
    kBitFields32,  // 32-bit little-endian dwords through channel masks (B, G, R, A bytes without)
};

/// One channel of a 16- or 32-bit pixel. (pixel & mask) >> shift gives the channel's top \a bits
/// bits (at most 8), which bit replication then spreads over 0..255. A channel the file does not
/// have is mask 0, bits 0, and reads 255.
struct ChannelField {
    uint32_t mask = 0;
    uint8_t shift = 0;
    uint8_t bits = 0;
};

/// Channel fields in the order R, G, B, A.
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;
constexpr int kAlpha = 3;

struct BmpInfo {
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t dataOffset = 0;  // first byte of the pixel rows, from the start of the file
    uint32_t headerSize = 0;  // 12, 40, 52, 56, 108 or 124
    int32_t width = 0;
    int32_t height = 0;  // negative for rows stored top-down
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t xPelsPerMeter = 0;
    uint32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
    int16_t colorCount = 0;      // 2, 4, 16, 256, or -1 for no colour table
    uint16_t pixelsPerWord = 0;  // 32 / bitsPerPixel
    uint32_t rowBytes = 0;       // bytes per stored row; wide so that no width overflows it
    uint16_t rowPadding = 0;     // fill bytes at the end of a 24- or 16-bit row
    PixelForm pixelForm = PixelForm::kNone;
    std::array<ChannelField, 4> channels{};  // R, G, B, A of 16- and 32-bit pixels
    uint32_t streamEnd = 0;                  // run-length: the offset just past the checked stream
};
static_assert(std::is_trivially_destructible_v<BmpInfo>);

/// Bytes of one stored row of \a width pixels at \a bitsPerPixel: rows fill up to a whole
/// number of dwords. In 64 bits, so that no width overflows it; a width below 1 gives 0.
constexpr uint64_t storedRowBytes(int64_t width, uint32_t bitsPerPixel) {
    const uint64_t pixels = width > 0 ? static_cast<uint64_t>(width) : 0;
    return (pixels * bitsPerPixel + 31) / 32 * 4;
}

/// Zeroes the six fields after bitsPerPixel, compression to colorsImportant: a 12-byte header
/// has none of them, and a new picture writes them as 0.
inline void clearCompressionFields(BmpInfo& info) {
    info.compression = 0;
    info.imageSize = 0;
    info.xPelsPerMeter = 0;
    info.yPelsPerMeter = 0;
    info.colorsUsed = 0;
    info.colorsImportant = 0;
}

/// True for the run-length forms, whose rows have no fixed size.
inline bool isRunLength(const BmpInfo& info) {
    return info.pixelForm == PixelForm::kRunLength8 || info.pixelForm == PixelForm::kRunLength4;
}

/// Pixels of a stored row: the width raised to whole dwords of pixels. Run-length encoders may
/// encode a row to this width (the fill pixels are dropped); a run past it is malformed.
inline int64_t storedRowPixels(const BmpInfo& info) {
    return int64_t{info.rowBytes} * 8 / (info.bitsPerPixel > 0 ? info.bitsPerPixel : 8);
}

struct PaletteEntry {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

/// 256 entries; entries a file does not supply keep their previous contents.
struct BmpPalette {
    std::array<PaletteEntry, 256> entries{};
};
static_assert(std::is_trivially_destructible_v<BmpPalette>);

}  // namespace plovane
