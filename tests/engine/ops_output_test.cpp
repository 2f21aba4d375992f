// Tests of the output operations: PQ quantises a level's colour mid-run.
#include <gtest/gtest.h>

#include "engine/op_table.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Checks that quantising rounds the sum of a level's base and accum on each channel's grid and
// stores the result less the base in accum, so that base plus accum lands on a grid level.
class QuantizeOpTest : public RenderTest {};

TEST_F(QuantizeOpTest, LevelColourBecomesItsLevelAndCoverageStays) {
    LevelState& level = t.engine.render.levels[0];
    level.base = ColorF{50, 50, 50, 0};
    level.accum = ColorF{50, 50, 50, 0.75f};
    EXPECT_EQ(opQuantize(t.engine), 0);
    // 50 + 50 = 100 goes to 104 on the red grid, and 104 - 50 = 54 is left in accum.
    EXPECT_EQ(level.accum.r, 54.0f);
    EXPECT_EQ(level.accum.g, 50.0f);
    EXPECT_EQ(level.accum.b, 54.0f);
    EXPECT_EQ(level.accum.a, 0.75f);
    EXPECT_EQ(level.base.r, 50.0f);
}

TEST_F(QuantizeOpTest, CommitsFirstAndWorksOnTheCurrentLevel) {
    t.engine.render.level = 3;
    LevelState& level = t.engine.render.levels[3];
    // With a zero base, accum ends up holding the quantised level itself.
    level.base = ColorF{};
    level.accum = ColorF{90, 90, 90, 0.25f};
    t.engine.render.pending = ColorF{10, 9.9f, -100, 0.5f};
    EXPECT_EQ(opQuantize(t.engine), 0);
    EXPECT_EQ(level.accum.r, 104.0f);  // 100
    EXPECT_EQ(level.accum.g, 100.0f);  // 99.9 on the green grid
    EXPECT_EQ(level.accum.b, 0.0f);    // -10
    // The pending weight is added without quantising: 0.25 + 0.5.
    EXPECT_EQ(level.accum.a, 0.75f);
    EXPECT_EQ(t.engine.render.pending.a, 0.0f);
    EXPECT_EQ(t.engine.render.levels[0].accum.r, 0.0f);
}

}  // namespace
}  // namespace plovane
