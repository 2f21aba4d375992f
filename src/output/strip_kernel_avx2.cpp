// Strip kernel built for AVX2; this file alone is compiled for that instruction set.
#include "output/strip_kernel.h"

// Native lanes of this set: 8 floats.
#define PLOVANE_LANE_WIDTH 8

namespace plovane {
namespace {
constexpr int kLaneWidth = PLOVANE_LANE_WIDTH;
#include "output/strip_kernel.inc"
}  // namespace

void laneKernelAvx2(const LaneChannel& channel) { diffuseLanes(channel); }

void laneChannelsAvx2(const LaneChannel* channels) { diffuseLanesOf<3>(channels); }

void laneLevelsAvx2(const float* t, int32_t count, int32_t step, uint8_t* levels) {
    levelsOf(t, count, step, levels);
}

}  // namespace plovane
