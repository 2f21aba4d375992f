// Output stage: a row of evaluated colours onto the output levels by error diffusion, through the
// output table, into the bytes of a stored row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/quantiser.h"
#include "program/color.h"

namespace plovane {

/// The memory that grows with the picture's width has a budget of 1 GiB. The widest picture is
/// set by what one thread needs, the two error rows of each channel (12 bytes a column), so that
/// it is the same at every thread count; the rows in flight take what is left.
constexpr uint64_t kWidthMemoryBudget = uint64_t{1} << 30;
constexpr uint64_t kErrorRowBytesPerColumn = 2 * 3 * sizeof(int16_t);
constexpr int64_t kWidestPicture = kWidthMemoryBudget / kErrorRowBytesPerColumn;  // 89,478,485
static_assert(kWidestPicture == 89478485);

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
    ChannelQuantiser quantiser = nullptr;

    void build(ChannelQuantiser channelQuantiser);
    int16_t level(float t) const;
};

// The render's output stage (output_stage.cpp): written on its thread before a picture, read
// while it is stored; a thread of the row ring that stores channels takes a copy when it starts
// (the error rows' storage is shared, each channel's written by one thread).
extern thread_local constinit ErrorRows gErrorRows[3];
extern thread_local constinit OutputTable gOutputTable;
extern thread_local constinit LevelTable gLevelTables[3];

/// Sizes the error rows of the three channels for \a width pixels; "\nMemory getting failed.\n"
/// and the end of the run when the memory cannot be had.
void prepareErrorRows(int32_t width);
/// Frees the error rows; the render that prepared them calls this at its end.
void releaseErrorRows();
void clearErrorRow(int32_t y);
void buildOutputTable();
/// Builds the three channels' level tables from the current settings.
void prepareLevelTables();
/// Everything the output stage needs before the first row of a picture of \a width pixels:
/// the error rows (sized and cleared), the output table and the level tables.
void prepareOutputStage(int32_t width);

/// One channel of one pixel onto the output levels of \a table, spreading the remainder to the
/// neighbours in \a rows: the level.
float diffuseError(const LevelTable& table, ErrorRows& rows, float v, int32_t x, int32_t y);

/// The three bytes B, G, R of a pixel whose engine colour is \a rgb, at column x of row y.
void outputPixel(const float rgb[3], int32_t x, int32_t y, uint8_t bgr[3]);

/// One channel (0 R, 1 G, 2 B) of row y, whose engine colours are \a colours[0..width), into
/// \a plane, a byte a pixel \a stride bytes apart (3 writes B, G, R of a stored row); then that
/// channel's error entries of the row are cleared for the row after next. The channels share
/// nothing, so the three can be stored by one thread after the other or by three at once, and give
/// the bytes of outputPixel pixel by pixel.
void storeChannel(const ColorF* colours, int32_t width, int32_t y, int channel, uint8_t* plane,
                  size_t stride = 1);

/// The stored row's pixel bytes, B, G, R for each pixel, from the three channels' planes.
void interleaveChannels(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                        int32_t width, uint8_t* bytes);

}  // namespace plovane
