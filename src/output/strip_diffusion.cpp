// Strip diffusion: the lanes where a channel's grid is a plain formula, the level table row by
// row everywhere else; the error rows carry from strip to strip either way.
#include "output/strip_diffusion.h"

#include <cstring>

#include "output/output_stage.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

LaneKernel kernelFor(VectorLevel level) {
    switch (level) {
        case VectorLevel::Avx512:
            return laneKernelAvx512;
        case VectorLevel::Avx2:
            return laneKernelAvx2;
        case VectorLevel::Sse2:
            return laneKernelSse2;
        case VectorLevel::Scalar:
            break;
    }
    return nullptr;
}

LaneChannels channelsFor(VectorLevel level) {
    switch (level) {
        case VectorLevel::Avx512:
            return laneChannelsAvx512;
        case VectorLevel::Avx2:
            return laneChannelsAvx2;
        case VectorLevel::Sse2:
            return laneChannelsSse2;
        case VectorLevel::Scalar:
            break;
    }
    return nullptr;
}

// One channel of the strip, row after row, through the level table: the reference the lanes are
// held to, and the path of every grid the lanes do not take.
void diffuseRows(OutputStage& stage, int channel, const StripPlanes& planes, int32_t width,
                 int32_t rows, int32_t firstY, bool topDown) {
    const float factor = stage.settings->valueOM + 1;
    const float* skewed = planes.skewed[channel];
    uint8_t* levels = planes.levels[channel];
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t y = topDown ? firstY + r : firstY - r;
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = skewedIndex(r, x);
            // The level is a whole number 0..255.
            levels[at] = static_cast<uint8_t>(diffuseError(
                stage.levelTables[channel], stage.errorRows[channel], skewed[at], x, y, factor));
        }
        clearErrorRow(stage, channel, y);
    }
}

// The lanes' view of one channel of a strip on a grid of \a step. The error carried to the first
// row is in its parity's row; an even strip leaves the carry for the row after it in the same row,
// and the other parity's row stays clear, as the row-by-row order leaves them.
LaneChannel laneChannelOf(OutputStage& stage, const StripPlanes& planes, int channel, int32_t width,
                          int32_t rows, int32_t firstY, float factor, int32_t step) {
    LaneChannel lane;
    lane.skewed = planes.skewed[channel];
    lane.levels = planes.levels[channel];
    lane.carry = stage.errorRows[channel].rows[firstY & 1];
    lane.width = width;
    lane.rows = rows;
    lane.factor = factor;
    lane.step = step;
    return lane;
}

}  // namespace

int32_t laneGrid(const ImageSettings& settings, int channel) {
    const size_t c = static_cast<size_t>(channel);
    const float levels = settings.quantLevels[c];
    if (levels <= 0.1) return 0;
    if (settings.quantDither[c] != 0.0f) return -1;
    const float step = settings.quantStep[c];
    for (int32_t grid = 1; grid <= 256; grid *= 2) {
        if (step == static_cast<float>(grid)) return grid;
    }
    return -1;
}

bool stripInParts(const OutputStage& stage, bool hasNaN) {
    const float factor = stage.settings->valueOM + 1;
    if (kernelFor(stage.vectorLevel) == nullptr || hasNaN || !(factor < kLaneFactorLimit) ||
        !(factor > -kLaneFactorLimit)) {
        return false;
    }
    for (int channel = 0; channel < 3; ++channel) {
        if (laneGrid(*stage.settings, channel) < 0) return false;
    }
    return true;
}

void diffuseStripPart(OutputStage& stage, const StripPlanes& planes, int32_t width, int32_t rows,
                      int32_t firstY, int32_t from, int32_t to, int32_t* state) {
    const float factor = stage.settings->valueOM + 1;
    LaneChannel lane[3];
    for (int channel = 0; channel < 3; ++channel) {
        lane[channel] = laneChannelOf(stage, planes, channel, width, rows, firstY, factor,
                                      laneGrid(*stage.settings, channel));
    }
    lane[0].from = from;
    lane[0].to = to;
    lane[0].state = state;
    channelsFor(stage.vectorLevel)(lane);
}

void diffuseStrip(OutputStage& stage, const StripPlanes& planes, int32_t width, int32_t rows,
                  int32_t firstY, bool topDown, bool hasNaN) {
    const float factor = stage.settings->valueOM + 1;
    const LaneKernel kernel = kernelFor(stage.vectorLevel);
    const bool lanes =
        kernel != nullptr && !hasNaN && factor < kLaneFactorLimit && factor > -kLaneFactorLimit;
    LaneChannel lane[3];
    int32_t inLanes = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t grid = laneGrid(*stage.settings, channel);
        if (!lanes || grid < 0) {
            diffuseRows(stage, channel, planes, width, rows, firstY, topDown);
            continue;
        }
        lane[inLanes++] = laneChannelOf(stage, planes, channel, width, rows, firstY, factor, grid);
    }
    // The channels are independent: all three in one pass, else one by one.
    if (inLanes == 3) {
        channelsFor(stage.vectorLevel)(lane);
    } else {
        for (int32_t i = 0; i < inLanes; ++i) kernel(lane[i]);
    }
}

// Sixteen bytes at once, on any target.
typedef uint8_t Sixteen __attribute__((vector_size(16)));

void storeStripBytes(const OutputStage& stage, const StripPlanes& planes, int32_t width,
                     int32_t rows, uint8_t* bytes, size_t rowStride) {
    const int16_t* const output = stage.outputTable.entries;
    const auto store = [&](int32_t r, int32_t x) {
        uint8_t* pixel = bytes + static_cast<size_t>(r) * rowStride + 3 * static_cast<size_t>(x);
        for (int channel = 0; channel < 3; ++channel) {
            pixel[2 - channel] =
                static_cast<uint8_t>(output[planes.levels[channel][skewedIndex(r, x)]] & 0xFF);
        }
    };
    // The skewed columns [lo, hi) that every row of a whole strip fills, in groups of 16, as the
    // row ring skews them: a group whose levels are one level in each channel (a dark
    // background) gives the same three bytes to each of its 256 pixels.
    const int32_t lo = 2 * (kStripRows - 1);
    const int32_t groups = rows == kStripRows && width > lo ? (width - lo) / 16 : 0;
    const int32_t hi = lo + 16 * groups;
    for (int32_t p = lo; p < hi; p += 16) {
        const size_t at = static_cast<size_t>(p) * kStripRows;
        Sixteen other{};
        uint8_t level[3];
        for (int channel = 0; channel < 3; ++channel) {
            const uint8_t* group = planes.levels[channel] + at;
            level[channel] = group[0];
            const Sixteen first = Sixteen{} + level[channel];
            for (int32_t i = 0; i < 16 * kStripRows; i += 16) {
                Sixteen part;
                __builtin_memcpy(&part, group + i, sizeof part);
                other |= part ^ first;
            }
        }
        uint64_t any[2];
        __builtin_memcpy(any, &other, sizeof any);
        if ((any[0] | any[1]) == 0) {
            uint8_t pattern[48];
            for (int i = 0; i < 16; ++i) {
                for (int channel = 0; channel < 3; ++channel) {
                    pattern[3 * i + 2 - channel] =
                        static_cast<uint8_t>(output[level[channel]] & 0xFF);
                }
            }
            for (int32_t r = 0; r < kStripRows; ++r) {
                __builtin_memcpy(
                    bytes + static_cast<size_t>(r) * rowStride + 3 * static_cast<size_t>(p - 2 * r),
                    pattern, sizeof pattern);
            }
            continue;
        }
        for (int32_t r = 0; r < kStripRows; ++r) {
            for (int32_t j = 0; j < 16; ++j) store(r, p + j - 2 * r);
        }
    }
    // The rest row by row: row r's pixels left and right of the groups' columns [lo - 2r,
    // hi - 2r) (every pixel without groups).
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t left = lo - 2 * r < width ? lo - 2 * r : width;
        const int32_t right = hi > lo ? hi - 2 * r : left;
        for (int32_t x = 0; x < left; ++x) store(r, x);
        for (int32_t x = right; x < width; ++x) store(r, x);
    }
}

}  // namespace plovane
