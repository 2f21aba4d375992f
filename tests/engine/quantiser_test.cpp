// Tests of the channel quantiser: the levels of each grid, dither, and the values out of range.
#include "engine/quantiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/op_table.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "support/test_support.h"

namespace plovane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct QuantCase {
    float levels;
    float step;
    float dither;
    float v;
    int16_t expected;
};

// The test names show the case, so that ctest names the same test alike in every build.
void PrintTo(const QuantCase& c, std::ostream* out) {
    *out << "levels " << c.levels << ", step " << c.step << ", dither " << c.dither << ", v "
         << c.v;
}

class QuantizeChannelTest : public testing::TestWithParam<QuantCase> {};

// Every channel reads its own three settings, so each case is checked on R, G and B with the
// other two channels set to something else.
TEST_P(QuantizeChannelTest, GivesTheLevel) {
    const QuantCase& c = GetParam();
    ImageSettings settings;
    for (Channel channel : {Channel::R, Channel::G, Channel::B}) {
        SCOPED_TRACE(static_cast<int>(channel));
        for (int other = 0; other < 3; ++other) {
            settings.quantLevels[other] = 7.0f;
            settings.quantStep[other] = 256.0f / 7.0f;
            settings.quantDither[other] = 0.25f;
        }
        const auto i = static_cast<size_t>(channel);
        settings.quantLevels[i] = c.levels;
        settings.quantStep[i] = c.step;
        settings.quantDither[i] = c.dither;
        EXPECT_EQ(QuantizeChannel(settings, channel, c.v), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(RedDefaults, QuantizeChannelTest,
                         testing::Values(QuantCase{32, 8, 0, 100, 104},
                                         QuantCase{32, 8, 0, 99.9f, 96},
                                         QuantCase{32, 8, 0, 12, 16}, QuantCase{32, 8, 0, 10, 0},
                                         // The first level above black, the step itself, is 0 too.
                                         QuantCase{32, 8, 0, 8, 0}, QuantCase{32, 8, 0, 251, 248},
                                         QuantCase{32, 8, 0, 255, 255}, QuantCase{32, 8, 0, -5, 0},
                                         QuantCase{32, 8, 0, 1e30f, 255},
                                         QuantCase{32, 8, 0, -1e30f, 0}));

INSTANTIATE_TEST_SUITE_P(GreenDefaults, QuantizeChannelTest,
                         testing::Values(QuantCase{64, 4, 0, 7.9f, 8}, QuantCase{64, 4, 0, 10, 12},
                                         QuantCase{64, 4, 0, 4, 0}, QuantCase{64, 4, 0, 255, 255}));

INSTANTIATE_TEST_SUITE_P(HalfStepShift, QuantizeChannelTest,
                         testing::Values(QuantCase{32, 8, 0.5f, 100, 100},
                                         QuantCase{32, 8, 0.5f, 10, 12},
                                         QuantCase{32, 8, 0.5f, 255, 252}));

// Levels of 0.1 or less switch the grid off: the value is rounded half up by truncation and
// nothing is clamped; a 16-bit result wraps.
INSTANTIATE_TEST_SUITE_P(
    Off, QuantizeChannelTest,
    testing::Values(QuantCase{0.01f, 1, 0, 99.6f, 100}, QuantCase{0.01f, 1, 0, 300, 300},
                    QuantCase{0.01f, 1, 0, -0.7f, 0}, QuantCase{0.01f, 1, 0, -1.7f, -1},
                    QuantCase{0.05f, 1, 0, 41.4f, 41}, QuantCase{0.01f, 1, 0, 65536 + 300, 300},
                    QuantCase{0.01f, 1, 0, 98304, -32768}, QuantCase{0.01f, 1, 0, 1e19f, 0},
                    QuantCase{0.01f, 1, 0, kNaN, 0}));

// Where t and q are rounded to float matters: each of the last four comes out differently when t
// and q are kept in double, and the last one also when t is summed in float. The first: the float
// 0.1 lies above the double 0.1, so that grid is still on.
INSTANTIATE_TEST_SUITE_P(FloatRounding, QuantizeChannelTest,
                         testing::Values(QuantCase{0.1f, 1, 0, 300, 255},
                                         QuantCase{3, 256.0f / 3.0f, 0, 128, 171},
                                         QuantCase{32, 8, 0.1f, 11.2f, 15},
                                         QuantCase{64, 4, 0.7f, 7.2f, 9},
                                         QuantCase{3, 256.0f / 3.0f, 0.9f, 51.2f, 94}));

// Values no picture should hold still give a defined level.
INSTANTIATE_TEST_SUITE_P(
    Hostile, QuantizeChannelTest,
    testing::Values(QuantCase{32, 8, 0, kNaN, 0}, QuantCase{32, 8, 0, kInf, 255},
                    QuantCase{32, 8, 0, -kInf, 0}, QuantCase{32, kNaN, 0, 100, 0},
                    QuantCase{32, 8, kInf, 100, 0}, QuantCase{0.01f, 1, 0, kInf, -1},
                    QuantCase{0.01f, 1, 0, -kInf, 0}));

TEST(QuantizeChannel, DefaultGridsHoldTheirDocumentedLevels) {
    struct Grid {
        Channel channel;
        int count;
        int lowest;  // the first level above 0
        int second;
    };
    for (const Grid& grid : {Grid{Channel::R, 32, 16, 24}, Grid{Channel::G, 64, 8, 12},
                             Grid{Channel::B, 32, 16, 24}}) {
        SCOPED_TRACE(static_cast<int>(grid.channel));
        const ImageSettings settings;
        bool seen[256] = {};
        int count = 0;
        for (int tenth = -100; tenth <= 2650; ++tenth) {
            const int16_t level =
                QuantizeChannel(settings, grid.channel, static_cast<float>(tenth) / 10);
            ASSERT_GE(level, 0);
            ASSERT_LE(level, 255);
            if (!seen[level]) ++count;
            seen[level] = true;
        }
        EXPECT_EQ(count, grid.count);
        int firstTwo[2] = {};
        for (int v = 1, found = 0; v < 256 && found < 2; ++v) {
            if (seen[v]) firstTwo[found++] = v;
        }
        EXPECT_EQ(firstTwo[0], grid.lowest);
        EXPECT_EQ(firstTwo[1], grid.second);
        EXPECT_TRUE(seen[0]);
        EXPECT_TRUE(seen[255]);
    }
}

}  // namespace
}  // namespace plovane
