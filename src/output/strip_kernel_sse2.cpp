// Strip kernel built for SSE2; this file alone is compiled for that instruction set.
#include "output/strip_kernel.h"

namespace plovane {
namespace {
#include "output/strip_kernel.inc"
}  // namespace

void laneKernelSse2(const LaneChannel& channel) { diffuseLanes(channel); }

void laneLevelsSse2(const float* t, int32_t count, int32_t step, uint8_t* levels) {
    levelsOf(t, count, step, levels);
}

}  // namespace plovane
