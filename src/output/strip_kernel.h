// Strip kernel: one channel of a strip of sixteen stored rows diffused in the lanes of one thread,
// row r two columns behind row r - 1, from input skewed to match.
#pragma once

#include <cstdint>

namespace plovane {

constexpr int kStripRows = 16;
// Row r of a strip reads column x at step x + 2 r; the last row ends 2 x 15 steps after the first,
// and one step more hands its carried error to the row after the strip.
constexpr int kStripSkew = 2 * (kStripRows - 1) + 1;

/// A strip's steps may run in parts, one after the other on any thread, each part behind the
/// strip above: step s reads the carried error of column s + 1, which the strip above writes at
/// its step s + 1 + kStripSkew, so the strip above must have done kWaveLead steps more than the
/// part's last step + 1.
constexpr int32_t kWaveChunk = 128;
constexpr int32_t kWaveLead = kStripSkew + 1;
/// The steps of a strip of \a rows rows (the last of a picture may be short).
inline int32_t stripSteps(int32_t width, int32_t rows) {
    return rows == kStripRows ? width + kStripSkew : width + 2 * (rows - 1);
}
/// The lanes' running state from one part to the next: five entries a lane of each channel.
constexpr int kLaneStateValues = 5 * 3 * kStripRows;

/// One channel of one strip, as the lane kernel sees it. Step s holds the sixteen lanes' values
/// at skewed[16 s + r]: row r's column s - 2 r (zero where that column is outside the row).
struct LaneChannel {
    const float* skewed = nullptr;  // (width + kStripSkew) x 16 values
    uint8_t* levels = nullptr;      // the same layout: each value's output level
    /// On entry, the error carried to the strip's first row (1/64 of a step); on return, the error
    /// carried to the row after the strip's last one (written only when the strip is full).
    int16_t* carry = nullptr;
    int32_t width = 0;
    int32_t rows = 0;     // 1 to 16: the rows of the strip
    float factor = 1.0f;  // OM + 1; |factor| < kLaneFactorLimit
    int32_t step = 0;     // the level grid: a power of two 1..256, or 0 for whole numbers
    /// Of the first channel of a pass: the steps [from, to) run; \a state (kLaneStateValues)
    /// holds the lanes' running state from the part before and for the part after.
    int32_t from = 0;
    int32_t to = INT32_MAX;
    int32_t* state = nullptr;
};

/// Errors stay below 2^14 x 1/64 steps when the factor does: the shares then fit the lanes'
/// arithmetic exactly. A larger factor keeps the scalar path.
constexpr float kLaneFactorLimit = 64.0f;

using LaneKernel = void (*)(const LaneChannel& channel);

/// The same kernel built for three instruction sets; each gives the same levels and carries.
void laneKernelSse2(const LaneChannel& channel);
void laneKernelAvx2(const LaneChannel& channel);
void laneKernelAvx512(const LaneChannel& channel);

/// The three channels of one strip at once (the same width, rows and factor), their chains side
/// by side: the same levels and carries as three calls of the kernel.
using LaneChannels = void (*)(const LaneChannel* channels);
void laneChannelsSse2(const LaneChannel* channels);
void laneChannelsAvx2(const LaneChannel* channels);
void laneChannelsAvx512(const LaneChannel* channels);

/// Tests only: the levels the kernel gives \a count clamped values (a multiple of 16) on \a step.
using LaneLevels = void (*)(const float* t, int32_t count, int32_t step, uint8_t* levels);
void laneLevelsSse2(const float* t, int32_t count, int32_t step, uint8_t* levels);
void laneLevelsAvx2(const float* t, int32_t count, int32_t step, uint8_t* levels);
void laneLevelsAvx512(const float* t, int32_t count, int32_t step, uint8_t* levels);

}  // namespace plovane
