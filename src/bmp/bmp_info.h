// BmpInfo and BmpPalette: the header values and colour table of the BMP being written or read.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace plovane {

struct BmpInfo {
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t dataOffset = 0;  // first byte of the pixel rows, from the start of the file
    uint32_t headerSize = 0;  // 12, 40, 108 or 124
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
    uint16_t rowPadding = 0;     // fill bytes at the end of a 24-bit row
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

// Owned by the bmp subsystem (bmp_reader.cpp).
extern BmpInfo gBmpInfo;
extern BmpPalette gBmpPalette;

}  // namespace plovane
