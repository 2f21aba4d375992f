// Strip diffusion: the lanes where a channel's grid is a plain formula, the level table row by
// row everywhere else; the error rows carry from strip to strip either way.
#include "output/strip_diffusion.h"

#include <cstring>

#include "output/output_stage.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

// This thread's level: the thread that diffuses a render's strips sets it for the render.
thread_local constinit VectorLevel gVectorLevel = VectorLevel::Scalar;
thread_local constinit bool gVectorLevelSet = false;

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
void diffuseRows(int channel, const StripPlanes& planes, int32_t width, int32_t rows,
                 int32_t firstY, bool topDown) {
    const float* skewed = planes.skewed[channel];
    uint8_t* levels = planes.levels[channel];
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t y = topDown ? firstY + r : firstY - r;
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = skewedIndex(r, x);
            // The level is a whole number 0..255.
            levels[at] = static_cast<uint8_t>(
                diffuseError(gLevelTables[channel], gErrorRows[channel], skewed[at], x, y));
        }
        clearErrorRow(channel, y);
    }
}

}  // namespace

VectorLevel processorVectorLevel() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // The wider kernels use the byte and word forms of AVX-512 too.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        return VectorLevel::Avx512;
    }
    if (__builtin_cpu_supports("avx2")) return VectorLevel::Avx2;
    return VectorLevel::Sse2;
#elif defined(__wasm_simd128__)
    // WebAssembly's 128-bit lanes run the kernels built as the baseline set's.
    return VectorLevel::Sse2;
#else
    return VectorLevel::Scalar;
#endif
}

VectorLevel setVectorLevel(VectorLevel wanted) {
    const VectorLevel highest = processorVectorLevel();
    gVectorLevel = wanted > highest ? highest : wanted;
    gVectorLevelSet = true;
    return gVectorLevel;
}

VectorLevel vectorLevel() {
    if (!gVectorLevelSet) setVectorLevel(processorVectorLevel());
    return gVectorLevel;
}

int32_t laneGrid(int channel) {
    const size_t c = static_cast<size_t>(channel);
    const float levels = gImageSettings.quantLevels[c];
    if (levels <= 0.1) return 0;
    if (gImageSettings.quantDither[c] != 0.0f) return -1;
    const float step = gImageSettings.quantStep[c];
    for (int32_t grid = 1; grid <= 256; grid *= 2) {
        if (step == static_cast<float>(grid)) return grid;
    }
    return -1;
}

void diffuseStrip(const StripPlanes& planes, int32_t width, int32_t rows, int32_t firstY,
                  bool topDown, bool hasNaN) {
    const float factor = gImageSettings.valueOM + 1;
    const LaneKernel kernel = kernelFor(vectorLevel());
    const bool lanes =
        kernel != nullptr && !hasNaN && factor < kLaneFactorLimit && factor > -kLaneFactorLimit;
    LaneChannel lane[3];
    int32_t inLanes = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t grid = laneGrid(channel);
        if (!lanes || grid < 0) {
            diffuseRows(channel, planes, width, rows, firstY, topDown);
            continue;
        }
        // The error carried to the first row is in its parity's row; an even strip leaves the
        // carry for the row after it in the same row, and the other parity's row stays clear, as
        // the row-by-row order leaves them.
        LaneChannel& next = lane[inLanes++];
        next.skewed = planes.skewed[channel];
        next.levels = planes.levels[channel];
        next.carry = gErrorRows[channel].rows[firstY & 1];
        next.width = width;
        next.rows = rows;
        next.factor = factor;
        next.step = grid;
    }
    // The channels are independent: all three in one pass, else one by one.
    if (inLanes == 3) {
        channelsFor(vectorLevel())(lane);
    } else {
        for (int32_t i = 0; i < inLanes; ++i) kernel(lane[i]);
    }
}

void storeStripBytes(const StripPlanes& planes, int32_t width, int32_t rows, uint8_t* bytes,
                     size_t rowStride) {
    const int16_t* const output = gOutputTable.entries;
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* row = bytes + static_cast<size_t>(r) * rowStride;
        for (int channel = 0; channel < 3; ++channel) {
            const uint8_t* levels = planes.levels[channel];
            uint8_t* out = row + 2 - channel;
            for (int32_t x = 0; x < width; ++x) {
                out[3 * static_cast<size_t>(x)] =
                    static_cast<uint8_t>(output[levels[skewedIndex(r, x)]] & 0xFF);
            }
        }
    }
}

}  // namespace plovane
