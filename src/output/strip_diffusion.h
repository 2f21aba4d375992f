// Strip diffusion: the error diffusion of sixteen stored rows at once, the three channels of each
// row in the lanes of the thread that diffuses the strip, at the vector level of the render's
// output stage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/output_stage.h"
#include "output/strip_kernel.h"
#include "program/image_settings.h"

namespace plovane {

/// The level grid of \a channel as the lanes diffuse it (LaneChannel::step), or -1 when that
/// channel's levels keep the level table: a dithered grid or one that is not a power of two.
int32_t laneGrid(const ImageSettings& settings, int channel);

/// The buffers of one strip: per channel, the skewed values and their levels.
struct StripPlanes {
    float* skewed[3] = {nullptr, nullptr, nullptr};
    uint8_t* levels[3] = {nullptr, nullptr, nullptr};
};

/// Values a strip needs per column of the picture (skewed values and levels of three channels).
constexpr size_t kStripPlaneBytesPerColumn = 3 * kStripRows * (sizeof(float) + sizeof(uint8_t));
/// Columns a strip's planes hold for a picture of \a width.
inline size_t stripColumns(int32_t width) {
    return static_cast<size_t>(width > 0 ? width : 0) + kStripSkew;
}

/// Where row \a r's value of column \a x lies in a channel's plane.
inline size_t skewedIndex(int32_t r, int32_t x) {
    return static_cast<size_t>(x + 2 * r) * kStripRows + static_cast<size_t>(r);
}

/// Diffuses the \a rows (1..16) stored rows of a strip whose first row is picture row \a firstY
/// (the next rows follow \a topDown or upward) from \a planes' skewed values into their levels,
/// carrying the error in the stage's error rows as the row-by-row order does. \a hasNaN: a value is
/// NaN (the lanes leave such a strip to the scalar path).
void diffuseStrip(OutputStage& stage, const StripPlanes& planes, int32_t width, int32_t rows,
                  int32_t firstY, bool topDown, bool hasNaN);

/// Whether a strip may be diffused in parts (diffuseStripPart): the three channels in one pass of
/// the lanes.
bool stripInParts(const OutputStage& stage, bool hasNaN);
/// The steps [from, to) of such a strip, as diffuseStrip diffuses them; \a state
/// (kLaneStateValues) carries the lanes from one part to the next. The parts of the strip above
/// must be kWaveLead steps ahead of \a to, or done.
void diffuseStripPart(OutputStage& stage, const StripPlanes& planes, int32_t width, int32_t rows,
                      int32_t firstY, int32_t from, int32_t to, int32_t* state);

/// The stored rows' bytes (B, G, R of each pixel, \a rowStride bytes from row to row) from the
/// strip's levels through the output table.
void storeStripBytes(const OutputStage& stage, const StripPlanes& planes, int32_t width,
                     int32_t rows, uint8_t* bytes, size_t rowStride);

}  // namespace plovane
