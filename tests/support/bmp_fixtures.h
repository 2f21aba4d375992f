// Test BMP files built byte by byte: any header form, depth, colour table, rows, truncation or bad
// field.
//
// Typical use:
//     BmpFileSpec spec = tinyBmpSpec();             // 6x5, 24 bits, 40-byte header
//     spec.headerSize = 12;                         // or any field, even a hostile value
//     std::string path = writeBmpFile(spec);        // a temp file, removed at exit
//     ASSERT_EQ(readBmpInfo(path.c_str()), 0);
//
// Pictures are TestPicture values (pixels as R, G, B, A); encodeRows24/32 and encodeIndexRows turn
// them into the stored row bytes that go into BmpFileSpec::pixelData.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bmp/bmp_info.h"

namespace plovane {

/// A picture in memory. Row 0 is the first row stored in the file, which is the bottom row of an
/// upright picture; pixels of a row go from left to right.
struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<PaletteEntry> pixels;  // width * height, row by row

    const PaletteEntry& at(int x, int row) const {
        return pixels[size_t(row) * size_t(width) + size_t(x)];
    }
};

/// Every field of a BMP file, written in file order by buildBmpBytes. The defaults give a valid
/// 1x1 24-bit file with a 40-byte header and no pixel data.
struct BmpFileSpec {
    // File header.
    char signature[2] = {'B', 'M'};
    std::optional<uint32_t> fileSize;  // default: the length of the built file, before truncation
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    std::optional<uint32_t> dataOffset;  // default: just after the headers and the colour table
    /// The value of the header-size field. 12, 40, 52, 56, 108 and 124 select the form written
    /// (52 and 56: the 40-byte fields, then the first three or all four of masks); any other
    /// value writes the 40-byte fields followed by zeros up to that size (nothing more when below
    /// 40).
    uint32_t headerSize = 40;

    // Information header. The 12-byte form writes width, height, planes and bitsPerPixel as
    // 16-bit words (the low 16 bits) and none of the later fields.
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t xPelsPerMeter = 0;
    uint32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
    // 52-, 56-, 108- and 124-byte forms: the masks as given; 108 and 124: the end points, gammas
    // and profile fields as 0.
    std::array<uint32_t, 4> masks{};                           // red, green, blue, alpha
    std::array<uint8_t, 4> colorSpace = {'B', 'G', 'R', 's'};  // bytes in file order
    /// Written right after a 40-byte (or other non-OS/2, non-108/124) information header, as the
    /// bit-field masks of compression 3 (three) or 6 (four) are; counted in headersEnd.
    std::vector<uint32_t> masksAfterHeader;

    /// The colour table, exactly these entries: B, G, R after a 12-byte header, B, G, R, A after
    /// the others. Its length is free (short, full, or none for 24 and 32 bits).
    std::vector<PaletteEntry> palette;

    /// The stored pixel rows (see encodeRows24/32, encodeIndexRows). They start at dataOffset;
    /// the gap up to it is filled with kGapByte. When dataOffset lies before the end of the
    /// headers and table, they simply follow the table.
    std::vector<uint8_t> pixelData;

    /// Cuts the built file to this many bytes (the fileSize field is unchanged). With it, a huge
    /// dataOffset costs no memory: the gap is built only as far as the cut.
    std::optional<size_t> truncateAt;
};

/// Fill between the colour table and dataOffset: a value no test picture uses.
constexpr uint8_t kGapByte = 0xA5;

/// The bytes of the file \a spec describes.
std::vector<uint8_t> buildBmpBytes(const BmpFileSpec& spec);

/// Offset of the first byte after the headers and the colour table of \a spec.
uint32_t headersEnd(const BmpFileSpec& spec);

/// Writes \a bytes to a new temp file and returns its path. The file is removed when the test
/// process exits (not by death-test children).
std::string writeTempFile(const std::vector<uint8_t>& bytes);

/// buildBmpBytes then writeTempFile.
std::string writeBmpFile(const BmpFileSpec& spec);

/// Rows of 24-bit pixels: B, G, R each, rows filled with zeros to a multiple of 4 bytes.
std::vector<uint8_t> encodeRows24(const TestPicture& picture);

/// Rows of 32-bit pixels: B, G, R, A each.
std::vector<uint8_t> encodeRows32(const TestPicture& picture);

/// Rows of 16-bit little-endian words, rows filled with zeros to a multiple of 4 bytes. \a words
/// holds width * height values, row by row.
std::vector<uint8_t> encodeRows16(int width, int height, const std::vector<uint16_t>& words);

/// Rows of palette indices at 1, 2, 4 or 8 bits, the first pixel in the high bits of the first
/// byte, rows filled with zeros to a multiple of 4 bytes. \a indices holds width * height values,
/// row by row.
std::vector<uint8_t> encodeIndexRows(int bitsPerPixel, int width, int height,
                                     const std::vector<uint8_t>& indices);

/// Red and blue of the tiny picture.
constexpr PaletteEntry kTinyRed{255, 0, 0, 255};
constexpr PaletteEntry kTinyBlue{0, 0, 255, 255};

/// 6x5 pixels, a red "F" on blue: no symmetry, so flips, row order and R/B swaps all show, and
/// 6 * 3 = 18 bytes a row leave 2 fill bytes. Top (last stored) row first:
///     .RRRR.
///     .R....
///     .RRR..
///     .R....
///     .R....
TestPicture tinyPicture();

/// tinyPicture as a 24-bit file with a 40-byte header (dataOffset 54, 5 rows of 20 bytes).
BmpFileSpec tinyBmpSpec();

/// writeBmpFile(tinyBmpSpec()): the path of the tiny picture's file.
std::string tinyBmp();

}  // namespace plovane
