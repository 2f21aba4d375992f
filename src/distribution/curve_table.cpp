// Output curve tables: the library's powers at the bucket centres, built once an exponent.
#include "distribution/curve_table.h"

#include <cmath>
#include <new>

namespace plovane {

int CurveTableBuilder::build(float exponent) {
    built_ = false;
    view_ = CurveTable{};
    if (!(exponent > 0.0f && exponent <= kCurveTableLargestExponent)) return -2;
    if (!values_) {
        values_.reset(new (std::nothrow) double[2 * static_cast<size_t>(kCurveTableSize)]);
        if (!values_) return -1;
    }
    double* const power = values_.get();
    double* const inverse = power + kCurveTableSize;
    const double e = double(exponent);
    for (int binade = 0; binade < kCurveTableBinades; ++binade) {
        for (int j = 0; j < kCurveTableBuckets; ++j) {
            // The bucket's centre, 2^k (1 + (j + 1/2) / 128): a float, and exact in double.
            const double centre =
                std::ldexp(1.0 + (j + 0.5) / kCurveTableBuckets, binade + kCurveTableLowBinade);
            const int at = binade * kCurveTableBuckets + j;
            power[at] = std::pow(centre / 255.0, e);
            inverse[at] = 1.0 / centre;
        }
    }
    // C(e, n) = C(e, n - 1) (e - (n - 1)) / n, each step rounded as the proof counts it.
    view_.binomial[0] = e;
    for (int n = 2; n <= kCurveTableDegree; ++n) {
        view_.binomial[n - 1] = view_.binomial[n - 2] * (e - double(n - 1)) / double(n);
    }
    view_.exponent = exponent;
    view_.power = power;
    view_.inverse = inverse;
    built_ = true;
    return 0;
}

}  // namespace plovane
