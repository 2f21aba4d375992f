// Tests of the coordinate transforms: light position, centre, scales, aspect, shear, mirrors,
// rotation and frames.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "support/engine_fixture.h"

namespace plovane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class TransformOpsTest : public EngineTest {
   protected:
    // The current point's offset from the current centre.
    float offsetX() { return current().point.x - current().centre.x; }
    float offsetY() { return current().point.y - current().centre.y; }
    // Puts the point at an offset from the centre.
    void placePoint(float dx, float dy) {
        current().point.x = current().centre.x + dx;
        current().point.y = current().centre.y + dy;
    }
};

// The position is given in the frame in which distributions measure offsets.
TEST_F(TransformOpsTest, LightPositionUndoesShearAndStretch) {
    top().shear = 0.5f;
    top().aspect = 2;
    EXPECT_EQ(runOp(opLightPosition, {0.25f, 0.1f}), 0);
    EXPECT_FLOAT_EQ(top().lightOffset.x, 0.2f);
    EXPECT_FLOAT_EQ(top().lightOffset.y, 0.2f);
}

TEST_F(TransformOpsTest, CentresAddUpAtTheTopButNotInABlock) {
    const Point2 start = top().centre;
    const Point2 point = top().point;
    runOp(opCentre, {0.1f, 0});
    runOp(opCentre, {0.1f, 0});
    EXPECT_FLOAT_EQ(top().centre.x, start.x + 0.2f);
    EXPECT_EQ(top().centre.y, start.y);
    EXPECT_EQ(top().point.x, point.x);  // the sample point stays where it was

    runOp(opBlockOpen);
    LevelState& inner = t.engine.render.levels[1];
    inner.shear = 0.5f;
    inner.aspect = 2;
    runOp(opCentre, {0.1f, 0.05f});
    runOp(opCentre, {0.1f, 0.05f});
    // The block's own shear and aspect convert the position: (0.1 - 0.5 x 0.05, 2 x 0.05).
    EXPECT_FLOAT_EQ(inner.centre.x, top().centre.x + 0.075f);
    EXPECT_FLOAT_EQ(inner.centre.y, top().centre.y + 0.1f);
}

TEST_F(TransformOpsTest, SetScaleMovesThePointAboutTheCentre) {
    placePoint(0.1f, -0.05f);
    runOp(opSetScale, {640});
    EXPECT_FLOAT_EQ(offsetX(), 0.1f);
    EXPECT_FLOAT_EQ(offsetY(), -0.05f);
    EXPECT_EQ(runOp(opSetScale, {320}), 0);
    EXPECT_EQ(top().scale, 320.0f);
    EXPECT_FLOAT_EQ(offsetX(), 0.2f);
    EXPECT_FLOAT_EQ(offsetY(), -0.1f);
}

TEST_F(TransformOpsTest, SetScaleOfZeroChangesNothingAndAScaleOfZeroIsReplaced) {
    placePoint(0.1f, -0.05f);
    const Point2 point = top().point;
    runOp(opSetScale, {0});
    EXPECT_EQ(top().scale, 640.0f);
    EXPECT_EQ(top().point.x, point.x);
    EXPECT_EQ(top().point.y, point.y);

    top().scale = 0;  // as after an underflow
    runOp(opSetScale, {320});
    EXPECT_EQ(top().scale, 320.0f);
    EXPECT_EQ(top().point.x, point.x);
    EXPECT_EQ(top().point.y, point.y);
}

TEST_F(TransformOpsTest, ScaleByMultipliesUpAtEveryLevel) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        resetAt(0, 0);
        if (level == 1) runOp(opBlockOpen);
        placePoint(0.1f, -0.05f);
        runOp(opScaleBy, {0.5f});
        runOp(opScaleBy, {0.5f});
        EXPECT_EQ(current().scale, 160.0f);
        EXPECT_FLOAT_EQ(offsetX(), 0.4f);
        EXPECT_FLOAT_EQ(offsetY(), -0.2f);
        EXPECT_EQ(top().scale, level == 1 ? 640.0f : 160.0f);
    }
}

TEST_F(TransformOpsTest, ScaleByZeroChangesNothing) {
    placePoint(0.1f, -0.05f);
    const Point2 point = top().point;
    runOp(opScaleBy, {0});
    EXPECT_EQ(top().scale, 640.0f);
    EXPECT_EQ(top().point.x, point.x);
    EXPECT_EQ(top().point.y, point.y);
}

TEST_F(TransformOpsTest, AspectShearAndAspectFromSizeSetTheirField) {
    runOp(opAspect, {1.5f});
    EXPECT_EQ(top().aspect, 1.5f);
    runOp(opShear, {-0.25f});
    EXPECT_EQ(top().shear, -0.25f);
    runOp(opAspectFromSize);
    EXPECT_EQ(top().aspect, 0.625f);
    t.settings.width = 300;
    t.settings.height = 100;
    runOp(opAspectFromSize);
    EXPECT_EQ(top().aspect, 100.0f / 300.0f);
}

TEST_F(TransformOpsTest, MirrorsFlipAboutTheCentreAndTwiceRestore) {
    // Offsets in binary fractions, so that the float results are exact.
    placePoint(-0.125f, 0.0625f);
    const Point2 point = top().point;
    runOp(opMirrorX);
    EXPECT_EQ(offsetX(), 0.125f);
    EXPECT_EQ(top().point.y, point.y);
    runOp(opMirrorX);
    EXPECT_EQ(top().point.x, point.x);
    runOp(opMirrorY);
    EXPECT_EQ(offsetY(), -0.0625f);
    EXPECT_EQ(top().point.x, point.x);
    runOp(opMirrorY);
    EXPECT_EQ(top().point.y, point.y);
}

// At 90 degrees the pixel (639, 199), 319.5 / 640 right of the centre and 0.5 / 640 above it,
// samples the point 319.5 / 640 above the centre and 0.5 / 640 left of it.
TEST_F(TransformOpsTest, QuarterTurnAtTheTopLevel) {
    resetAt(639, 199);
    EXPECT_EQ(runOp(opRotate, {0, 1}), 0);
    EXPECT_NEAR(offsetX(), -0.5f / 640, 1e-7);
    EXPECT_NEAR(offsetY(), -319.5f / 640, 1e-7);
}

TEST_F(TransformOpsTest, RotationStartsAgainFromThePixel) {
    resetAt(100, 300);
    const Point2 point = top().point;
    runOp(opMirrorX);
    runOp(opMirrorY);
    runOp(opRotate, {1, 0});
    EXPECT_FLOAT_EQ(top().point.x, point.x);
    EXPECT_FLOAT_EQ(top().point.y, point.y);

    // A scale set in the level before the rotation is applied again.
    resetAt(100, 300);
    runOp(opScaleBy, {0.5f});
    const Point2 scaled = top().point;
    runOp(opMirrorX);
    runOp(opRotate, {1, 0});
    EXPECT_FLOAT_EQ(top().point.x, scaled.x);
    EXPECT_FLOAT_EQ(top().point.y, scaled.y);
}

// In a block the offset comes from the enclosing level's point, measured from this level's centre
// and rescaled by the enclosing scale over this one.
TEST_F(TransformOpsTest, RotationInABlockStartsFromTheEnclosingPoint) {
    resetAt(100, 300);
    runOp(opBlockOpen);
    LevelState& inner = t.engine.render.levels[1];
    runOp(opCentre, {0.1f, 0});
    runOp(opScaleBy, {0.5f});
    runOp(opMirrorX);
    runOp(opRotate, {0, 1});
    const float u = (top().point.x - inner.centre.x) * 2;
    const float v = (top().point.y - inner.centre.y) * 2;
    EXPECT_FLOAT_EQ(offsetX(), v);
    EXPECT_FLOAT_EQ(offsetY(), -u);
}

struct FrameCase {
    const char* label;
    OpFn routine;
    float params[4];
    Point2 offset;
    Point2 expected;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.label; }

class FrameOpTest : public TransformOpsTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(FrameOpTest, WrapsThePointIntoTheFrame) {
    const FrameCase& c = GetParam();
    SCOPED_TRACE(c.label);
    placePoint(c.offset.x, c.offset.y);
    runOp(c.routine, {c.params[0], c.params[1], c.params[2], c.params[3]});
    EXPECT_NEAR(offsetX(), c.expected.x, 1e-6);
    EXPECT_NEAR(offsetY(), c.expected.y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameOpTest,
    testing::Values(
        FrameCase{"0.3 right", opFrame, {-0.25f, -0.25f, 0.25f, 0.25f}, {0.3f, 0}, {-0.2f, 0}},
        FrameCase{"0.25 right", opFrame, {-0.25f, -0.25f, 0.25f, 0.25f}, {0.25f, 0}, {-0.25f, 0}},
        FrameCase{"0.25 left", opFrame, {-0.25f, -0.25f, 0.25f, 0.25f}, {-0.25f, 0}, {-0.25f, 0}},
        FrameCase{
            "both axes", opFrame, {-0.25f, -0.1f, 0.25f, 0.1f}, {-0.6f, 0.25f}, {-0.1f, 0.05f}},
        FrameCase{
            "offset frame", opFrame, {0.1f, 0.1f, 0.3f, 0.3f}, {-0.05f, 0.75f}, {0.15f, 0.15f}},
        // Second value below the first: the symmetric range about the first.
        FrameCase{"CFX swapped", opFrameX, {0.3f, -0.2f, 9, 9}, {0.5f, 0.7f}, {-0.1f, 0.7f}},
        FrameCase{"CFX swapped edge", opFrameX, {0.25f, -0.125f, 9, 9}, {0.25f, 0}, {-0.25f, 0}},
        FrameCase{"CFY", opFrameY, {-0.1f, 0.1f, 9, 9}, {0.7f, 0.15f}, {0.7f, -0.05f}},
        // Zero width after the swap: the point is left alone.
        FrameCase{"zero width", opFrame, {0, 0, -1, -1}, {0.7f, -0.35f}, {0.7f, -0.35f}},
        FrameCase{"CFX zero width", opFrameX, {0.2f, 0.2f, 9, 9}, {0.7f, 0}, {0.7f, 0}}));

TEST_F(TransformOpsTest, FrameFarFromTheCentreStaysDefined) {
    for (float offset : {1e30f, -1e30f, kInf, kNaN, 3e9f}) {
        SCOPED_TRACE(offset);
        placePoint(offset, offset);
        runOp(opFrame, {-0.25f, -0.25f, 0.25f, 0.25f});
    }
    for (float bound : {kInf, kNaN, 1e-40f}) {
        SCOPED_TRACE(bound);
        placePoint(0.3f, 0.3f);
        runOp(opFrame, {-bound, -bound, bound, bound});
    }
}

TEST_F(TransformOpsTest, StoredValuesChangeNothingElse) {
    const LevelState before = top();
    runOp(opStoreAS, {3.5f});
    EXPECT_EQ(top().storedAS, 3.5f);
    EXPECT_EQ(top().point.x, before.point.x);
    EXPECT_EQ(top().scale, before.scale);
}

}  // namespace
}  // namespace plovane
