// Tests of the distribution function evaluator.
#include "distribution/dist_eval.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/numeric_cast.h"
#include "distribution/math_tables.h"
#include "support/float_bits.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using Params = std::array<float, 4>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kInverseE = 6027.0f / 16384.0f;  // the Q14 exponential at -1

class DistEvalTest : public testing::Test {
   protected:
    static void SetUpTestSuite() { InitMathTables(); }

    static float eval(const char* designator, float x, float y, Params p,
                      float unitScale = 640.0f) {
        return EvaluateDistribution(designator, x, y, p.data(), unitScale);
    }
};

// One weight at one point.
struct WeightCase {
    const char* designator;
    float x, y;
    Params params;
    float expected;
};

void expectWeights(std::initializer_list<WeightCase> cases, float unitScale = 640.0f) {
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.designator << " at (" << c.x << ", " << c.y << ") with " << c.params[0]
                     << ", " << c.params[1] << ", " << c.params[2] << ", " << c.params[3]);
        EXPECT_EQ(EvaluateDistribution(c.designator, c.x, c.y, c.params.data(), unitScale),
                  c.expected);
    }
}

TEST_F(DistEvalTest, LowerCaseAndMissingDirectionReadAsTheDefaults) {
    const Params shapes[] = {{0.1f, 0, 0, 0}, {0.2f, 0.05f, 0, 0}, {0.2f, 0.1f, 0.3f, 0}};
    const float points[][2] = {{0, 0}, {0.07f, -0.03f}, {-0.15f, 0.12f}, {0.3f, 0.3f}};
    for (const Params& p : shapes) {
        for (const auto& xy : points) {
            SCOPED_TRACE(testing::Message()
                         << p[0] << ", " << p[1] << " at " << xy[0] << ", " << xy[1]);
            const float g6c = eval("G6C", xy[0], xy[1], p);
            EXPECT_EQ(eval("g6c", xy[0], xy[1], p), g6c);
            EXPECT_EQ(eval("G6", xy[0], xy[1], p), g6c);
            EXPECT_EQ(eval("E6C", xy[0], xy[1], p), g6c);
            // Any other direction is a circle, though no ellipse for the second width.
            if (p[1] == 0) {
                EXPECT_EQ(eval("G6X", xy[0], xy[1], p), g6c);
            }
            EXPECT_EQ(eval("g6cp", xy[0], xy[1], p), eval("G6CP", xy[0], xy[1], p));
            EXPECT_EQ(eval("G6CQ", xy[0], xy[1], p), g6c);  // a flag other than P is none
        }
    }
}

TEST_F(DistEvalTest, GaussFallsToInverseEAtItsWidth) {
    expectWeights({
        {"G2C", 0, 0, {0.1f}, 1.0f},
        {"G2C", 0.1f, 0, {0.1f}, kInverseE},
        {"G2C", 0, -0.1f, {0.1f}, kInverseE},
        {"G2C", 0.32f, 0, {0.1f}, 0.0f},  // the exponent is below -10
        {"G1C", 0.1f, 0, {0.1f}, kInverseE},
        {"G0C", 0.1f, 0, {0.1f}, kInverseE},
        {"G99C", 0.05f, 0, {0.1f}, 1.0f},  // a flat top
        {"G99C", 0.11f, 0, {0.1f}, 0.0f},
    });
    EXPECT_GT(eval("G2C", 0.31f, 0, {0.1f}), 0.0f);
}

TEST_F(DistEvalTest, DirectionsMeasureTheDistanceTheirWay) {
    expectWeights({
        // Signed directions: the far side takes the value at the centre.
        {"G2B", 0.3f, -0.5f, {0.1f}, 1.0f},
        {"G2B", 0.3f, 0.1f, {0.1f}, kInverseE},
        {"G2U", 0.3f, 0.5f, {0.1f}, 1.0f},
        {"G2U", 0.3f, -0.1f, {0.1f}, kInverseE},
        {"G2T", 0.3f, -0.1f, {0.1f}, kInverseE},
        {"G2L", -0.1f, 0.3f, {0.1f}, kInverseE},
        {"G2L", 0.1f, 0.3f, {0.1f}, 1.0f},
        {"G2R", 0.1f, 0.3f, {0.1f}, kInverseE},
        {"G2R", -0.1f, 0.3f, {0.1f}, 1.0f},
        // Unsigned ones.
        {"G2H", -0.1f, 0.5f, {0.1f}, kInverseE},
        {"G2V", 0.5f, -0.1f, {0.1f}, kInverseE},
        {"G2S", -0.1f, 0.05f, {0.1f}, kInverseE},
        {"G2S", 0.05f, -0.1f, {0.1f}, kInverseE},
    });
}

TEST_F(DistEvalTest, SecondWidthStretchesTheVerticalAxis) {
    const Params p = {0.25f, 0.125f, 0, 0};  // 0.25 across, 0.125 down
    expectWeights({
        {"G2C", 0.25f, 0, p, kInverseE},
        {"G2C", 0, 0.125f, p, kInverseE},
        {"G2C", 0, -0.125f, p, kInverseE},
        {"G2S", 0.25f, 0.0625f, p, kInverseE},  // a rectangle: the larger axis distance
        {"G2S", 0.125f, -0.125f, p, kInverseE},
        {"G2H", 5.0f, 0.125f, p, kInverseE},  // other directions keep only the vertical part
        {"G2X", 5.0f, 0.125f, p, kInverseE},
        {"F1C", 0, 0.125f, p, 0.5f},
        {"I1C", 0, 0.0625f, p, 0.5f},
        {"P1C", 0, 0.0625f, p, 0.5f},
        {"S1C", 0, 0.125f, p, 1.0f},
        {"C1C", 0, 0.125f, p, 0.0f},
        // The mask takes p1 as its edge width instead: 0.2 down is still inside the disc.
        {"M2C", 0, 0.2f, p, 1.0f},
    });
}

TEST_F(DistEvalTest, EdgesAndRings) {
    expectWeights({
        {"M2C", 0.2f, 0, {0.2f, 0.1f}, 1.0f},
        {"M2L", 0.5f, 0, {0.2f, 0.1f}, 1.0f},  // negative distances stay inside the mask
        {"M2C", 0.75f, 0, {0.25f, 0.25f}, Q14ToFloat(ExpNegQ14(-4.0f))},
        {"H2C", 0.2f, 0, {0.2f, 0.1f}, 1.0f},
        {"H2C", 0.5f, 0, {0.2f, 0.1f}, 1.0f},
        {"H2C", 0, 0, {0.5f, 0.25f}, Q14ToFloat(ExpNegQ14(-4.0f))},
        {"H2R", -5.0f, 0, {0.5f, 0.25f}, 0.0f},  // far inside the hole
        {"R2C", 0.5f, 0, {0.5f, 0.25f, 0.125f}, 1.0f},
        {"R2C", 0.25f, 0, {0.5f, 0.25f, 0.125f}, kInverseE},
        {"R2C", 0.625f, 0, {0.5f, 0.25f, 0.125f}, kInverseE},
        {"R2L", 0.25f, 0, {0.5f, 0.25f, 0.125f}, Q14ToFloat(ExpNegQ14(-4.0f))},  // t = 0
    });
}

TEST_F(DistEvalTest, RationalAndRamps) {
    expectWeights({
        {"F2C", 0, 0, {0.25f}, 1.0f},
        {"F2C", 0.25f, 0, {0.25f}, 0.5f},
        {"F1C", 0.75f, 0, {0.25f}, 0.25f},
        {"I1C", 0.125f, 0, {0.25f}, 0.5f},
        {"I0C", 0.1875f, 0, {0.25f}, 0.5f},
        {"I2C", 0.125f, 0, {0.25f}, 0.25f},  // through the Q14 power
        {"I3C", 0.125f, 0, {0.25f}, 0.125f},
        {"I1C", 0.375f, 0, {0.25f}, 0.0f},
        {"I1L", 0.375f, 0, {0.25f}, 1.0f},
        {"P1C", 0, 0, {0.25f}, 0.0f},
        {"P1C", 0.125f, 0, {0.25f}, 0.5f},
        {"P0C", 0.0625f, 0, {0.25f}, 0.5f},
        {"P0C", 0.075f, 0, {0.25f}, 0x1.186f18p-1f},  // the float root of 0.3, not the Q14 one
        {"P2C", 0.125f, 0, {0.25f}, 0.25f},
        {"P2C", 0.25f, 0, {0.25f}, 1.0f},
        {"P2C", 7.0f, 0, {0.25f}, 1.0f},
    });
}

TEST_F(DistEvalTest, LogarithmReachesZeroAtItsRange) {
    expectWeights({
        {"L1C", 0, 0, {0.1f, 0.5f}, 1.0f},
        {"L1C", 0.5f, 0, {0.1f, 0.5f}, 0.0f},
        {"L2C", 0.5f, 0, {0.1f, 0.5f}, 0.0f},
        {"L1C", 2048.0f, 0, {0.1f, 0}, 0.0f},  // no range given: 2048
    });
    EXPECT_LT(eval("L1C", 1.0f, 0, {0.1f, 0.5f}), 0.0f);  // not clamped beyond the range
    EXPECT_EQ(eval("L0C", 1.0f, 0, {0.1f, 0.5f}), 0.0f);  // no square root there
    // Each logarithm minus ln(p0) is rounded once, from double.
    EXPECT_EQ(eval("L1C", 0.2f, 0, {0.1f, 0.5f}), 0x1.8c2324p-2f);
    EXPECT_EQ(eval("L1C", 0.37f, 0, {0.1f, 0.5f}), 0x1.171ea8p-3f);
}

TEST_F(DistEvalTest, SteppedDiscMakesEqualRings) {
    // 0.5 x 8 = 4 steps: rings of 1, 0.75, 0.5 and 0.25 out to p0, then 0.
    const Params p = {0.5f, 0.5f, 0, 0};
    const float expected[] = {1, 1, 0.75f, 0.75f, 0.5f, 0.5f, 0.25f, 0.25f, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        const float t = 0.5f * (static_cast<float>(i) + 0.5f) / 8;  // the middle of each half ring
        SCOPED_TRACE(t);
        EXPECT_EQ(eval("Q1C", t, 0, p, 8.0f), expected[i]);
    }
    expectWeights(
        {
            {"Q1C", 0.125f, 0, p, 0.75f},  // a boundary belongs to the outer ring
            {"Q1C", 0.5f, 0, p, 0.0f},
            {"Q1C", 9.0f, 0, p, 0.0f},  // beyond 1.01 p0
            {"Q1C", 9.0f, 0, {0.5f, 125.0f}, 0.0f},
            // One step or less: a hard disc.
            {"Q1C", 0.499f, 0, {0.5f}, 1.0f},
            {"Q1C", 0.5f, 0, {0.5f}, 0.0f},
        },
        8.0f);
    // Beyond the disc each term is the ceiling of -0.04: -0, as the library gives it, and two
    // such terms of a periodic disc add up to -0.
    EXPECT_TRUE(std::signbit(eval("Q1CP", 1.5f, 0, {0.5f, 0.5f, 3.0f}, 8.0f)));
}

TEST_F(DistEvalTest, SineAndCosineOverQuarterPeriods) {
    const float sine[] = {0, 1, 0, -1};
    const float cosine[] = {1, 0, -1, 0};
    for (int i = 0; i < 4; ++i) {
        const float t = 0.1f * static_cast<float>(i);
        SCOPED_TRACE(t);
        EXPECT_EQ(eval("S1C", t, 0, {0.1f}), sine[i]);
        EXPECT_EQ(eval("C1C", t, 0, {0.1f}), cosine[i]);
        EXPECT_EQ(eval("S2C", t, 0, {0.1f}), sine[i] * sine[i]);
        EXPECT_GE(eval("S0C", t, 0, {0.1f}), 0.0f);  // no square root of a negative sine
    }
    EXPECT_EQ(eval("S1C", 0.05f, 0, {0.1f}), 11585.0f / 16384.0f);
    EXPECT_EQ(eval("S1C", 0.5f / 16384, 0, {1.0f}), 2.0f / 16384);  // the angle rounds up to 1
    EXPECT_EQ(eval("S1L", 0.3f, 0, {0.1f}), 0.0f);  // far side clamped to the centre
}

TEST_F(DistEvalTest, BandPeaksAtItsCrest) {
    expectWeights({
        {"B2H", 0.25f, 0, {0.25f, 0.5f}, 1.0f},
        {"B2H", -0.375f, 0, {0.25f, 0.5f}, kInverseE},
        {"B2H", 0.125f, 0, {0.25f, 0.5f}, kInverseE},
        {"B2H", 0, 0, {0.25f, 0.5f}, Q14ToFloat(ExpNegQ14(-4.0f))},
        {"B2L", 0.375f, 0, {0.25f, 0.5f}, Q14ToFloat(ExpNegQ14(-4.0f))},
    });
}

TEST_F(DistEvalTest, RoundedBoxIsFullOnItsEdgeAndSymmetric) {
    const Params p = {0.2f, 0.1f, 0.05f, 0};
    // The exponents come from the box's formula worked out by hand, in floats and doubles.
    expectWeights({
        {"B2C", 0.2f, 0, p, 1.0f},
        {"B2C", 0, -0.1f, p, 1.0f},
        {"B2C", 0, 0, p, Q14ToFloat(ExpNegQ14(-4.0f))},
        {"B2C", 0.12f, 0.06f, p, Q14ToFloat(ExpNegQ14(-0x1.a740d6p+1f))},
        {"B2C", 0.25f, 0.02f, p, Q14ToFloat(ExpNegQ14(-0x1.31c176p+1f))},
        {"B2C", 0.3f, 0.15f, p, Q14ToFloat(ExpNegQ14(-0x1.3beb2ep+3f))},
        {"B2C", 3.0f, 0, p, 0.0f},
    });
    const float points[][2] = {{0, 0}, {0.1f, 0.05f}, {0.25f, 0.02f}, {0.3f, 0.15f}};
    for (const auto& xy : points) {
        SCOPED_TRACE(testing::Message() << xy[0] << ", " << xy[1]);
        const float w = eval("B2C", xy[0], xy[1], p);
        EXPECT_GE(w, 0.0f);
        EXPECT_LE(w, 1.0f);
        EXPECT_EQ(eval("B2C", -xy[0], -xy[1], p), w);
        // Swapping the axes and the half sides gives the same box: also the softness divides
        // by the larger half side in both.
        EXPECT_EQ(eval("B2C", xy[1], xy[0], {p[1], p[0], p[2], 0}), w);
        // More softness reaches further.
        EXPECT_GE(eval("B2C", xy[0], xy[1], {p[0], p[1], 2 * p[2], 0}), w);
    }
    EXPECT_LT(eval("B2C", 0.3f, 0.15f, p), eval("B2C", 0.3f, 0.15f, {p[0], p[1], 0.1f, 0}));
}

TEST_F(DistEvalTest, PeriodicFlagAddsTheMirroredTerm) {
    // With a period equal to the width, every multiple of the period has both peaks.
    for (int i = 0; i <= 3; ++i) {
        const float t = 0.1f * static_cast<float>(i);
        SCOPED_TRACE(t);
        EXPECT_EQ(eval("G2CP", t, 0, {0.1f, 0.1f}), kInverseE + 1.0f);
    }
    // The period is the last non-zero of p3, p2, p1 and is removed, so p1 = 0.5 is no second
    // width: the two terms are the plain function at the remainder and at its complement.
    expectWeights({
        {"G2CP",
         0,
         0.1f,
         {0.2f, 0.5f},
         eval("G2C", 0, 0.4f, {0.2f}) + eval("G2C", 0, 0.1f, {0.2f})},
        {"G2CP",
         0,
         0.6f,
         {0.2f, 0.5f},
         eval("G2C", 0, 0.5f - (0.6f - 0.5f), {0.2f}) + eval("G2C", 0, 0.6f - 0.5f, {0.2f})},
        {"G2CP", 0.1f, 0, {0.2f}, eval("G2C", 0.9f, 0, {0.2f}) + eval("G2C", 0.1f, 0, {0.2f})},
        {"G2CP",
         0.1f,
         0,
         {0.2f, 0.3f, 0.4f, 0.5f},
         eval("G2C", 0.4f, 0, {0.2f, 0.3f, 0.4f}) + eval("G2C", 0.1f, 0, {0.2f, 0.3f, 0.4f})},
        {"G2CP",
         0.1f,
         0,
         {0.2f, 0.3f, 0.4f, -0.0f},
         eval("G2C", 0.3f, 0, {0.2f, 0.3f}) + eval("G2C", 0.1f, 0, {0.2f, 0.3f})},
        // Mask: the test against p0 is made on each distance.
        {"M2CP", 0.1f, 0, {0.15f, 0.1f, 0.5f}, eval("M2C", 0.4f, 0, {0.15f, 0.1f}) + 1.0f},
        // The box takes no periodic term but still loses its period parameter.
        {"B2CP",
         0.25f,
         0.05f,
         {0.2f, 0.1f, 0.05f, 0.5f},
         eval("B2C", 0.25f, 0.05f, {0.2f, 0.1f, 0.05f})},
        {"B2CP", 0.25f, 0.05f, {0.2f, 0.1f, 0.05f}, eval("B2C", 0.25f, 0.05f, {0.2f, 0.1f})},
    });
    // A NaN term counts as 0 and leaves the other: beyond its range "L" with n = 0 has no root.
    EXPECT_EQ(eval("L0CP", 0.1f, 0, {0.1f, 0.5f, 2.0f}), eval("L0C", 0.1f, 0, {0.1f, 0.5f}));
}

// With a width of 1 and steepness 1 along "H", the distance is |x| itself and each form is one
// of the fixed-point helpers at it: the exponential, the sine and cosine of the angle, the Q14
// power of a ramp, with the period the floored remainder and its complement, and an edge whose
// exponent is positive. Over the whole exponential range, at fractions that round up to the next
// whole exponent, at angles on and beside a half unit, at the angles of large distances and at
// NaN and the infinities.
TEST_F(DistEvalTest, FormsAreTheFixedPointHelpersAtTheirDistance) {
    std::vector<float> distances = {0.99997f,    1.99998f, 9.99997f, 10.0f, 10.000001f, 1e5f,
                                    16777216.0f, 3e7f,     0x1p52f,  1e30f, kInf,       kNaN};
    for (float x = 0; x < 11; x += 0.00137f) distances.push_back(x);
    // Angles on and beside a half unit.
    for (float units : {0.5f, 1.5f, 2.4999998f, 2.5f, 16383.5f, 16384.5f, 8388607.5f}) {
        distances.push_back(units / 16384);
        distances.push_back(std::nextafter(units, 0.0f) / 16384);
    }
    const Params unit = {1.0f, 0, 0, 0};
    const Params period = {1.0f, 0.75f, 0, 0};
    for (const float x : distances) {
        SCOPED_TRACE(x);
        const float t = std::fabs(x);
        const int16_t angle = wrapAngle(static_cast<double>(t * 16384) + 0.5);
        const int16_t negativeAngle = wrapAngle(static_cast<double>(t / -1.0f * 16384) + 0.5);
        const float ramp = 1 - t < 0 ? 0.0f : 1 - t;
        const float m = FloorMod(t, 0.75f);
        const float mirrored = Q14ToFloat(ExpNegQ14(-FloorModComplement(t, 0.75f)));
        const struct {
            const char* designator;
            Params params;
            float expected;
        } cases[] = {
            {"G1H", unit, Q14ToFloat(ExpNegQ14(-t))},
            {"S1H", unit, Q14ToFloat(SinQ14(angle))},
            {"C1H", unit, Q14ToFloat(CosQ14(angle))},
            // A negative width turns the angle negative.
            {"S1H", {-1.0f, 0, 0, 0}, Q14ToFloat(SinQ14(negativeAngle))},
            {"I3H", unit, Q14ToFloat(PowQ14(FloatToQ14(ramp), 3))},
            {"G1HP", period, mirrored + Q14ToFloat(ExpNegQ14(-m))},
            // A negative edge width turns the exponent positive outside the disc.
            {"M1H", {0, -1.0f, 0, 0}, t <= 0 ? 1.0f : Q14ToFloat(ExpNegQ14(t))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.designator);
            const float expected = c.expected == c.expected ? c.expected : 0.0f;
            EXPECT_EQ(bitsOf(eval(c.designator, -x, 0.5f, c.params)), bitsOf(expected));
        }
    }
}

TEST_F(DistEvalTest, ReadsNothingBeyondTheTerminator) {
    // Exact-size heap copies, so that AddressSanitizer sees any read past the NUL.
    for (const char* text : {"G", "G6", "G6C", "G6CP", "G123"}) {
        SCOPED_TRACE(text);
        const size_t size = std::strlen(text) + 1;
        auto copy = std::make_unique<char[]>(size);
        std::memcpy(copy.get(), text, size);
        const float w = eval(copy.get(), 0.05f, 0.02f, {0.1f, 0.2f});
        EXPECT_FALSE(std::isnan(w));
    }
    // No digits: steepness 0.
    EXPECT_EQ(eval("G", 0.05f, 0, {0.1f}), eval("G0C", 0.05f, 0, {0.1f}));
    EXPECT_EQ(eval("G", 0.1f, 0, {0.1f}), kInverseE);
}

// Hostile parameters and offsets: every letter, direction and flag, many steepnesses. The result
// is never NaN and nothing in between is undefined (the sanitizer build checks the latter).
TEST_F(DistEvalTest, DegenerateInputsNeverGiveNaN) {
    const char letters[] = "GEMHRFLIPQSCB";
    const char directions[] = "UTBLRHVSCX";
    const char* const steepnesses[] = {"0", "1", "2", "7", "999", "40000", "99999999"};
    const Params params[] = {
        {0, 0, 0, 0},
        {-0.2f, -0.1f, -0.3f, -0.5f},
        {kNaN, kNaN, kNaN, kNaN},
        {kInf, kInf, kInf, kInf},
        {-kInf, 0.1f, kInf, 0},
        {1e30f, 1e-30f, 1e30f, 1e-30f},
        {0.1f, 0, 0, -0.5f},
        {0.1f, 0.2f, 0.3f, 1e-40f},
    };
    const float points[][2] = {{0, 0},        {0.1f, -0.1f},  {kNaN, 0},
                               {kInf, -kInf}, {1e30f, 1e30f}, {-1e-40f, 3.0f}};
    int nanCount = 0;
    for (char letter : std::string(letters)) {
        for (char direction : std::string(directions)) {
            for (const char* n : steepnesses) {
                for (const char* flag : {"", "P"}) {
                    const std::string designator = letter + std::string(n) + direction + flag;
                    for (const Params& p : params) {
                        for (const auto& xy : points) {
                            for (float unitScale : {640.0f, 0.0f, kNaN}) {
                                const float w = EvaluateDistribution(designator.c_str(), xy[0],
                                                                     xy[1], p.data(), unitScale);
                                if (std::isnan(w) && ++nanCount <= 5) {
                                    ADD_FAILURE() << designator << " at " << xy[0] << ", " << xy[1]
                                                  << " gives NaN";
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(nanCount, 0);
}

// What compiling a designator keeps for the record: the parts of the text, the parameters with
// zeros beyond those given and the period taken out, and the two-width choice.
TEST_F(DistEvalTest, CompiledFormKeepsWhatEveryPixelShares) {
    struct FormCase {
        const char* designator;
        int16_t paramCount;
        Params params;
        DistFunction function;
        DistDirection direction;
        bool periodic;
        int16_t n;
        Params p;
        float period;
        bool twoWidth;
    };
    using F = DistFunction;
    using D = DistDirection;
    for (const FormCase& c : {
             FormCase{"G6C", 1, {0.1f, 7, 7, 7}, F::kGauss, D::kCircle, false, 6, {0.1f}, 1, false},
             FormCase{
                 "g6", 2, {0.1f, 0.2f}, F::kGauss, D::kCircle, false, 6, {0.1f, 0.2f}, 1, true},
             FormCase{
                 "E12vP", 2, {0.2f, 0.5f}, F::kGauss, D::kVertical, true, 12, {0.2f}, 0.5f, false},
             FormCase{
                 "P1HP", 4, {1, 2, 3, 0}, F::kRampUp, D::kHorizontal, true, 1, {1, 2}, 3, true},
             FormCase{"Q3CP", 1, {0.3f}, F::kStepped, D::kCircle, true, 3, {0.3f}, 1, false},
             FormCase{
                 "B2C", 3, {1, 2, 3}, F::kRoundedBox, D::kCircle, false, 2, {1, 2, 3}, 1, true},
             FormCase{"B2", 3, {1, 2, 3}, F::kRoundedBox, D::kCircle, false, 2, {1, 2, 3}, 1, true},
             FormCase{"B2X", 2, {1, 2}, F::kBand, D::kOther, false, 2, {1, 2}, 1, true},
             FormCase{"R2TP", 3, {1, 2, 3}, F::kRing, D::kUp, true, 2, {1, 2}, 3, true},
             FormCase{"C1", 1, {1}, F::kCosine, D::kCircle, false, 1, {1}, 1, false},
             FormCase{"Z2C", 1, {0.1f}, F::kUnknown, D::kCircle, false, 2, {0.1f}, 1, false},
             FormCase{"", 1, {0.1f}, F::kUnknown, D::kCircle, false, 0, {0.1f}, 1, false},
         }) {
        SCOPED_TRACE(c.designator);
        const DistForm form = CompileDistribution(c.designator, c.paramCount, c.params.data());
        EXPECT_EQ(form.function, c.function);
        EXPECT_EQ(form.direction, c.direction);
        EXPECT_EQ(form.periodic, c.periodic);
        EXPECT_EQ(form.n, c.n);
        EXPECT_THAT(form.p, testing::ElementsAreArray(c.p));
        EXPECT_EQ(form.period, c.period);
        EXPECT_EQ(form.twoWidth, c.twoWidth);
        EXPECT_EQ(std::isnan(EvaluateForm(form, 0.01f, 0.02f, 640)), c.function == F::kUnknown);
    }
}

class DistEvalDeathTest : public DistEvalTest {};

TEST_F(DistEvalDeathTest, UnknownFunctionEndsAtOnce) {
    const Params p = {0.1f};
    EXPECT_EXIT(
        (isolateConsole(), asProgram([&] { EvaluateDistribution("Z2C", 0, 0, p.data(), 640); })),
        testing::ExitedWithCode(1), testing::Eq("No corresponding function <Z2C>\n"));
    // The whole designator is printed as written, lower case included.
    EXPECT_EXIT(
        (isolateConsole(), asProgram([&] { EvaluateDistribution("a12vp", 0, 0, p.data(), 640); })),
        testing::ExitedWithCode(1), testing::Eq("No corresponding function <a12vp>\n"));
    EXPECT_EXIT(
        (isolateConsole(), asProgram([&] { EvaluateDistribution("", 0, 0, p.data(), 640); })),
        testing::ExitedWithCode(1), testing::Eq("No corresponding function <>\n"));
}

}  // namespace
}  // namespace plovane
