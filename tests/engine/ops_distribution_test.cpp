// Tests of the distribution operations: the weight of a light's shape applied to the pending
// layer and, for OD, to the level.
//
// The designators are chosen so that the weight is known exactly: G2C is 1 at the light, and the
// ramp P1R (P1B) with p0 = 1 is the horizontal (vertical) offset itself between 0 and 1, which
// also shows the offset the operation handed to the evaluator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "distribution/dist_eval.h"
#include "distribution/math_tables.h"
#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "support/engine_fixture.h"

namespace plovane {
namespace {

// Runs one distribution routine as the engine does on its record: the parameters copied into
// t.engine.current, the record itself, with its compiled designator, at t.engine.record.
int runDistribution(EngineState& engine, OpFn routine, const char* designator,
                    std::initializer_list<float> params) {
    OpRecord record{};
    record.routine = routine;
    record.paramCount = static_cast<int16_t>(params.size());
    record.nameLength = static_cast<int16_t>(std::strlen(designator));
    std::memcpy(record.name, designator, static_cast<size_t>(record.nameLength));
    std::copy(params.begin(), params.end(), record.params);
    record.dist = CompileDistribution(designator, record.paramCount, params.begin());
    engine.record = &record;
    const int result = runOp(engine, routine, params);
    engine.record = nullptr;
    return result;
}

class DistributionOpsTest : public EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A centre at the origin keeps the offsets exact.
        top().centre = Point2{0, 0};
        at(0, 0);
    }
    void at(float x, float y) { t.engine.render.current().point = Point2{x, y}; }
    // The weight that D applies to a unit layer here.
    float weight(const char* designator, std::initializer_list<float> params) {
        pending() = ColorF{1, 1, 1, 1};
        runDistribution(t.engine, opDistribution, designator, params);
        return pending().a;
    }
};

TEST_F(DistributionOpsTest, LightLayerIsScaledByTheWeight) {
    top().base = ColorF{55, 5, 0, 0};
    t.engine.current.params[0] = 255;
    t.engine.current.params[1] = 255;
    t.engine.current.params[2] = 255;
    opLightColor(t.engine);
    at(0.25f, 0);
    top().accum = ColorF{7, 7, 7, 0.5f};
    EXPECT_EQ(runDistribution(t.engine, opDistribution, "P1R", {1}), 0);
    expectColorNear(pending(), ColorF{50, 62.5f, 63.75f, 0.25f});
    expectColorNear(top().accum, ColorF{7, 7, 7, 0.5f});  // nothing is committed
}

TEST_F(DistributionOpsTest, SuccessiveWeightsMultiply) {
    at(0.5f, 0.4f);
    pending() = ColorF{100, -100, 10, 1};
    runDistribution(t.engine, opDistribution, "P1R", {1});
    runDistribution(t.engine, opDistribution, "P1B", {1});
    expectColorNear(pending(), ColorF{20, -20, 2, 0.2f});
}

struct ApplyCase {
    const char* label;
    OpFn routine;
    const char* designator;
    float p0;
    float p1;
    float x;
    ColorF pending;
    ColorF accum;
};

void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.label; }

class DistributionWeightTest : public DistributionOpsTest,
                               public testing::WithParamInterface<ApplyCase> {};

TEST_P(DistributionWeightTest, WeightsPendingAndForOverAlsoTheLevel) {
    const ApplyCase& c = GetParam();
    SCOPED_TRACE(c.label);
    at(c.x, 0);
    pending() = ColorF{100, -50, 20, 0.5f};
    top().accum = ColorF{40, 80, -120, 1};
    EXPECT_EQ(runDistribution(t.engine, c.routine, c.designator, {c.p0, c.p1}), 0);
    expectColorNear(pending(), c.pending);
    expectColorNear(top().accum, c.accum);
}

// Weights: G2C at the light 1; P1R left of the light 0; P1RP with p0 0.5 and the period 1 at 0.25
// gives 1 + 0.5, a weight above 1 that is applied unclamped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistributionWeightTest,
    testing::Values(
        ApplyCase{
            "D 1", opDistribution, "G2C", 0.1f, 0, 0, {100, -50, 20, 0.5f}, {40, 80, -120, 1}},
        ApplyCase{
            "ID 1", opDistributionInverse, "G2C", 0.1f, 0, 0, {0, 0, 0, 0}, {40, 80, -120, 1}},
        ApplyCase{"ID 0",
                  opDistributionInverse,
                  "P1R",
                  1,
                  0,
                  -0.5f,
                  {100, -50, 20, 0.5f},
                  {40, 80, -120, 1}},
        ApplyCase{
            "OD 1", opDistributionOver, "G2C", 0.1f, 0, 0, {100, -50, 20, 0.5f}, {0, 0, 0, 0}},
        ApplyCase{"OD 0", opDistributionOver, "P1R", 1, 0, -0.5f, {0, 0, 0, 0}, {40, 80, -120, 1}},
        ApplyCase{"D 1.5",
                  opDistribution,
                  "P1RP",
                  0.5f,
                  1,
                  0.25f,
                  {150, -75, 30, 0.75f},
                  {40, 80, -120, 1}},
        ApplyCase{"ID 1.5",
                  opDistributionInverse,
                  "P1RP",
                  0.5f,
                  1,
                  0.25f,
                  {-50, 25, -10, -0.25f},
                  {40, 80, -120, 1}},
        ApplyCase{"OD 1.5",
                  opDistributionOver,
                  "P1RP",
                  0.5f,
                  1,
                  0.25f,
                  {150, -75, 30, 0.75f},
                  {-20, -40, 60, -0.5f}}));

// OD of full weight followed by a commit leaves the level holding only the layer.
TEST_F(DistributionOpsTest, OverOfFullWeightReplacesTheLevel) {
    top().accum = ColorF{40, 80, -120, 1};
    pending() = ColorF{100, -50, 20, 1};
    runDistribution(t.engine, opDistributionOver, "G2C", {0.1f});
    commitPending(t.engine.render);
    expectColorNear(top().accum, ColorF{100, -50, 20, 1});
}

// Entries beyond paramCount are zeroed before the evaluator reads them: a stale p1 of 7 would
// switch P1R to its two-width form and give 0 here.
TEST_F(DistributionOpsTest, ParametersBeyondTheCountAreZeroed) {
    t.engine.current.params[1] = 7;
    t.engine.current.params[2] = 7;
    t.engine.current.params[3] = 7;
    at(0.5f, 0);
    pending() = ColorF{1, 1, 1, 1};
    runDistribution(t.engine, opDistribution, "P1R", {1});
    EXPECT_EQ(pending().a, 0.5f);
    EXPECT_EQ(t.engine.current.params[0], 1.0f);
    EXPECT_EQ(t.engine.current.params[1], 0.0f);
    EXPECT_EQ(t.engine.current.params[2], 0.0f);
    EXPECT_EQ(t.engine.current.params[3], 0.0f);

    t.engine.current.params[3] = 7;
    runDistribution(t.engine, opDistribution, "P1R", {1, 0, 0, 0.5f});
    EXPECT_EQ(t.engine.current.params[3], 0.5f);
}

TEST_F(DistributionOpsTest, OffsetIsMeasuredFromTheLightInTheShearedStretchedFrame) {
    struct Case {
        const char* label;
        Point2 centre;
        Point2 lightOffset;
        float shear;
        float aspect;
        Point2 point;
        float x;  // what P1R sees
        float y;  // what P1B sees
    };
    for (const Case& c : {
             Case{"plain", {0, 0}, {0, 0}, 0, 1, {0.25f, 0.5f}, 0.25f, 0.5f},
             Case{"from centre and light",
                  {0.5f, 0.25f},
                  {0.125f, 0.25f},
                  0,
                  1,
                  {0.875f, 0.75f},
                  0.25f,
                  0.25f},
             // A point 0.1 below the light is measured as if it were also 0.05 to its right.
             Case{"shear", {0, 0}, {0, 0}, 0.5f, 1, {0, 0.1f}, 0.05f, 0.1f},
             Case{"aspect", {0, 0}, {0, 0}, 0, 2, {0.25f, 0.5f}, 0.25f, 0.25f},
             // An aspect of 0 takes the vertical offset as 0.
             Case{"aspect 0", {0, 0}, {0, 0}, 0, 0, {0.25f, 0.5f}, 0.25f, 0},
         }) {
        SCOPED_TRACE(c.label);
        top().centre = c.centre;
        top().lightOffset = c.lightOffset;
        top().shear = c.shear;
        top().aspect = c.aspect;
        at(c.point.x, c.point.y);
        EXPECT_FLOAT_EQ(weight("P1R", {1}), c.x);
        EXPECT_FLOAT_EQ(weight("P1B", {1}), c.y);
    }
}

TEST_F(DistributionOpsTest, LightSitsAtTheCentrePlusItsOffset) {
    top().centre = Point2{0.3f, 0.2f};
    top().lightOffset = Point2{0.1f, -0.05f};
    at(0.3f + 0.1f, 0.2f - 0.05f);
    EXPECT_EQ(weight("G2C", {0.1f}), 1.0f);
}

// Only the stepped disc reads the unit scale: 4 steps at the scale 640, 2 at 320.
TEST_F(DistributionOpsTest, UnitScaleIsTheLevelsScale) {
    at(0.3f, 0);
    EXPECT_EQ(weight("Q1R", {1, 4.0f / 640}), 0.75f);
    top().scale = 320;
    EXPECT_EQ(weight("Q1R", {1, 4.0f / 640}), 1.0f);
}

TEST_F(DistributionOpsTest, WorksOnTheCurrentLevel) {
    top().accum = ColorF{40, 80, -120, 1};
    opBlockOpen(t.engine);
    LevelState& inner = t.engine.render.levels[1];
    inner.centre = Point2{0.5f, 0};
    inner.point = Point2{0.75f, 0};
    inner.accum = ColorF{10, 10, 10, 1};
    pending() = ColorF{1, 1, 1, 1};
    runDistribution(t.engine, opDistributionOver, "P1R", {1});
    expectColorNear(pending(), ColorF{0.25f, 0.25f, 0.25f, 0.25f});
    expectColorNear(inner.accum, ColorF{7.5f, 7.5f, 7.5f, 0.75f});
    expectColorNear(top().accum, ColorF{40, 80, -120, 1});
}

}  // namespace
}  // namespace plovane
