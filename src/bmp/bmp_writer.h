// BMP writer: the output header, the generation loop, and the output stage shared with conversion.
#pragma once

#include <cstdint>
#include <type_traits>

#include "bmp/buf_file.h"
#include "engine/pixel_engine.h"
#include "engine/quantizer.h"
#include "program/color.h"

namespace plovane {

constexpr int kColorCount24Bit = 1677;  // "16.7 million colours": 24 bits per pixel
constexpr int kGenerateStopped = 27;    // the result of a loop stopped with ESC

/// Two rows of 16-bit error entries for one channel, one for even and one for odd picture rows,
/// sized to the picture: the error carried to a pixel in 1/64 of a colour step.
struct ErrorRows {
    int16_t* rows[2] = {nullptr, nullptr};
    int32_t length = 0;
};
static_assert(std::is_trivially_destructible_v<ErrorRows>);

/// The byte written for each channel value 0..255 (low byte of the entry).
struct OutputTable {
    int16_t entries[256] = {};
};

// Owned by the bmp subsystem (bmp_writer.cpp).
extern ErrorRows gErrorRows[3];
extern OutputTable gOutputTable;

/// Writes the 14-byte file header and the information header's size, its first field, to
/// gBufWriter: 0, or 1, 2 or 5 when a write fails (the file is then closed).
int writeFileHeader(uint32_t fileSize, uint16_t reserved1, uint16_t reserved2, uint32_t dataOffset,
                    uint32_t headerSize);

/// Fills gBmpInfo for a new picture; -1 for a colour count it does not know.
int setupOutputHeader(int colorCount, int32_t width, int32_t height);

/// Writes the picture to \a name: 0 when complete, kGenerateStopped after ESC, -1 when the file
/// cannot be created, -2 after a failed write during the rows, 1, 2, 5 or 11 when a header write
/// fails.
int generateImage(const char* name);

/// Sizes the error rows of the three channels for \a width pixels; "\nMemory getting failed.\n"
/// and exit 1 when the memory cannot be had.
void prepareErrorRows(int32_t width);
void clearErrorRow(int32_t y);
void buildOutputTable();

/// One channel of one pixel onto the output levels, spreading the remainder to the neighbours.
float diffuseError(ChannelQuantizer quantizer, ErrorRows& rows, float v, int32_t x, int32_t y);

/// A channel quantiser as a step table over the range diffuseError clamps to, -0.49 to 255.49.
/// The quantiser is a non-decreasing step function whose steps are at least 1 apart, so each unit
/// interval holds at most one threshold: the table gives the same level as the quantiser for
/// every float, with one comparison. Intervals it cannot describe fall back to the quantiser.
struct LevelTable {
    static constexpr int kSlots = 258;  // [-0.49, 0), then [k, k + 1) for k = 0..256
    float threshold[kSlots] = {};       // first value of the interval that gets above
    int16_t below[kSlots] = {};
    int16_t above[kSlots] = {};
    bool direct[kSlots] = {};  // the quantiser itself decides in this interval
    ChannelQuantizer quantizer = nullptr;

    void build(ChannelQuantizer channelQuantizer);
    int16_t level(float t) const;
};

/// Builds the three channels' tables from the current settings; before each output file.
void prepareLevelTables();

/// The three bytes B, G, R of a pixel whose engine colour is \a rgb, at column x of row y.
void outputPixel(const float rgb[3], int32_t x, int32_t y, uint8_t bgr[3]);

/// One pixel of the picture: the engine run on \a color (the input colour) at column x of row y,
/// then the output stage; its three bytes go to gBufWriter.
inline void writeEnginePixel(ColorF color, int32_t x, int32_t y) {
    BufWriter& out = gBufWriter;
    PixelEngine::evaluate(static_cast<float>(x), static_cast<float>(y), color);
    const float rgb[3] = {color.r, color.g, color.b};
    uint8_t bgr[3];
    outputPixel(rgb, x, y, bgr);
    out.writeByte(bgr[0]);
    out.writeByte(bgr[1]);
    out.writeByte(bgr[2]);
}

}  // namespace plovane
