// Strip kernel built for AVX512; this file alone is compiled for that instruction set.
#include "output/strip_kernel.h"

// Native lanes of this set: 16 floats.
#define PLOVANE_LANE_WIDTH 16

namespace plovane {
namespace {
constexpr int kLaneWidth = PLOVANE_LANE_WIDTH;
#include "output/strip_kernel.inc"
}  // namespace

void laneKernelAvx512(const LaneChannel& channel) { diffuseLanes(channel); }

void laneChannelsAvx512(const LaneChannel* channels) { diffuseLanesOf<3>(channels); }

void laneLevelsAvx512(const float* t, int32_t count, int32_t step, uint8_t* levels) {
    levelsOf(t, count, step, levels);
}

}  // namespace plovane
