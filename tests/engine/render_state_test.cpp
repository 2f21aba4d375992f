// Tests of the render state: the commit and the signed powers.
#include "engine/render_state.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "program/image_settings.h"
#include "support/engine_fixture.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Checks how a pending colour is folded into the accumulator of the level in use, and a power
// function on a 0 to 255 scale that keeps the sign of its input. Both forms of the power get the
// same inputs, first where they agree exactly, then where their rounding differs.
TEST(CommitPending, AddsAllFourChannelsToTheCurrentLevelAndClearsPending) {
    RenderState state{};
    state.level = 2;
    state.levels[2].accum = ColorF{1, 2, 3, 0.5f};
    state.pending = ColorF{10, -20, 30, 0.25f};
    commitPending(state);
    expectColor(state.levels[2].accum, ColorF{11, -18, 33, 0.75f});
    expectColor(state.pending, ColorF{});
    expectColor(state.levels[1].accum, ColorF{});
}

TEST(SignedPower, KeepsTheSignOfItsBase) {
    struct Case {
        float value;
        float exponent;
        double scaled;
        float wholeDouble;
    };
    // 63.75 is a quarter of 255, so with exponent 0.5 the result is 0.5 x 255 = 127.5. These
    // values are exact in binary, which is why plain equality can hold for both forms.
    for (const Case& c : {Case{63.75f, 0.5f, 127.5, 127.5f}, Case{-63.75f, 0.5f, -127.5, -127.5f},
                          Case{0, 1.8f, 0, 0}, Case{255, 1.8f, 255, 255}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(signedPowerScaled(c.value, c.exponent), c.scaled);
        EXPECT_EQ(signedPowerDouble(c.value, c.exponent), c.wholeDouble);
    }
}

TEST(SignedPower, DividesBy255InFloatOrInDouble) {
    // 1 / 255 in float then the power, against the whole computation in double.
    EXPECT_EQ(float(signedPowerScaled(1, 1.8f)), 0.0118786758f);
    EXPECT_EQ(signedPowerDouble(1, 1.8f), 0.0118786739f);
    EXPECT_EQ(float(signedPowerScaled(-1, 1.8f)), -0.0118786758f);
    EXPECT_EQ(signedPowerDouble(-1, 1.8f), -0.0118786739f);
}

}  // namespace
}  // namespace plovane
