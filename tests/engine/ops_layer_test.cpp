// Tests of the layer operations: light colour, added colour, base, background, density and the
// masks by layer.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "support/engine_fixture.h"

namespace plovane {
namespace {

class LayerOpsTest : public EngineTest {
   protected:
    LayerOpsTest() : EngineTest(1.8f) {}
};

TEST_F(LayerOpsTest, LightColourCommitsThenMeasuresTheLayerFromBase) {
    top().base = ColorF{100, 50, 0, 0};
    pending() = ColorF{1, 2, 3, 0.5f};
    EXPECT_EQ(runOp(opLightColor, {255, 0, 10}), 0);
    expectColor(top().accum, ColorF{1, 2, 3, 0.5f});
    expectColor(pending(), ColorF{155, -50, 10, 1});
}

// A layer of the base colour changes no colour but still adds its weight to the coverage.
TEST_F(LayerOpsTest, LightOfTheBaseColourAddsOnlyCoverage) {
    top().base = ColorF{100, 50, 0, 0};
    runOp(opLightColor, {100, 50, 0});
    expectColor(pending(), ColorF{0, 0, 0, 1});
    commitPending(gRenderState);
    expectColor(top().accum, ColorF{0, 0, 0, 1});
}

TEST_F(LayerOpsTest, SecondLightCommitsTheFirstAtFullWeight) {
    top().base = ColorF{10, 10, 10, 0};
    runOp(opLightColor, {200, 100, 50});
    runOp(opLightColor, {0, 0, 0});
    expectColor(top().accum, ColorF{190, 90, 40, 1});  // the level's colour is the first light
    expectColor(pending(), ColorF{-10, -10, -10, 1});  // measured from the unchanged base
}

TEST_F(LayerOpsTest, AddColourAddsKAsItIsWithThePendingLayer) {
    top().base = ColorF{100, 100, 100, 0};
    EXPECT_EQ(runOp(opAddColor, {50, 50, 50}), 0);
    expectColor(top().accum, ColorF{50, 50, 50, 0});

    top().accum = ColorF{1, 1, 1, 0.25f};
    pending() = ColorF{10, 20, 30, 0.5f};
    runOp(opAddColor, {5, 5, 5});
    expectColor(top().accum, ColorF{16, 26, 36, 0.75f});
    expectColor(pending(), ColorF{});
}

TEST_F(LayerOpsTest, BaseColourChangesOnlyBase) {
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
TEST_F(LayerOpsTest, BaseColourBeforeOrAfterTheLightDecidesTheOffset) {
    gImageSettings.outputGamma = 1.0f;  // e = 1: the output is the linear colour
    for (bool baseFirst : {false, true}) {
        SCOPED_TRACE(baseFirst);
        const float base[3] = {200, 0, 0};
        const float light[3] = {255, 0, 0};
        gOpList.rewind();
        if (baseFirst) gOpList.append(opBaseColor, "", 3, base);
        gOpList.append(opLightColor, "", 3, light);
        if (!baseFirst) gOpList.append(opBaseColor, "", 3, base);
        gOpList.append(nullptr, "", 0, nullptr);
        ColorF color{};
        PixelEngine::evaluate(0, 0, color);
        EXPECT_EQ(color.r, baseFirst ? 55.0f : 255.0f);
    }
}

TEST_F(LayerOpsTest, BackgroundSetsBackgroundAndTheTopBase) {
    top().accum = ColorF{1, 2, 3, 0.5f};
    pending() = ColorF{4, 5, 6, 1};
    EXPECT_EQ(runOp(opBackground, {10, 20, 30}), 0);
    expectColor(gRenderState.background, ColorF{10, 20, 30, 0});
    expectColor(top().base, ColorF{10, 20, 30, 0});
    expectColor(top().accum, ColorF{1, 2, 3, 0.5f});
    expectColor(pending(), ColorF{4, 5, 6, 1});
}

TEST_F(LayerOpsTest, BackgroundInsideABlockStopsWithoutEffect) {
    runOp(opBlockOpen);
    EXPECT_EQ(runOp(opBackground, {10, 20, 30}), -1);
    expectColor(gRenderState.background, ColorF{});
    expectColor(top().base, ColorF{});
    expectColor(gRenderState.levels[1].base, ColorF{});
}

TEST_F(LayerOpsTest, DensityScalesColourByKAndWeightByItsMagnitude) {
    struct Case {
        float k;
        ColorF expected;
    };
    for (const Case& c : {Case{-1, {-100, 50, 0, 0.5f}}, Case{0, {0, 0, 0, 0}},
                          Case{0.5f, {50, -25, 0, 0.25f}}, Case{-2, {-200, 100, 0, 1}}}) {
        SCOPED_TRACE(c.k);
        pending() = ColorF{100, -50, 0, 0.5f};
        EXPECT_EQ(runOp(opLayerDensity, {c.k}), 0);
        expectColor(pending(), c.expected);
    }
}

struct MaskCase {
    const char* label;
    OpFn routine;
    ColorF accumBefore;
    ColorF pendingBefore;
    ColorF accumAfter;
    ColorF pendingAfter;
};

void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.label; }

class LayerMaskTest : public LayerOpsTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(LayerMaskTest, UsesThePendingLayerOnTheLevel) {
    const MaskCase& c = GetParam();
    SCOPED_TRACE(c.label);
    top().base = ColorF{0, 255, 127.5f, 0};
    top().accum = c.accumBefore;
    pending() = c.pendingBefore;
    EXPECT_EQ(runOp(c.routine), 0);
    expectColor(top().accum, c.accumAfter);
    expectColor(pending(), c.pendingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMaskTest,
    testing::Values(
        // MM: the pending colour (pending + base) as a fraction filters accum; the coverage is
        // multiplied by the mean of the three fractions.
        MaskCase{"MM white",
                 opMultiplyByLayer,
                 {40, 80, 120, 0.5f},
                 {255, 0, 127.5f, 0.3f},
                 {40, 80, 120, 0.5f},
                 {}},
        MaskCase{"MM black",
                 opMultiplyByLayer,
                 {40, 80, 120, 0.5f},
                 {0, -255, -127.5f, 1},
                 {0, 0, 0, 0},
                 {}},
        MaskCase{"MM mixed",
                 opMultiplyByLayer,
                 {40, 80, 120, 0.5f},
                 {63.75f, -127.5f, 127.5f, 1},
                 {10, 40, 120, 0.5f * (0.25f + 0.5f + 1.0f) / 3},
                 {}},
        MaskCase{
            "PM", opMaskByLayer, {40, 80, -120, 1}, {9, 9, 9, 0.25f}, {10, 20, -30, 0.25f}, {}},
        MaskCase{
            "NM", opMaskByInverse, {40, 80, -120, 1}, {9, 9, 9, 0.25f}, {30, 60, -90, 0.75f}, {}},
        MaskCase{"OW keeps the layer",
                 opMaskByInverseKeep,
                 {40, 80, -120, 1},
                 {9, 9, 9, 0.25f},
                 {30, 60, -90, 0.75f},
                 {9, 9, 9, 0.25f}},
        MaskCase{"OW of full weight",
                 opMaskByInverseKeep,
                 {40, 80, -120, 1},
                 {9, 9, 9, 1},
                 {0, 0, -0.0f, 0},
                 {9, 9, 9, 1}}));

// OW then a commit replaces what the level held by the layer.
TEST_F(LayerOpsTest, OverwriteThenCommitPaintsTheLayerOverTheLevel) {
    top().accum = ColorF{40, 80, 120, 1};
    runOp(opLightColor, {200, 0, 0});
    pending().r *= 0.25f;
    pending().a = 0.25f;
    runOp(opMaskByInverseKeep);
    commitPending(gRenderState);
    expectColor(top().accum, ColorF{80, 60, 90, 1});
}

}  // namespace
}  // namespace plovane
