// Block kernel: the compiled list run once for a block of sixteen pixels of one row, each value in
// its own lane, with the same results lane by lane as the list run for each pixel alone. The
// kernel is built for three instruction sets in files that share no function with the rest of the
// program, so this header holds data and declarations only.
#pragma once

#include <cstdint>

#include "distribution/block_lanes.h"

namespace plovane {

/// One record as the kernel runs it, worked out once for the render.
struct BlockStep {
    uint8_t op;     // OpId
    uint8_t taken;  // the parameter entries the record gives (0 to 4); the others are kept
    float params[4];
    BlockDist dist;      // D, ID and OD: the compiled designator
    const void* record;  // the OpRecord, for the fault of an unknown function
};

/// A span of one row: the pixels x0 to x0 + count - 1 of row y.
struct BlockRow {
    const BlockStep* steps = nullptr;  // the records up to the terminating one or the fetch limit
    int32_t stepCount = 0;
    float width = 0.0f;  // the picture settings the routines read
    float height = 0.0f;
    float outputGamma = 0.0f;
    float quantLevels[3] = {};
    float quantStep[3] = {};
    float quantDither[3] = {};
    BlockTables tables{};
    /// Raises the fault of the record's unknown function into \a fault (it may end the run).
    void (*raiseUnknown)(void* fault, const void* record) = nullptr;
    void* fault = nullptr;  // the evaluating thread's EvaluationFault
    /// The linear values of the input channels 0 to 255 at \a exponent: entry k is the input
    /// colour k as a level with that file gamma sees it.
    const float* (*linearTable)(float exponent) = nullptr;
    /// The output curve's table of \a exponent, or null when there is none (an exponent the table
    /// does not serve, or no memory for it): the curve then takes the block powers.
    const CurveTable* (*curveTable)(float exponent) = nullptr;
    float y = 0.0f;
    int32_t x0 = 0;
    int32_t count = 0;
    const void* input = nullptr;  // count colours of four floats (r, g, b, a), or null
    float constant[4] = {};       // every pixel's input colour when input is null
    float* red = nullptr;         // the output colour of each pixel of the span
    float* green = nullptr;
    float* blue = nullptr;
    /// The state a pixel leaves to the next, in and out: the current parameters and the
    /// background.
    float* params = nullptr;
    float* background = nullptr;
};

/// The span's output colours; true when one of them is NaN. The same kernel built for three
/// instruction sets; each gives the same colours.
using BlockRowFn = bool (*)(const BlockRow& row);
bool blockRowSse2(const BlockRow& row);
bool blockRowAvx2(const BlockRow& row);
bool blockRowAvx512(const BlockRow& row);

}  // namespace plovane
