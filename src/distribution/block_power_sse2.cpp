// Block powers and the output curve by table built for SSE2; this file alone is compiled for that
// instruction set.
#include <cstdint>

#include "distribution/block_lanes.h"
#include "distribution/block_power.h"
#include "distribution/curve_table.h"

namespace plovane {
namespace {
#include "distribution/block_power.inc"
#include "distribution/curve_table.inc"
}  // namespace

int outputCurveLanesSse2(const float* v, float e, float* out) {
    return outputCurveLanes(v, e, out);
}

int linearInputLanesSse2(const float* v, float e, float* out) {
    return linearInputLanes(v, e, out);
}

int closeLanesSse2(const float* p, const float* a, float e, float* out) {
    return closeLanes(p, a, e, out);
}

void powerApproximationsSse2(const double* x, double e, double* power, double* proven) {
    powerApproximations(x, e, power, proven);
}

int outputCurveTableLanesSse2(const float* v, float e, const CurveTable& table, float* out) {
    return outputCurveTableLanes(v, e, table, out);
}

void curveTableApproximationsSse2(const float* v, const CurveTable& table, double* power) {
    curveTableApproximations(v, table, power);
}

}  // namespace plovane
