// Tests of the layer operations: blocks opened and closed, density and the masks by layer.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "support/engine_fixture.h"

namespace plovane {
namespace {

// Runs single layer operations on hand-set engine state and compares the level's accum and the
// shared pending layer with worked numbers; a few tests instead run whole operation lists through
// evaluate. Opening a block commits pending to the enclosing level and starts a copy with an empty
// accum, while closing one adds the block's accum to pending and leaves the commit to a later
// step. The density and mask tests put a layer in pending first, because those operations take
// their colour or weight from it.
class LayerOpsTest : public EngineTest {
   protected:
    LayerOpsTest() : EngineTest(1.8f) {}
};

// Starts each block test at pixel (100, 50) with gamma 1.8, so a closeGamma set to another value
// can be told apart from the gamma.
class BlockOpsTest : public EngineTest {
   protected:
    BlockOpsTest() : EngineTest(1.8f) {}
    // GoogleTest calls only the most derived SetUp, so the base one has to be called here, and
    // before the reset.
    void SetUp() override {
        EngineTest::SetUp();
        resetAt(100, 50);
    }
};

TEST_F(BlockOpsTest, BlockOpenCommitsThenCopiesTheEnclosingLevel) {
    LevelState& outer = t.engine.render.levels[0];
    // Nearly every field gets a value of its own, so a field that is skipped or copied from its
    // neighbour fails its check below.
    outer.accum = ColorF{5, 5, 5, 0.5f};
    outer.base = ColorF{1, 2, 3, 0};
    outer.point = Point2{0.1f, 0.2f};
    outer.centre = Point2{0.3f, 0.4f};
    outer.lightOffset = Point2{0.5f, 0.6f};
    outer.scale = 320;
    outer.aspect = 2;
    outer.shear = 0.5f;
    outer.gamma = 2.2f;
    outer.fileGamma = 1.4f;
    outer.fileMix = 0.5f;
    outer.storedAS = 7;
    outer.storedFS = 8;
    outer.storedFW[0] = 9;
    outer.storedFW[1] = 10;
    outer.storedIM = 11;
    // This makes closeGamma differ from gamma (1.0 against 2.2); with equal values the test could
    // not tell which of them the block inherits.
    runOp(opCloseGamma, {1.0f});
    t.engine.render.pending = ColorF{1, 1, 1, 0.25f};
    t.engine.render.levels[1].accum = ColorF{99, 99, 99, 99};  // left over from an earlier block

    EXPECT_EQ(runOp(opBlockOpen), 0);

    EXPECT_EQ(t.engine.render.level, 1);
    // The commit adds pending to accum, 5 + 1 and 0.5 + 0.25, and happens at the outer level
    // before the level number goes up.
    expectColor(outer.accum, ColorF{6, 6, 6, 0.75f});
    expectColor(t.engine.render.pending, ColorF{});
    const LevelState& inner = t.engine.render.levels[1];
    expectColor(inner.accum, ColorF{});
    expectColor(inner.base, outer.base);
    EXPECT_EQ(inner.point.x, 0.1f);
    EXPECT_EQ(inner.point.y, 0.2f);
    EXPECT_EQ(inner.centre.x, 0.3f);
    EXPECT_EQ(inner.centre.y, 0.4f);
    EXPECT_EQ(inner.lightOffset.x, 0.5f);
    EXPECT_EQ(inner.lightOffset.y, 0.6f);
    EXPECT_EQ(inner.scale, 320.0f);
    EXPECT_EQ(inner.aspect, 2.0f);
    EXPECT_EQ(inner.shear, 0.5f);
    EXPECT_EQ(inner.gamma, 2.2f);
    // The block's result is measured in the enclosing gamma, not in the enclosing closeGamma.
    EXPECT_EQ(inner.closeGamma, 2.2f);
    EXPECT_EQ(outer.closeGamma, 1.0f);
    EXPECT_EQ(inner.fileGamma, 1.4f);
    EXPECT_EQ(inner.fileMix, 0.5f);
    EXPECT_EQ(inner.storedAS, 7.0f);
    EXPECT_EQ(inner.storedFS, 8.0f);
    EXPECT_EQ(inner.storedFW[0], 9.0f);
    EXPECT_EQ(inner.storedFW[1], 10.0f);
    EXPECT_EQ(inner.storedIM, 11);
}

// The block takes its closeGamma from the enclosing gamma of 1.8, so the 1.0 set outside applies
// to the top level alone.
TEST_F(BlockOpsTest, CloseGammaOfTheTopLevelDoesNotReachABlock) {
    runOp(opCloseGamma, {1.0f});
    runOp(opBlockOpen);
    EXPECT_EQ(t.engine.render.levels[1].closeGamma, 1.8f);
}

// Levels run from 0 to 15. A close at 0 and an open at 15 return -1 before any commit, so both the
// level and pending keep their values.
TEST_F(BlockOpsTest, BlockOperationsRefuseTheirLimitsWithoutTouchingTheState) {
    t.engine.render.pending = ColorF{1, 2, 3, 1};
    EXPECT_EQ(runOp(opBlockClose), -1);
    EXPECT_EQ(t.engine.render.level, 0);
    expectColor(t.engine.render.pending, ColorF{1, 2, 3, 1});

    // Setting the level directly saves fourteen opens; the next open is the last one accepted.
    t.engine.render.level = 14;
    EXPECT_EQ(runOp(opBlockOpen), 0);
    EXPECT_EQ(t.engine.render.level, 15);
    // The accepted open has emptied pending, so it is filled again: a refused open that still
    // committed would show up in the accum of level 15.
    t.engine.render.pending = ColorF{1, 2, 3, 1};
    EXPECT_EQ(runOp(opBlockOpen), -1);
    EXPECT_EQ(t.engine.render.level, 15);
    expectColor(t.engine.render.pending, ColorF{1, 2, 3, 1});
    expectColor(t.engine.render.levels[15].accum, ColorF{});
}

// Fifteen nested blocks run to the end; a sixteenth "{" stops the run, so the colour added
// inside never arrives.
TEST_F(BlockOpsTest, FifteenNestedBlocksRunAndASixteenthStopsTheRun) {
    t.settings.outputGamma = 1.0f;
    for (int opens : {15, 16}) {
        SCOPED_TRACE(opens);
        // Each pass builds its list from the start; without the rewind the second list would
        // follow the first.
        t.ops.rewind();
        for (int i = 0; i < opens; ++i) append(opBlockOpen);
        append(opAddColor, {100, 0, 0});
        for (int i = 0; i < opens; ++i) append(opBlockClose);
        append(nullptr);
        ColorF color{};
        PixelEngine::evaluate(t.engine, 0, 0, color);
        EXPECT_EQ(color.r, opens == 15 ? 100.0f : 0.0f);
    }
}

// The block's uncommitted light layer passes through its close unchanged, since its accum is 0,
// and becomes the enclosing level's pending layer.
TEST_F(BlockOpsTest, BlockHoldingOnlyALightHandsTheLayerOn) {
    runOp(opBlockOpen);
    runOp(opLightColor, {255, 0, 0});
    EXPECT_EQ(runOp(opBlockClose), 0);
    expectColor(t.engine.render.pending, ColorF{255, 0, 0, 1});
    // The layer is still only pending after the close; the top level's accum changes at the next
    // commit.
    expectColor(t.engine.render.levels[0].accum, ColorF{});

    t.settings.outputGamma = 1.0f;  // e = 1: the output is the linear colour
    append(opBackground, {0, 0, 64});
    append(opBlockOpen);
    append(opLightColor, {255, 0, 0});  // measured from the base that BC set
    append(opBlockClose);
    append(nullptr);
    ColorF color{};
    PixelEngine::evaluate(t.engine, 0, 0, color);
    // The light is stored as its difference from the base, (255, 0, -64), so adding it to the
    // background's blue of 64 gives 0.
    EXPECT_EQ(color.r, 255.0f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_EQ(color.b, 0.0f);
}

// accum belongs to the level being closed. The two pending colours are the shared layer before and
// after the close, with the coverage as fourth value.
struct CloseCase {
    const char* label;
    float gamma;
    float closeGamma;
    ColorF accum;
    ColorF pendingBefore;
    ColorF pendingAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.label; }

// The parameterised test class is passed in as the fixture's base, so GetParam and the engine
// helpers come from one inheritance chain.
class BlockCloseTest : public EngineTestOf<testing::TestWithParam<CloseCase>> {};

TEST_P(BlockCloseTest, AddsTheBlockToPending) {
    const CloseCase& c = GetParam();
    SCOPED_TRACE(c.label);
    // Closing from level 2 makes the receiving level a block itself, and no open is needed because
    // the closing level's fields are set by hand.
    t.engine.render.level = 2;
    LevelState& closing = t.engine.render.levels[2];
    closing.gamma = c.gamma;
    closing.closeGamma = c.closeGamma;
    closing.accum = c.accum;
    t.engine.render.pending = c.pendingBefore;
    EXPECT_EQ(runOp(opBlockClose), 0);
    EXPECT_EQ(t.engine.render.level, 1);
    expectColor(t.engine.render.pending, c.pendingAfter);
    expectColor(t.engine.render.levels[1].accum, ColorF{});  // nothing is committed
}

// Unequal gammas raise each channel's fraction of 255 to closeGamma / gamma: 63.75 is 0.25, its
// power 0.5 gives 127.5, and the pending 1 makes 128.5. Coverage is summed before its sign is
// dropped: -0.75 + 0.25 gives 0.5, where folding first would give 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockCloseTest,
    testing::Values(
        CloseCase{"equal gammas add as they are",
                  1.8f,
                  1.8f,
                  {10, -20, 30, 0.5f},
                  {1, 2, 3, 0.25f},
                  {11, -18, 33, 0.75f}},
        // Equal gammas skip the power: through it, 127.7 would come back as 127.699989.
        CloseCase{
            "equal gammas are not converted", 2.0f, 2.0f, {127.7f, 0, 0, 0}, {}, {127.7f, 0, 0, 0}},
        CloseCase{"coverage above 1 is cut", 1.8f, 1.8f, {0, 0, 0, 1.5f}, {}, {0, 0, 0, 1}},
        CloseCase{"negative coverage folds", 1.8f, 1.8f, {0, 0, 0, -0.4f}, {}, {0, 0, 0, 0.4f}},
        CloseCase{"folded after the sum",
                  1.8f,
                  1.8f,
                  {0, 0, 0, -0.75f},
                  {0, 0, 0, 0.25f},
                  {0, 0, 0, 0.5f}},
        // 255 x 0.25^0.5; the sign of a negative channel is kept; the weight is not converted.
        CloseCase{"AG 1 in a gamma-2 block",
                  2.0f,
                  1.0f,
                  {63.75f, -63.75f, 0, 0.25f},
                  {1, 0, 0, 0},
                  {128.5f, -127.5f, 0, 0.25f}},
        // The power is added to pending in double and rounded once: rounding the power to float
        // first, or dividing by 255 in double, gives 7.44142866.
        CloseCase{"rounded once after the sum",
                  2.0f,
                  1.0f,
                  {0.2f, 0, 0, 0},
                  {0.3f, 0, 0, 0},
                  {7.44142818f, 0, 0, 0}}));

// A negative k turns the colour round but not the weight: k = -2 makes (100, -50) into (-200, 100)
// and the weight 0.5 into 1.
TEST_F(LayerOpsTest, DensityScalesColourByKAndWeightByItsMagnitude) {
    struct Case {
        float k;
        ColorF expected;
    };
    for (const Case& c : {Case{-1, {-100, 50, 0, 0.5f}}, Case{0, {0, 0, 0, 0}},
                          Case{0.5f, {50, -25, 0, 0.25f}}, Case{-2, {-200, 100, 0, 1}}}) {
        SCOPED_TRACE(c.k);
        // The operation overwrites pending, so each case has to fill it again.
        pending() = ColorF{100, -50, 0, 0.5f};
        EXPECT_EQ(runOp(opLayerDensity, {c.k}), 0);
        expectColor(pending(), c.expected);
    }
}

// Both the level's accum and pending are compared, since the masks differ in whether they use up
// the layer or keep it.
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
    // The three channels differ so that MM must add the base to pending: in the white case 255 +
    // 0, 0 + 255 and 127.5 + 127.5 all make 255, a fraction of 1.
    top().base = ColorF{0, 255, 127.5f, 0};
    top().accum = c.accumBefore;
    pending() = c.pendingBefore;
    EXPECT_EQ(runOp(c.routine), 0);
    expectColor(top().accum, c.accumAfter);
    expectColor(pending(), c.pendingAfter);
}

// MM ignores the layer's weight: white at 0.3 leaves the coverage at 0.5. PM, NM and OW use only
// that weight, so the pending colour 9 never enters: 40 becomes 10 with the weight 0.25 and 30
// with its inverse 0.75.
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
    // Colour and weight are scaled together, as for a light at a quarter of its strength: (50, 0,
    // 0) with weight 0.25.
    pending().r *= 0.25f;
    pending().a = 0.25f;
    runOp(opMaskByInverseKeep);
    commitPending(t.engine.render);
    // OW leaves (30, 60, 90) with coverage 0.75, and the commit adds the kept layer, so red
    // becomes 80 and the coverage is 1 again.
    expectColor(top().accum, ColorF{80, 60, 90, 1});
}

}  // namespace
}  // namespace plovane
