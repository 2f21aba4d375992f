// Fixed-point tables and numeric helpers under the distribution functions.
#include "distribution/math_tables.h"

#include <cmath>
#include <mutex>

namespace plovane {

constinit std::array<Q14, kSineTableSize> SineTable{};
constinit std::array<Q14, kExpFractionTableSize> ExpFractionTable{};
constinit std::array<Q14, kExpWholeTableSize> ExpWholeTable{};

namespace {

void buildMathTables() {
    // The step is the float nearest to pi/512; its product with i and the sine are double.
    const float step = 0.0061359233f;
    for (int i = 0; i < kSineTableSize; ++i) {
        SineTable[static_cast<size_t>(i)] =
            static_cast<Q14>(std::sin(i * static_cast<double>(step)) * 16384 + 0.5);
    }
    for (int i = 0; i < kExpFractionTableSize; ++i) {
        ExpFractionTable[static_cast<size_t>(i)] =
            static_cast<Q14>(std::exp(-i / 256.0) * 16384 + 0.5);
    }
    // Built by repeated multiplication, not from exp: entries 6 and 8 differ from the rounded
    // exponential (40 and 6 instead of 41 and 5), and the pictures depend on them.
    ExpWholeTable[0] = kQ14One;
    for (int k = 1; k < kExpWholeTableSize; ++k) {
        ExpWholeTable[static_cast<size_t>(k)] =
            MulQ14(ExpWholeTable[static_cast<size_t>(k - 1)], kQ14InverseE);
    }
}

}  // namespace

void InitMathTables() {
    // Renders may start on several threads at once; the first builds the tables, the others wait.
    static std::once_flag built;
    std::call_once(built, buildMathTables);
}

int16_t Interpolate(int16_t a, int16_t x0, int16_t x1, int16_t y0, int16_t y1) {
    if (x0 == x1) return y1;
    const int64_t numerator = (int64_t{y0} - y1) * (int64_t{a} - x1);
    const int64_t denominator = int64_t{x0} - x1;
    // Round the quotient to nearest, halves away from zero, on magnitudes.
    const int64_t n = numerator < 0 ? -numerator : numerator;
    const int64_t d = denominator < 0 ? -denominator : denominator;
    const int64_t q = (2 * n + d) / (2 * d);
    const int64_t step = (numerator < 0) != (denominator < 0) ? -q : q;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(y1 + step)));
}

Q14 SinQ14(int16_t angle) {
    int a = angle;
    const bool negative = a < 0;
    if (negative) a &= 0x7FFF;         // plus a half turn: sin(a + pi) = -sin(a)
    if (a > 16384) a = (-a) & 0x7FFF;  // mirror about the quarter turn
    // The quarter turn itself is the last entry: the line through it needs no entry beyond.
    const Q14 s =
        a == 16384 ? SineTable[kSineTableSize - 1] : detail::interpolateStep(a, SineTable.data());
    return negative ? static_cast<Q14>(-s) : s;
}

Q14 CosQ14(int16_t angle) {
    return SinQ14(static_cast<int16_t>(static_cast<uint16_t>(angle + 16384)));
}

Q14 ExpQ14(Q14 a) { return detail::expFraction(a); }

Q14 PowQ14(Q14 a, int16_t n) {
    if (n == 0) return FloatToQ14(static_cast<float>(std::sqrt(double{Q14ToFloat(a)})));
    if (n == 1) return a;
    if (n == 2) return MulQ14(a, a);
    Q14 r = (n & 1) != 0 ? a : kQ14One;
    Q14 p = a;
    for (int bit = 2; bit <= n; bit <<= 1) {
        p = MulQ14(p, p);
        if ((n & bit) != 0) r = MulQ14(r, p);
    }
    return r;
}

float FloorMod(float a, float b) {
    const int16_t q = FloorToInt16(a / b);
    // b * q is exact in double; the difference is computed in double and stored as a float.
    return static_cast<float>(double{a} - double{b} * q);
}

float FloorModComplement(float a, float b) { return b - FloorMod(a, b); }

const char* ParseDigits(const char* text, int16_t* value) {
    // Unsigned, so that more digits than 16 bits hold wrap instead of overflowing.
    uint16_t v = 0;
    while (*text >= '0' && *text <= '9') {
        v = static_cast<uint16_t>(v * 10u + static_cast<unsigned>(*text - '0'));
        ++text;
    }
    *value = static_cast<int16_t>(v);
    return text;
}

}  // namespace plovane
