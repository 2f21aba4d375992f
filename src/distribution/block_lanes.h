// Block lanes: the plain data that the block kernels read. The kernels are built once for each
// instruction set in files that share no function with the rest of the program (a function built
// for a wider set must never be picked for the baseline build), so this header holds data only:
// no function, no inline code, no constructor. (The designator's enumerations come from
// program/dist_form.h; no DistForm is made in a kernel's file.)
#pragma once

#include <cstdint>

#include "program/dist_form.h"

namespace plovane {

/// Pixels a block holds: the list runs once for all of them, each value in its own lane.
constexpr int kBlockLanes = 16;

/// A distribution record's compiled designator as the lanes read it: the fields of DistForm but
/// its evaluator.
struct BlockDist {
    DistFunction function;
    DistDirection direction;
    bool periodic;
    bool twoWidth;
    int16_t n;
    float p[4];
    float period;
    float logScale;
    float logRange;
    float boxWidth;
};

/// The fixed-point tables of the distributions (math_tables.h), read in place.
struct BlockTables {
    const int16_t* sine;         // kSineTableSize entries
    const int16_t* expFraction;  // kExpFractionTableSize entries
    const int16_t* expWhole;     // kExpWholeTableSize entries
};

/// The output curve's table for one exponent (curve_table.h builds it): for each bucket of the
/// channel values, 128 buckets a binade over [2^kCurveTableLowBinade, 2^(kCurveTableLowBinade +
/// kCurveTableBinades)), the power at 1 / (255 R), R being the inverse of the bucket's centre c
/// in float, 1.0f / c. A value's bucket is its binade, then the top seven bits of its mantissa;
/// c keeps those bits, and the next one is set.
constexpr int kCurveTableLowBinade = -16;
constexpr int kCurveTableBinades = 24;
constexpr int kCurveTableBuckets = 128;  // a binade's buckets: seven bits of the mantissa
constexpr int kCurveTableSize = kCurveTableBinades * kCurveTableBuckets;
constexpr int kCurveTableDegree = 6;  // the binomial series' last power
constexpr float kCurveTableLargestExponent = 4.0f;

struct CurveTable {
    float exponent;  // e, in (0, kCurveTableLargestExponent]
    /// kCurveTableSize entries: the library's pow(1.0 / (255.0 * double(R)), e).
    const double* power;
    double binomial[kCurveTableDegree];  // C(e, 1) to C(e, kCurveTableDegree), in double
};

}  // namespace plovane
