// Output stage: a row of evaluated colours onto the output levels by error diffusion, through the
// output table, into the bytes of a stored row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/console.h"
#include "base/vector_level.h"
#include "engine/quantiser.h"
#include "program/color.h"
#include "program/image_settings.h"

namespace plovane {

/// The memory that grows with the picture's width has a budget of 1 GiB, which every buffer of a
/// render shares: the two error rows of each channel (12 bytes a column), then strips of rows in
/// flight as many as fit, or else one row at a time (its input colours and its stored bytes, 19
/// bytes a column). The widest picture is the one that still renders one row at a time, so that
/// it is the same at every thread count; it is a whole number that a float holds exactly.
constexpr uint64_t kWidthMemoryBudget = uint64_t{1} << 30;
constexpr uint64_t kErrorRowBytesPerColumn = 2 * 3 * sizeof(int16_t);
constexpr uint64_t kRowBytesPerColumn = sizeof(ColorF) + 3;
// The error rows hold two columns more than the picture, the stored row room for its fill.
constexpr uint64_t kFixedRowBytes = 2 * kErrorRowBytesPerColumn + 3;
constexpr int64_t kWidestPicture = static_cast<int64_t>(
    ((kWidthMemoryBudget - kFixedRowBytes) / (kErrorRowBytesPerColumn + kRowBytesPerColumn)) &
    ~uint64_t{3});
static_assert(kWidestPicture == 34636832);
static_assert(static_cast<int64_t>(static_cast<float>(kWidestPicture)) == kWidestPicture);
static_assert((kErrorRowBytesPerColumn + kRowBytesPerColumn) * kWidestPicture + kFixedRowBytes <=
              kWidthMemoryBudget);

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
    bool direct[kSlots] = {};                 // the quantiser itself decides in this interval
    const ImageSettings* settings = nullptr;  // the quantiser's levels, step and dither
    Channel channel = Channel::R;

    /// The table of \a forChannel's quantiser with the levels of \a quantSettings, which it keeps
    /// reading where the table cannot tell.
    void build(const ImageSettings& quantSettings, Channel forChannel);
    int16_t level(float t) const;
    int16_t quantiser(float t) const { return QuantizeChannel(*settings, channel, t); }
};

inline int16_t LevelTable::level(float t) const {
    int slot;
    if (t >= 0.0f) {
        slot = static_cast<int>(t) + 1;
    } else if (t < 0.0f) {
        slot = 0;
    } else {
        return quantiser(t);  // NaN
    }
    if (slot >= kSlots || direct[slot]) return quantiser(t);
    // Dithered values hover about a threshold, so the choice is made without a branch.
    const int16_t low = below[slot];
    const int16_t high = above[slot];
    const int16_t mask = static_cast<int16_t>(-static_cast<int16_t>(t >= threshold[slot]));
    return static_cast<int16_t>(low ^ ((low ^ high) & mask));
}

/// The output stage of one render: the error rows carried from row to row, the output table,
/// the three level tables, and the vector level its strips are diffused at. The error rows are
/// written by one thread at a time: the strip ring's diffusing threads hand them on from strip to
/// strip, column by column; the rest is read only while the rows are stored.
struct OutputStage {
    ErrorRows errorRows[3]{};
    OutputTable outputTable{};
    LevelTable levelTables[3]{};
    VectorLevel vectorLevel = VectorLevel::Scalar;
    const ImageSettings* settings = nullptr;  // valueOM, gammaPG and the quantiser's settings
    Console* console = nullptr;               // where a memory failure is reported

    OutputStage() = default;
    OutputStage(const ImageSettings& imageSettings, Console& renderConsole)
        : settings(&imageSettings), console(&renderConsole) {}
    ~OutputStage();
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;
};

/// Sizes the error rows of the three channels for \a width pixels; "\nMemory getting failed.\n"
/// and the end of the run when the memory cannot be had.
void prepareErrorRows(OutputStage& stage, int32_t width);
/// Frees the error rows; the render that prepared them calls this at its end.
void releaseErrorRows(OutputStage& stage);
void clearErrorRow(OutputStage& stage, int32_t y);
/// Clears the error row of parity y mod 2 of one channel (0 R, 1 G, 2 B).
void clearErrorRow(OutputStage& stage, int channel, int32_t y);
void buildOutputTable(OutputStage& stage);
/// Builds the three channels' level tables from the current settings.
void prepareLevelTables(OutputStage& stage);
/// Everything the output stage needs before the first row of a picture of \a width pixels:
/// the error rows (sized and cleared), the output table and the level tables.
void prepareOutputStage(OutputStage& stage, int32_t width);

/// One channel of one pixel onto the output levels of \a table, spreading the remainder to the
/// neighbours in \a rows, scaled by \a factor (OM + 1): the level.
float diffuseError(const LevelTable& table, ErrorRows& rows, float v, int32_t x, int32_t y,
                   float factor);

/// The three bytes B, G, R of a pixel whose engine colour is \a rgb, at column x of row y.
void outputPixel(OutputStage& stage, const float rgb[3], int32_t x, int32_t y, uint8_t bgr[3]);

/// One channel (0 R, 1 G, 2 B) of row y, whose engine colours are \a colours[0..width), into
/// \a bytes, a byte a pixel \a stride bytes apart (3 writes B, G, R of a stored row); then that
/// channel's error entries of the row are cleared for the row after next. The channels share
/// nothing, so the three stored one after the other give the bytes of outputPixel pixel by pixel:
/// the row-by-row path of the row ring.
void storeChannel(OutputStage& stage, const ColorF* colours, int32_t width, int32_t y, int channel,
                  uint8_t* bytes, size_t stride);

}  // namespace plovane
