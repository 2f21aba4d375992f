// Output curve tables: the powers about the channel values' bucket centres for one exponent, which
// the block kernel's output curve reads (curve_table.inc), and that curve's test entry points, one
// per instruction set.
#pragma once

#include <cstdint>
#include <memory>

#include "distribution/block_lanes.h"

namespace plovane {

/// Owns the arrays of one exponent's CurveTable. The engine keeps one per rendering thread and
/// builds it again when the exponent changes: kCurveTableSize calls of the library's pow.
class CurveTableBuilder {
   public:
    /// Builds the table of \a exponent: 0, -1 when the memory fails, -2 when the exponent lies
    /// outside (0, kCurveTableLargestExponent]. On failure no table is held.
    int build(float exponent);
    /// True when a table is held.
    bool built() const { return built_; }
    /// The exponent of the table held.
    float exponent() const { return view_.exponent; }
    /// The table held, read in place; valid until the next build.
    CurveTable view() const { return view_; }

   private:
    std::unique_ptr<double[]> power_;
    CurveTable view_{};
    bool built_ = false;
};

/// out[i] = the output curve of v[i] at exponent e, as OutputCurveLanes gives it, through \a
/// table built for e. Returns the number of lanes the table did not prove.
using OutputCurveTableLanes = int (*)(const float* v, float e, const CurveTable& table, float* out);

/// Tests only: the table's approximation of (double(v[i]) / 255.0)^e before its bracket, for the
/// lanes whose v lies in the table.
using CurveTableApproximations = void (*)(const float* v, const CurveTable& table, double* power);

int outputCurveTableLanesSse2(const float* v, float e, const CurveTable& table, float* out);
int outputCurveTableLanesAvx2(const float* v, float e, const CurveTable& table, float* out);
int outputCurveTableLanesAvx512(const float* v, float e, const CurveTable& table, float* out);
void curveTableApproximationsSse2(const float* v, const CurveTable& table, double* power);
void curveTableApproximationsAvx2(const float* v, const CurveTable& table, double* power);
void curveTableApproximationsAvx512(const float* v, const CurveTable& table, double* power);

}  // namespace plovane
