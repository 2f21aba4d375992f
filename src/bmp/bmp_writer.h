// BMP writer: the output header, the generation loop, and the output stage shared with conversion.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/quantizer.h"

namespace plovane {

constexpr int kColorCount24Bit = 1677;   // "16.7 million colours": 24 bits per pixel
constexpr int kGenerateStopped = 27;     // the result of a loop stopped with ESC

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

/// The three bytes B, G, R of a pixel whose engine colour is \a rgb, at column x of row y.
void outputPixel(const float rgb[3], int32_t x, int32_t y, uint8_t bgr[3]);

}  // namespace plovane
