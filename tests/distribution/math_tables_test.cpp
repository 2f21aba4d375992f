// Tests of the fixed-point tables and numeric helpers.
#include "distribution/math_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace plovane {
namespace {

// Holds Q14 fixed-point arithmetic, in which 16384 stands for 1.0, to exact expected values, and
// the sine and exponential also to the double-precision library functions. Sine and exponential
// read tables that InitMathTables fills, so their tests hang on a fixture that calls it first; the
// tests of plain arithmetic do without it. Rounding differs from helper to helper (halves away
// from zero, halves upward, truncation, floor), and the cases are chosen to tell these apart.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// GoogleTest runs SetUpTestSuite once, before the first TEST_F of this suite. A test that reads a
// table, directly or through a lookup, belongs on this fixture. The plain tests carry another
// suite name because TEST and TEST_F cannot share one.
class MathTablesTest : public testing::Test {
   protected:
    static void SetUpTestSuite() { InitMathTables(); }
};

// Each entry is the previous one times 6027, which is 1/e in Q14, rounded: entry 7 is 40 * 6027 /
// 16384 = 14.7, so 15, and entry 8 is 15 * 6027 / 16384 = 5.52, so 6.
TEST_F(MathTablesTest, WholeTableComesFromRepeatedMultiplication) {
    // Entries 6 and 8 are where the rounded exponential would give 41 and 5.
    EXPECT_THAT(ExpWholeTable,
                testing::ElementsAre(16384, 6027, 2217, 816, 300, 110, 40, 15, 6, 2, 1));
}

TEST_F(MathTablesTest, SineTableHoldsTheQuarterWave) {
    EXPECT_THAT(
        (std::array<Q14, 5>{SineTable[0], SineTable[1], SineTable[2], SineTable[3], SineTable[4]}),
        testing::ElementsAre(0, 101, 201, 302, 402));
    EXPECT_EQ(SineTable[128], 11585);
    EXPECT_EQ(SineTable[255], 16384);
    EXPECT_EQ(SineTable[256], 16384);
    // Neighbours may be equal, as entries 255 and 256 are: the sine there is 16383.7, which
    // already rounds to 16384.
    for (int i = 1; i < kSineTableSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(SineTable[size_t(i)], SineTable[size_t(i - 1)]);
    }
}

TEST_F(MathTablesTest, ExpFractionTableFallsFromOneToInverseE) {
    EXPECT_THAT((std::array<Q14, 4>{ExpFractionTable[0], ExpFractionTable[1], ExpFractionTable[2],
                                    ExpFractionTable[3]}),
                testing::ElementsAre(16384, 16320, 16256, 16193));
    EXPECT_EQ(ExpFractionTable[256], 6027);
    for (int i = 1; i < kExpFractionTableSize; ++i) {
        SCOPED_TRACE(i);
        // Strict here, unlike the sine: even at the flat end neighbours lie about 6027 / 256 = 23
        // units apart, so rounding cannot make two of them equal.
        EXPECT_LT(ExpFractionTable[size_t(i)], ExpFractionTable[size_t(i - 1)]);
    }
}

// Position a on the line through (x0, y0) and (x1, y1). The expected values follow from starting
// at y1 and adding the rounded correction (y0 - y1) * (x1 - a) / (x1 - x0); starting at y0 would
// turn the first case into 51.
struct InterpolateCase {
    int16_t a, x0, x1, y0, y1;
    int16_t expected;
};

TEST(MathTables, InterpolateRoundsHalvesAwayFromZero) {
    const InterpolateCase cases[] = {
        {32, 0, 64, 0, 101, 50},   // correction -50.5 rounds to -51
        {32, 0, 64, 101, 0, 51},   // correction +50.5 rounds to +51
        {0, 0, 64, 7, 99, 7},      // at the lower point
        {64, 0, 64, 7, 99, 99},    // at the upper point
        {5, 3, 3, 7, 99, 99},      // no width: the upper value
        {1, 0, 3, 0, 2, 1},        // 0.667 rounds to 1
        {2, 0, 3, 0, 2, 1},        // 1.333 rounds to 1
        {-10, 0, 64, 0, 64, -10},  // beyond the segment the line goes on
        // Differences and products beyond 16 and 32 bits are exact.
        {-32768, -32768, 32767, -32768, 32767, -32768},
        {32767, -32768, 32767, -32768, 32767, 32767},
    };
    for (const InterpolateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " on (" << c.x0 << "," << c.y0 << ")-(" << c.x1
                                        << "," << c.y1 << ")");
        EXPECT_EQ(Interpolate(c.a, c.x0, c.x1, c.y0, c.y1), c.expected);
    }
}

// SinQ14 and ExpQ14 interpolate between neighbouring table entries exactly as Interpolate does.
TEST_F(MathTablesTest, TableLookupsAreInterpolateOverOneStep) {
    // Table entries lie 64 units apart, so a = 100 falls between entries 1 and 2, at 64 and 128.
    // The last step, i = 255, needs entry 256 as its upper end.
    for (int a = 0; a < 16384; ++a) {
        const int i = a / 64;
        const auto x0 = static_cast<int16_t>(i * 64);
        const auto x1 = static_cast<int16_t>(i * 64 + 64);
        const auto angle = static_cast<int16_t>(a);
        if (SinQ14(angle) !=
                Interpolate(angle, x0, x1, SineTable[size_t(i)], SineTable[size_t(i + 1)]) ||
            ExpQ14(angle) != Interpolate(angle, x0, x1, ExpFractionTable[size_t(i)],
                                         ExpFractionTable[size_t(i + 1)])) {
            ADD_FAILURE() << "lookup differs from Interpolate at " << a;
            break;
        }
    }
}

TEST_F(MathTablesTest, SineAndCosineAtKnownAngles) {
    // A half turn is 32768 units, so 16384 is a quarter turn. Angle 32 lies midway between entries
    // 0 and 101 and gives 50, not 51, by the rounding of Interpolate. Angle 32767 is one unit
    // short of the half turn, where the true sine is 1.57 units.
    const struct {
        int16_t angle;
        Q14 sine;
    } cases[] = {{0, 0},           {32, 50},    {8192, 11585}, {16384, 16384},
                 {-16384, -16384}, {-32768, 0}, {32767, 2},    {-8192, -11585}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(SinQ14(c.angle), c.sine);
    }
    EXPECT_EQ(CosQ14(0), 16384);
    EXPECT_EQ(CosQ14(16384), 0);
    EXPECT_EQ(CosQ14(-32768), -16384);
}

TEST_F(MathTablesTest, SineFollowsTheWaveOverEveryAngle) {
    for (int angle = -32768; angle <= 32767; ++angle) {
        const auto a = static_cast<int16_t>(angle);
        const double exact = std::sin(angle * std::numbers::pi / 32768) * 16384;
        if (std::abs(SinQ14(a) - exact) > 1.5) {
            ADD_FAILURE() << "SinQ14(" << angle << ") = " << SinQ14(a) << ", exact " << exact;
            break;
        }
        // -32768 is left out because its negation does not fit in 16 bits.
        if (angle != -32768 && SinQ14(a) != -SinQ14(static_cast<int16_t>(-angle))) {
            ADD_FAILURE() << "SinQ14 is not odd at " << angle;
            break;
        }
        // The sum wraps like the angle itself: 20000 + 16384 = 36384 becomes -29152, the same
        // direction.
        const auto quarterOn = static_cast<int16_t>(static_cast<uint16_t>(angle + 16384));
        if (CosQ14(a) != SinQ14(quarterOn)) {
            ADD_FAILURE() << "CosQ14(" << angle << ") is not the sine a quarter turn on";
            break;
        }
    }
}

TEST_F(MathTablesTest, ExpQ14) {
    EXPECT_EQ(ExpQ14(-5), 16384);
    EXPECT_EQ(ExpQ14(-32768), 16384);
    EXPECT_EQ(ExpQ14(0), 16384);
    EXPECT_EQ(ExpQ14(16384), 6027);
    // Runs on past 16384, beyond the last entry of the fraction table and the range compared with
    // Interpolate above.
    for (int a = 0; a <= 32767; ++a) {
        const double exact = std::exp(-a / 16384.0) * 16384;
        if (std::abs(ExpQ14(static_cast<Q14>(a)) - exact) > 1.5) {
            ADD_FAILURE() << "ExpQ14(" << a << ") = " << ExpQ14(static_cast<Q14>(a)) << ", exact "
                          << exact;
            break;
        }
    }
}

TEST_F(MathTablesTest, ExpNegQ14) {
    // Exponents above zero are held at 1.0 and those far below give 0, as does NaN. In the last
    // case a truncated fraction would be 0 and yield 16384, so 16383 shows that it is rounded.
    const struct {
        float e;
        Q14 expected;
    } cases[] = {
        {-10.5f, 0},
        {-10.0f, 1},
        {-1.0f, 6027},
        {0.0f, 16384},
        {-0.0f, 16384},
        {-kInf, 0},
        {kNaN, 0},
        {0.5f, 16384},
        {kInf, 16384},
        {-0.5f, 9937},
        {-0.75f / 16384, 16383},  // the fraction rounds to one unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e);
        EXPECT_EQ(ExpNegQ14(c.e), c.expected);
    }
    // Within a few units of 1/16384 of the true exponential all along.
    for (float e = -10.0f; e <= 0.0f; e += 0.001f) {
        // Computed from e itself, so the error that builds up by adding 0.001f does not count
        // against ExpNegQ14.
        const double exact = std::exp(double{e}) * 16384;
        if (std::abs(ExpNegQ14(e) - exact) > 3) {
            ADD_FAILURE() << "ExpNegQ14(" << e << ") = " << ExpNegQ14(e) << ", exact " << exact;
            break;
        }
    }
}

// Multiplying by 8192 halves, which produces the ties: 1.5 goes to 2 but -1.5 to -1. The product
// of two -32768 is 4.0, beyond the Q14 range, and stops at 32767.
TEST(MathTables, MulQ14RoundsHalvesUpwardAndSaturates) {
    const struct {
        Q14 a, b, expected;
    } cases[] = {
        {1, 8192, 1},
        {-1, 8192, 0},
        {3, 8192, 2},
        {-3, 8192, -1},
        {16384, 16384, 16384},
        {-16384, 16384, -16384},
        {16384, 6027, 6027},
        {32767, 32767, 32767},
        {-32768, -32768, 32767},
        {-32768, 32767, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b);
        EXPECT_EQ(MulQ14(c.a, c.b), c.expected);
    }
}

TEST(MathTables, PowQ14RoundsEveryProduct) {
    // The 15412 also pins the order of the products. Rounded squares of 16383, multiplied in for
    // the set bits of 999 from the lowest up, lead to it; 998 single multiplications would lose
    // one unit each and end at 15385.
    const struct {
        Q14 a;
        int16_t n;
        Q14 expected;
    } cases[] = {
        {8192, 3, 2048},
        {16383, 999, 15412},  // the exact power rounds to 15415
        {12000, 7, 1852},
        {-8192, 3, -2048},
        {-8192, 4, 1024},
        {4096, 0, 8192},  // square root of a quarter
        {-4096, 0, 0},    // no square root of a negative value
        {12345, 2, MulQ14(12345, 12345)},
        {0, 5, 0},
        {12345, 0x7FFF, 0},  // the loop stops short of a 16-bit overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " ^ " << c.n);
        EXPECT_EQ(PowQ14(c.a, c.n), c.expected);
    }
    for (Q14 a : {Q14{-32768}, Q14{-1}, Q14{0}, Q14{77}, Q14{32767}}) EXPECT_EQ(PowQ14(a, 1), a);
}

// The comparisons are exact, so another order of products or wider intermediates can break them.
// Exponent 0 means the square root as in PowQ14, but a negative base gives NaN here instead of 0.
TEST(MathTables, PowFRoundsEveryProductToFloat) {
    EXPECT_EQ(PowF(0.9f, 99), 0x1.ef238cp-16f);  // the exact power rounds to 0x1.ef239ap-16
    EXPECT_EQ(PowF(2.0f, 10), 1024.0f);
    EXPECT_EQ(PowF(-2.0f, 3), -8.0f);
    EXPECT_EQ(PowF(0.25f, 0), 0.5f);
    EXPECT_EQ(PowF(0.3f, 1), 0.3f);
    EXPECT_EQ(PowF(0.3f, 2), 0.3f * 0.3f);
    EXPECT_EQ(PowF(5.0f, 0x7FFF), kInf);
    EXPECT_TRUE(std::isnan(PowF(-1.0f, 0)));
}

TEST(MathTables, FloatToQ14TruncatesAndSaturates) {
    const struct {
        float v;
        Q14 expected;
    } cases[] = {
        {1.0f, 16384},     {0.00006f, 0},   {-0.00006f, 0},  {-0.5f, -8192},  {0.99999f, 16383},
        {1.99999f, 32767}, {2.0f, 32767},   {-2.0f, -32768}, {-3.5f, -32768}, {1e30f, 32767},
        {kInf, 32767},     {-kInf, -32768}, {kNaN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(FloatToQ14(c.v), c.expected);
    }
    EXPECT_EQ(Q14ToFloat(16384), 1.0f);
    EXPECT_EQ(Q14ToFloat(-32768), -2.0f);
    EXPECT_EQ(Q14ToFloat(6027), 6027.0f / 16384.0f);
}

// Floor and truncation part ways below zero: -0.25 gives -1, where FloatToQ14 would drop the
// fraction.
TEST(MathTables, FloorToInt16SaturatesOutsideSixteenBits) {
    const struct {
        float v;
        int16_t expected;
    } cases[] = {
        {1.5f, 1},           {-1.5f, -2},         {-1.0f, -1},       {-0.25f, -1},
        {0.0f, 0},           {-0.0f, 0},          {32767.5f, 32767}, {40000.0f, 32767},
        {-32768.0f, -32768}, {-32768.5f, -32768}, {-1e9f, -32768},   {kInf, 32767},
        {-kInf, -32768},     {kNaN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(FloorToInt16(c.v), c.expected);
    }
}

// The result is a - b * floor(a / b) and takes the sign of the divisor: 0.25 mod -1 has quotient
// -1 and leaves -0.75. The complement is b minus that. With a zero divisor a comes back unchanged.
TEST(MathTables, FloorModAndComplement) {
    const struct {
        float a, b, mod, complement;
    } cases[] = {
        {-0.25f, 1.0f, 0.75f, 0.25f},
        {1.0f, 0.5f, 0.0f, 0.5f},
        {0.7f, 0.5f, 0.7f - 0.5f, 0.5f - (0.7f - 0.5f)},
        {0.25f, -1.0f, -0.75f, -0.25f},
        // The remainder is rounded once, from double: in floats b * q would round first.
        {0x1.a60a16p+4f, 0x1.8b999ep-1f, 0x1.b6de2p-4f, 0x1.8b999ep-1f - 0x1.b6de2p-4f},
        // Quotients beyond 16 bits saturate instead of wrapping.
        {1e6f, 1.0f, 1e6f - 32767, 1.0f - (1e6f - 32767)},
        {0.5f, 0.0f, 0.5f, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " mod " << c.b);
        EXPECT_EQ(FloorMod(c.a, c.b), c.mod);
        EXPECT_EQ(FloorModComplement(c.a, c.b), c.complement);
    }
}

TEST(MathTables, ParseDigitsStopsAtTheFirstNonDigit) {
    const struct {
        const char* text;
        int16_t value;
        int length;
    } cases[] = {
        {"12X", 12, 2}, {"X12", 0, 0},        {"", 0, 0},       {"999C", 999, 3},
        {"0007", 7, 4}, {"40000", -25536, 5}, {"65537P", 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no case expects, so the cases without digits prove that 0 is written.
        // Larger numbers wrap to 16 bits: 40000 - 65536 = -25536.
        int16_t value = 123;
        const char* end = ParseDigits(c.text, &value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(end - c.text, c.length);
    }
}

}  // namespace
}  // namespace plovane
