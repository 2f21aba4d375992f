// Fixed-point tables and numeric helpers under the distribution functions: Q14 sine and
// exponential, integer powers, floors and the digit reader. The forms (dist_forms.inc) read the
// tables and do this arithmetic in their own lanes; these one-value helpers are what the tests
// hold them to.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace plovane {

/// Signed 16-bit fixed point with 14 fraction bits: q stands for q/16384, so 16384 is 1.0 and
/// the range is -2 to just under 2. Used inside src/distribution only.
using Q14 = int16_t;

constexpr Q14 kQ14One = 16384;
constexpr Q14 kQ14InverseE = 6027;  // 1/e, the last entry of ExpFractionTable

constexpr int kSineTableSize = 257;         // quarter wave, one entry per 64 angle units
constexpr int kExpFractionTableSize = 257;  // exp(-i/256), i = 0 to 256
constexpr int kExpWholeTableSize = 11;      // exp(-k), k = 0 to 10, by repeated MulQ14

// The tables. Written only by InitMathTables, once, before anything reads them; read-only after
// that, so every routine here (and the distribution evaluator) stays reentrant. They are exposed
// for tests; nothing outside this file's .cpp has a reason to touch them.
extern std::array<Q14, kSineTableSize> SineTable;
extern std::array<Q14, kExpFractionTableSize> ExpFractionTable;
extern std::array<Q14, kExpWholeTableSize> ExpWholeTable;

/// Builds the three tables once for the process; every render calls it before it reads them.
void InitMathTables();

/// The value at \a a on the line through (x0, y0) and (x1, y1), anchored at the upper point:
/// y1 + (y0 - y1) * (a - x1) / (x0 - x1), the quotient rounded to nearest with halves away from
/// zero. y1 when x0 equals x1. The arithmetic is exact; the result wraps to 16 bits.
int16_t Interpolate(int16_t a, int16_t x0, int16_t x1, int16_t y0, int16_t y1);

/// Sine and cosine of a 16-bit angle (65536 is a full turn, 16384 a quarter turn).
Q14 SinQ14(int16_t angle);
Q14 CosQ14(int16_t angle);

/// exp(-a/16384) for \a a of 0 or more; 16384 for a negative \a a.
Q14 ExpQ14(Q14 a);

/// exp(\a e) for an exponent of 0 or less; 0 below -10 and for NaN, 16384 for every positive
/// exponent.
inline Q14 ExpNegQ14(float e);

/// v * 16384 truncated toward zero, saturated to the Q14 range (NaN gives 0).
inline Q14 FloatToQ14(float v) {
    const float scaled = v * 16384;
    if (!(scaled == scaled)) return 0;
    if (scaled >= 32767) return 32767;
    if (scaled <= -32768) return -32768;
    return static_cast<Q14>(scaled);
}

/// q/16384, exact.
inline float Q14ToFloat(Q14 q) { return static_cast<float>(q) / 16384; }

/// a * b / 16384 rounded to nearest with halves upward, saturated to the Q14 range.
inline Q14 MulQ14(Q14 a, Q14 b) {
    // Four times the product plus a half, shifted by 16: the same as dividing by 16384 and
    // rounding. Done in 64 bits so that no pair of factors overflows before the saturation.
    const int64_t r = (int64_t{a} * b * 4 + 32768) >> 16;
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return static_cast<Q14>(r);
}

/// \a a to the power \a n by square and multiply, every product rounded by MulQ14; n = 0 gives
/// the square root (0 for a negative \a a).
Q14 PowQ14(Q14 a, int16_t n);

/// \a v to the power \a n by square and multiply in floats, every product rounded to float;
/// n = 0 gives the square root.
inline float PowF(float v, int16_t n) {
    if (n == 0) return static_cast<float>(std::sqrt(double{v}));
    if (n == 1) return v;
    if (n == 2) return v * v;
    float r = (n & 1) != 0 ? v : 1.0f;
    float p = v;
    for (int bit = 2; bit <= n; bit <<= 1) {
        p = p * p;
        if ((n & bit) != 0) r = r * p;
    }
    return r;
}

/// Floor of \a v as a 16-bit integer: truncated toward zero with saturation (NaN gives 0), then
/// one less when the truncation lies above \a v. Exact while the floor fits in 16 bits.
inline int16_t FloorToInt16(float v) {
    int16_t t;
    if (!(v == v)) {
        t = 0;
    } else if (v >= 32767) {
        t = 32767;
    } else if (v <= -32768) {
        t = -32768;
    } else {
        t = static_cast<int16_t>(v);
    }
    if (t > v && t > -32768) --t;
    return t;
}

/// a - b * floor(a/b) with the floor from FloorToInt16, rounded once to float. In [0, b) for a
/// positive b while the quotient fits in 16 bits.
float FloorMod(float a, float b);

/// b - FloorMod(a, b): in (0, b] for a positive b.
float FloorModComplement(float a, float b);

namespace detail {

// Interpolate(a, x0, x0 + 64, table[i], table[i + 1]) with i = a / 64, for a from 0 to 16383:
// the divisor x0 - x1 is -64, so the rounded quotient becomes a shift.
inline Q14 interpolateStep(int a, const Q14* table) {
    const int i = a >> 6;
    const int y0 = table[i];
    const int y1 = table[i + 1];
    // (y0 - y1) * (a - x1) / (x0 - x1) = (y0 - y1) * (x1 - a) / 64, halves away from zero.
    const int m = (y0 - y1) * (i * 64 + 64 - a);
    const int q = m >= 0 ? (m + 32) >> 6 : -((32 - m) >> 6);
    return static_cast<Q14>(y1 + q);
}

// ExpQ14 without the call, for ExpNegQ14.
inline Q14 expFraction(int a) {
    if (a < 0) return kQ14One;
    const bool beyondOne = a >= 16384;
    if (beyondOne) a &= 0x3FFF;  // exp(-1 - f) = exp(-f) / e
    const Q14 r = interpolateStep(a, ExpFractionTable.data());
    return beyondOne ? MulQ14(r, kQ14InverseE) : r;
}

}  // namespace detail

inline Q14 ExpNegQ14(float e) {
    if (!(e == e)) return 0;
    if (e > 0) return kQ14One;
    if (e < -10) return 0;
    const float x = -e;
    const int k = static_cast<int>(x);  // 0 to 10
    const float f = x - static_cast<float>(k);
    const int i = static_cast<int>(f * 16384 + 0.5);  // 0 to 16384
    return MulQ14(detail::expFraction(i), ExpWholeTable[static_cast<size_t>(k)]);
}

/// Reads the decimal digits at \a text into \a value (0 when there is none; wraps in 16 bits) and
/// returns the position of the first character that is not a digit.
const char* ParseDigits(const char* text, int16_t* value);

}  // namespace plovane
