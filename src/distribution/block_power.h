// Block powers: the three power forms of the engine over the sixteen lanes of a block, each lane
// equal bit for bit to the scalar form with the C library's pow. The engine's block kernel
// includes block_power.inc itself; these entry points, one per instruction set, serve the tests.
// Each returns the number of lanes that the library's pow gave.
#pragma once

#include <cstdint>

namespace plovane {

/// out[i] = the output curve of v[i] at exponent e: float(255.0 * pow(v / 255.0, e)) in double,
/// the sign of v kept, a NaN made 0.
using OutputCurveLanes = int (*)(const float* v, float e, float* out);
/// out[i] = float(255 * pow(double(v[i] / 255), e)), the division in float, the sign of v kept.
using LinearInputLanes = int (*)(const float* v, float e, float* out);
/// out[i] = float(p[i] + 255 * pow(double(a[i] / 255), e)), the sum in double, the sign of a kept.
using CloseLanes = int (*)(const float* p, const float* a, float e, float* out);
/// Tests only: the vector approximation of x[i]^e before its bracket, and whether its error bound
/// holds at that lane (1) or not (0).
using PowerApproximations = void (*)(const double* x, double e, double* power, double* proven);

int outputCurveLanesSse2(const float* v, float e, float* out);
int outputCurveLanesAvx2(const float* v, float e, float* out);
int outputCurveLanesAvx512(const float* v, float e, float* out);
int linearInputLanesSse2(const float* v, float e, float* out);
int linearInputLanesAvx2(const float* v, float e, float* out);
int linearInputLanesAvx512(const float* v, float e, float* out);
int closeLanesSse2(const float* p, const float* a, float e, float* out);
int closeLanesAvx2(const float* p, const float* a, float e, float* out);
int closeLanesAvx512(const float* p, const float* a, float e, float* out);
void powerApproximationsSse2(const double* x, double e, double* power, double* proven);
void powerApproximationsAvx2(const double* x, double e, double* power, double* proven);
void powerApproximationsAvx512(const double* x, double e, double* power, double* proven);

}  // namespace plovane
