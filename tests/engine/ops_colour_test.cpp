// Tests of the colour adjustments: filter, tint, white level, limits, threshold, extraction and
// the two colour keys.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "support/engine_fixture.h"

namespace plovane {
namespace {

class ColourOpsTest : public EngineTest {};

// Lights, base and background, in an engine that renders with the default output gamma.
class ColourRenderTest : public EngineTest {
   protected:
    ColourRenderTest() : EngineTest(1.8f) {}
};

TEST_F(ColourRenderTest, LightColourCommitsThenMeasuresTheLayerFromBase) {
    top().base = ColorF{100, 50, 0, 0};
    pending() = ColorF{1, 2, 3, 0.5f};
    EXPECT_EQ(runOp(opLightColor, {255, 0, 10}), 0);
    expectColor(top().accum, ColorF{1, 2, 3, 0.5f});
    expectColor(pending(), ColorF{155, -50, 10, 1});
}

// A layer of the base colour changes no colour but still adds its weight to the coverage.
TEST_F(ColourRenderTest, LightOfTheBaseColourAddsOnlyCoverage) {
    top().base = ColorF{100, 50, 0, 0};
    runOp(opLightColor, {100, 50, 0});
    expectColor(pending(), ColorF{0, 0, 0, 1});
    commitPending(t.engine.render);
    expectColor(top().accum, ColorF{0, 0, 0, 1});
}

TEST_F(ColourRenderTest, SecondLightCommitsTheFirstAtFullWeight) {
    top().base = ColorF{10, 10, 10, 0};
    runOp(opLightColor, {200, 100, 50});
    runOp(opLightColor, {0, 0, 0});
    expectColor(top().accum, ColorF{190, 90, 40, 1});  // the level's colour is the first light
    expectColor(pending(), ColorF{-10, -10, -10, 1});  // measured from the unchanged base
}

TEST_F(ColourRenderTest, AddColourAddsKAsItIsWithThePendingLayer) {
    top().base = ColorF{100, 100, 100, 0};
    EXPECT_EQ(runOp(opAddColor, {50, 50, 50}), 0);
    expectColor(top().accum, ColorF{50, 50, 50, 0});

    top().accum = ColorF{1, 1, 1, 0.25f};
    pending() = ColorF{10, 20, 30, 0.5f};
    runOp(opAddColor, {5, 5, 5});
    expectColor(top().accum, ColorF{16, 26, 36, 0.75f});
    expectColor(pending(), ColorF{});
}

TEST_F(ColourRenderTest, BaseColourChangesOnlyBase) {
    top().base = ColorF{1, 1, 1, 0};
    top().accum = ColorF{2, 2, 2, 0.5f};
    pending() = ColorF{3, 3, 3, 1};
    EXPECT_EQ(runOp(opBaseColor, {200, 0, 5}), 0);
    expectColor(top().base, ColorF{200, 0, 5, 0});
    expectColor(top().accum, ColorF{2, 2, 2, 0.5f});
    expectColor(pending(), ColorF{3, 3, 3, 1});
}

// The output starts from the background, not from the level-0 base: BL after LC keeps the offset
// of 255, BL before it makes the offset 55.
TEST_F(ColourRenderTest, BaseColourBeforeOrAfterTheLightDecidesTheOffset) {
    t.settings.outputGamma = 1.0f;  // e = 1: the output is the linear colour
    for (bool baseFirst : {false, true}) {
        SCOPED_TRACE(baseFirst);
        const float base[3] = {200, 0, 0};
        const float light[3] = {255, 0, 0};
        t.ops.rewind();
        if (baseFirst) t.ops.append(opBaseColor, "", 3, base);
        t.ops.append(opLightColor, "", 3, light);
        if (!baseFirst) t.ops.append(opBaseColor, "", 3, base);
        t.ops.append(nullptr, "", 0, nullptr);
        ColorF color{};
        PixelEngine::evaluate(t.engine, 0, 0, color);
        EXPECT_EQ(color.r, baseFirst ? 55.0f : 255.0f);
    }
}

TEST_F(ColourRenderTest, BackgroundSetsBackgroundAndTheTopBase) {
    top().accum = ColorF{1, 2, 3, 0.5f};
    pending() = ColorF{4, 5, 6, 1};
    EXPECT_EQ(runOp(opBackground, {10, 20, 30}), 0);
    expectColor(t.engine.render.background, ColorF{10, 20, 30, 0});
    expectColor(top().base, ColorF{10, 20, 30, 0});
    expectColor(top().accum, ColorF{1, 2, 3, 0.5f});
    expectColor(pending(), ColorF{4, 5, 6, 1});
}

TEST_F(ColourRenderTest, BackgroundInsideABlockStopsWithoutEffect) {
    runOp(opBlockOpen);
    EXPECT_EQ(runOp(opBackground, {10, 20, 30}), -1);
    expectColor(t.engine.render.background, ColorF{});
    expectColor(top().base, ColorF{});
    expectColor(t.engine.render.levels[1].base, ColorF{});
}

// The operations that commit first see the pending layer as part of the level: each gives what
// it gives on a level that already holds the layer.
TEST_F(ColourOpsTest, CommittingOperationsTakeThePendingLayerIn) {
    for (OpFn routine :
         {opColorFilter, opWhiteLevel, opLimitUpper, opLimitLower, opThreshold, opExtractColor}) {
        SCOPED_TRACE(opName(routine));
        PixelEngine::reset(t.engine);
        top().base = ColorF{10, 20, 30, 0};
        top().accum = ColorF{120, 60, 30, 0.75f};
        runOp(routine, {200, 100, 50});
        const ColorF committed = top().accum;

        PixelEngine::reset(t.engine);
        top().base = ColorF{10, 20, 30, 0};
        top().accum = ColorF{100, 50, 25, 0.25f};
        pending() = ColorF{20, 10, 5, 0.5f};
        runOp(routine, {200, 100, 50});
        expectColor(top().accum, committed);
        expectColor(pending(), ColorF{});
    }
}

TEST_F(ColourOpsTest, ColourFilterMultipliesTheLevelColour) {
    struct Case {
        float k;
        ColorF accum;
    };
    // Level colour 150, 50, 100 from base 50 and accum 100, 0, 50.
    for (const Case& c : {Case{255, {100, 0, 50, 0.5f}}, Case{0, {-50, -50, -50, 0.5f}},
                          Case{127.5f, {25, -25, 0, 0.5f}}}) {
        SCOPED_TRACE(c.k);
        top().base = ColorF{50, 50, 50, 0};
        top().accum = ColorF{100, 0, 50, 0.5f};
        EXPECT_EQ(runOp(opColorFilter, {c.k, c.k, c.k}), 0);
        expectColor(top().accum, c.accum);
        expectColor(top().base, ColorF{50, 50, 50, 0});
    }
}

TEST_F(ColourOpsTest, UniColourTintsByTheGreyValue) {
    top().accum = ColorF{255, 0, 0, 0.5f};
    EXPECT_EQ(runOp(opUniColor, {255, 255, 255}), 0);
    expectColor(top().accum, ColorF{85, 85, 85, 0.5f});

    // The pending colour is folded into the grey value and cleared, its weight is not touched,
    // the base is part of the colour, and the coverage is folded into 0..1.
    top().base = ColorF{30, 30, 30, 0};
    top().accum = ColorF{0, -30, -30, -1.5f};
    pending() = ColorF{195, 0, 0, 0.75f};
    runOp(opUniColor, {255, 0, 127.5f});
    expectColor(top().accum, ColorF{45, -30, 7.5f, 1});  // grey 225 / 3 / 255
    expectColor(pending(), ColorF{0, 0, 0, 0.75f});
}

TEST_F(ColourOpsTest, WhiteLevelStretchesLevelBaseAndTopBackground) {
    top().base = ColorF{10, 20, 30, 0};
    top().accum = ColorF{40, 50, 60, 0.5f};
    t.engine.render.background = ColorF{1, 2, 3, 0};
    EXPECT_EQ(runOp(opWhiteLevel, {127.5f, 127.5f, 127.5f}), 0);
    expectColor(top().accum, ColorF{80, 100, 120, 0.5f});
    expectColor(top().base, ColorF{20, 40, 60, 0});
    expectColor(t.engine.render.background, ColorF{2, 4, 6, 0});

    runOp(opBlockOpen);
    LevelState& inner = t.engine.render.levels[1];
    inner.accum = ColorF{40, 50, 60, 0.5f};
    runOp(opWhiteLevel, {127.5f, 127.5f, 127.5f});
    expectColor(inner.accum, ColorF{80, 100, 120, 0.5f});
    expectColor(inner.base, ColorF{40, 80, 120, 0});
    expectColor(t.engine.render.background, ColorF{2, 4, 6, 0});
}

// A channel of 0 has no factor: that channel is left as it is.
TEST_F(ColourOpsTest, WhiteLevelLeavesAChannelOfZeroUnchanged) {
    top().base = ColorF{10, 20, 30, 0};
    top().accum = ColorF{40, 50, 60, 0.5f};
    t.engine.render.background = ColorF{1, 2, 3, 0};
    runOp(opWhiteLevel, {0, 127.5f, -0.0f});
    expectColor(top().accum, ColorF{40, 100, 60, 0.5f});
    expectColor(top().base, ColorF{10, 40, 30, 0});
    expectColor(t.engine.render.background, ColorF{1, 4, 3, 0});
}

TEST_F(ColourOpsTest, LimitsHoldTheLevelColourAndFoldTheCoverage) {
    struct Case {
        OpFn routine;
        float coverage;
        ColorF expected;
    };
    // Level colour 150, 50, 100 from base 50: K 100 as an upper and as a lower limit.
    for (const Case& c :
         {Case{opLimitUpper, 2, {50, 0, 50, 1}}, Case{opLimitUpper, -3, {50, 0, 50, -1}},
          Case{opLimitUpper, 0.5f, {50, 0, 50, 0.5f}}, Case{opLimitLower, 2, {100, 50, 50, 1}},
          Case{opLimitLower, -3, {100, 50, 50, -1}}}) {
        SCOPED_TRACE(testing::Message() << opName(c.routine) << " " << c.coverage);
        top().base = ColorF{50, 50, 50, 0};
        top().accum = ColorF{100, 0, 50, c.coverage};
        EXPECT_EQ(runOp(c.routine, {100, 100, 100}), 0);
        expectColor(top().accum, c.expected);
    }
}

TEST_F(ColourOpsTest, ThresholdClearsUnlessEveryChannelMovedFarEnough) {
    struct Case {
        ColorF base;
        ColorF accum;
        float k;
        bool cleared;
    };
    for (const Case& c : {Case{{0, 0, 0, 0}, {250, 250, 150, 1}, 200, true},
                          Case{{0, 0, 0, 0}, {250, 250, 250, 1}, 200, false},
                          Case{{0, 0, 0, 0}, {-250, -250, -250, 1}, 200, false},
                          Case{{0, 0, 0, 0}, {200, 200, 200, 1}, 200, false},
                          Case{{50, 50, 50, 0}, {0, 0, 0, 1}, 50, false},
                          Case{{50, 50, 50, 0}, {-1, 140, 200, 1}, 200, true}}) {
        SCOPED_TRACE(testing::Message() << c.accum.r << " " << c.accum.g << " " << c.accum.b);
        top().base = c.base;
        top().accum = c.accum;
        EXPECT_EQ(runOp(opThreshold, {c.k, c.k, c.k}), 0);
        expectColor(top().accum, c.cleared ? ColorF{} : c.accum);
    }
}

struct ExtractCase {
    ColorF base;
    float k[3];
    ColorF accum;
    ColorF expected;
};

void PrintTo(const ExtractCase& c, std::ostream* out) {
    *out << "base " << c.base.r << "," << c.base.g << "," << c.base.b << " K " << c.k[0] << ","
         << c.k[1] << "," << c.k[2] << " accum " << c.accum.r << "," << c.accum.g << ","
         << c.accum.b;
}

class ExtractColorTest : public ColourOpsTest, public testing::WithParamInterface<ExtractCase> {};

TEST_P(ExtractColorTest, KeepsTheShareAlongK) {
    const ExtractCase& c = GetParam();
    top().base = c.base;
    top().accum = c.accum;
    EXPECT_EQ(runOp(opExtractColor, {c.k[0], c.k[1], c.k[2]}), 0);
    EXPECT_NEAR(top().accum.r, c.expected.r, 1e-4);
    EXPECT_NEAR(top().accum.g, c.expected.g, 1e-4);
    EXPECT_NEAR(top().accum.b, c.expected.b, 1e-4);
    EXPECT_NEAR(top().accum.a, c.expected.a, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractColorTest,
    testing::Values(
        ExtractCase{{}, {255, 0, 0}, {100, 50, 0, 7}, {100, 0, 0, 100.0f / 255}},
        ExtractCase{{}, {255, 255, 0}, {100, 50, 0, 7}, {50, 50, 0, 50.0f / 255}},
        ExtractCase{{}, {255, 255, 255}, {200, 100, 50, 7}, {50, 50, 50, 50.0f / 255}},
        // Measured from base: K - base is the direction.
        ExtractCase{{100, 100, 100, 0}, {100, 355, 100}, {10, 60, -5, 7}, {0, 60, 0, 60.0f / 255}},
        // The move is cut back until what is left behind, 150, 0, 0, nowhere points
        // against K: here past zero.
        ExtractCase{{}, {255, 255, 0}, {100, -50, 0, 7}, {-50, -50, 0, -50.0f / 255}},
        // Below the length 0.1 nothing changes after the commit.
        ExtractCase{{10, 10, 10, 0}, {10.05f, 10, 10}, {1, 2, 3, 7}, {1, 2, 3, 7}}));

TEST_F(ColourOpsTest, ExtractSkipsChannelsOfNegligibleDirection) {
    // u is almost (1, 0.005, 0): counted, the green remainder of -50.5 would push t to about
    // -10000; skipped, t is the plain projection.
    top().accum = ColorF{100, -50, 0, 0};
    runOp(opExtractColor, {200, 1, 0});
    EXPECT_NEAR(top().accum.r, 99.7475, 0.001);
    EXPECT_NEAR(top().accum.g, 0.4987, 0.001);
    EXPECT_EQ(top().accum.b, 0.0f);
}

TEST_F(ColourOpsTest, KeyLayerKeepsOnlyALayerOfTheKeyColour) {
    struct Case {
        ColorF pending;
        float tolerance;
        bool kept;
    };
    // base 50, K 100, 150, 200: the layer's colour is pending + base.
    for (const Case& c :
         {Case{{50, 100, 150, 0.5f}, 0, true}, Case{{50, 100, 150.5f, 0.5f}, 0, false},
          Case{{40, 110, 145, 0.5f}, 10, true}, Case{{39, 100, 150, 0.5f}, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.pending.r << " " << c.tolerance);
        top().base = ColorF{50, 50, 50, 0};
        top().accum = ColorF{1, 2, 3, 0.5f};
        pending() = c.pending;
        EXPECT_EQ(runOp(opKeyLayer, {100, 150, 200, c.tolerance}), 0);
        expectColor(pending(), c.kept ? c.pending : ColorF{});
        expectColor(top().accum, ColorF{1, 2, 3, 0.5f});  // nothing is committed
    }
}

TEST_F(ColourOpsTest, KeyLevelEmptiesAMatchingLevelAndElseDropsTheLayer) {
    struct Case {
        ColorF accum;
        float tolerance;
        bool matches;
    };
    // base 50, K 100, 150, 200: the level's colour is accum + base.
    for (const Case& c :
         {Case{{50, 100, 150, 1}, 0, true}, Case{{60, 90, 145, 1}, 10, true},
          Case{{61, 100, 150, 1}, 10, false}, Case{{-50, -50, -50, 1}, 255, true},
          Case{{210, -50, -50, 1}, 255, true}, Case{{310, -50, -50, 1}, 255, false}}) {
        SCOPED_TRACE(testing::Message() << c.accum.r << " " << c.tolerance);
        top().base = ColorF{50, 50, 50, 0};
        top().accum = c.accum;
        pending() = ColorF{5, 5, 5, 0.5f};
        EXPECT_EQ(runOp(opKeyLevel, {100, 150, 200, c.tolerance}), 0);
        expectColor(top().accum, c.matches ? ColorF{} : c.accum);
        expectColor(pending(), c.matches ? ColorF{5, 5, 5, 0.5f} : ColorF{});
    }
}

}  // namespace
}  // namespace plovane
