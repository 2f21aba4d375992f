// Output curve tables: the library's powers about the bucket centres, built once an exponent.
#include "distribution/curve_table.h"

#include <cmath>
#include <new>

namespace plovane {

int CurveTableBuilder::build(float exponent) {
    built_ = false;
    view_ = CurveTable{};
    if (!(exponent > 0.0f && exponent <= kCurveTableLargestExponent)) return -2;
    if (!power_) power_.reset(new (std::nothrow) double[kCurveTableSize]);
    if (!power_) return -1;
    double* const power = power_.get();
    const double e = double(exponent);
    for (int binade = 0; binade < kCurveTableBinades; ++binade) {
        for (int j = 0; j < kCurveTableBuckets; ++j) {
            // The bucket's centre, 2^k (1 + (j + 1/2) / 128), a float, and its inverse in float,
            // as the lanes divide; the power is taken where that inverse is exact, at 1 / (255 R)
            // rounded once (255 R is exact in double).
            const float centre = std::ldexp(1.0f + (float(j) + 0.5f) / float(kCurveTableBuckets),
                                            binade + kCurveTableLowBinade);
            const float inverse = 1.0f / centre;
            power[binade * kCurveTableBuckets + j] = std::pow(1.0 / (255.0 * double(inverse)), e);
        }
    }
    // C(e, n) = C(e, n - 1) (e - (n - 1)) / n, each step rounded as the proof counts it.
    view_.binomial[0] = e;
    for (int n = 2; n <= kCurveTableDegree; ++n) {
        view_.binomial[n - 1] = view_.binomial[n - 2] * (e - double(n - 1)) / double(n);
    }
    view_.exponent = exponent;
    view_.power = power;
    built_ = true;
    return 0;
}

}  // namespace plovane
