// Tests of the float-to-integer conversions: NaN, the saturating and the wrapping edges.
#include "base/numeric_cast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace plovane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The two 16-bit wraps agree up to the 64-bit range and part beyond it: the angle saturates at
// the 64-bit limits, the 16-bit format wraps the whole number itself.
struct WrapCase {
    double v;
    int16_t angle;      // wrapAngle
    int16_t formatted;  // truncToInt16Wrapped
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.v; }

class SixteenBitWrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(SixteenBitWrapTest, AngleSaturatesFirstAndTheFormatWraps) {
    EXPECT_EQ(wrapAngle(GetParam().v), GetParam().angle);
    EXPECT_EQ(truncToInt16Wrapped(GetParam().v), GetParam().formatted);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SixteenBitWrapTest,
    testing::Values(WrapCase{0.0, 0, 0}, WrapCase{kNaN, 0, 0}, WrapCase{32767.9, 32767, 32767},
                    WrapCase{32768.0, -32768, -32768}, WrapCase{-1.5, -1, -1},
                    WrapCase{65536.0 * 3 + 5, 5, 5},
                    WrapCase{9.21e18, 0, 0},  // below 2^63 both wrap the whole number
                    WrapCase{0x1p63, -1, 0}, WrapCase{0x1p64 + 0x1p53, -1, 0},
                    WrapCase{-0x1p63, 0, 0}, WrapCase{-0x1p64, 0, 0}, WrapCase{kInf, -1, -1},
                    WrapCase{-kInf, 0, 0}));

TEST(FloorToInt32, FloorsAndSaturates) {
    struct Case {
        float v;
        int32_t floor;
    };
    for (const Case& c :
         {Case{2.5f, 2}, Case{-2.5f, -3}, Case{-0.0f, 0}, Case{-3.0f, -3}, Case{3e9f, INT32_MAX},
          Case{-3e9f, INT32_MIN}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(floorToInt32(c.v), c.floor);
    }
}

TEST(CeilExact, MatchesTheLibraryCeilingWithItsSign) {
    for (double v : {-0.5, -1.0, -1.5, 0.0, 0.25, 2.0, 2.000001, 0x1p52 + 1, -kInf, kInf}) {
        SCOPED_TRACE(v);
        const double expected = std::ceil(v);
        EXPECT_EQ(ceilExact(v), expected);
        EXPECT_EQ(std::signbit(ceilExact(v)), std::signbit(expected));
    }
    EXPECT_TRUE(std::isnan(ceilExact(kNaN)));
}

}  // namespace
}  // namespace plovane
