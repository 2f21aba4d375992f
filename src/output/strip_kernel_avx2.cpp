// Strip kernel built for AVX2; this file alone is compiled for that instruction set.
#include "output/strip_kernel.h"

namespace plovane {
namespace {
#include "output/strip_kernel.inc"
}  // namespace

void laneKernelAvx2(const LaneChannel& channel) { diffuseLanes(channel); }

void laneLevelsAvx2(const float* t, int32_t count, int32_t step, uint8_t* levels) {
    levelsOf(t, count, step, levels);
}

}  // namespace plovane
