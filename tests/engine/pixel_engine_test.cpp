// Tests of the pixel engine: the reset, the run of the list, the combine, the clamp and the output
// curve.
#include "engine/pixel_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "base/evaluation_fault.h"
#include "engine/op_table.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "support/engine_fixture.h"
#include "support/test_support.h"

namespace plovane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PixelEngineTest : public EngineTest {
   protected:
    PixelEngineTest() : EngineTest(1.8f) {}

    void expectRgb(const ColorF& c, float r, float g, float b) {
        EXPECT_EQ(c.r, r);
        EXPECT_EQ(c.g, g);
        EXPECT_EQ(c.b, b);
    }
};

struct OutputCase {
    float background;
    float added;
    float expected;  // to two decimals
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << "background " << c.background << " + " << c.added;
}

class OutputCurveTest : public PixelEngineTest, public testing::WithParamInterface<OutputCase> {};

// The output is background + accum (+ pending), clamped, then raised to 1 / 1.8 with the default
// gammas.
TEST_P(OutputCurveTest, EncodesTheLevelZeroColour) {
    const OutputCase& c = GetParam();
    append(opBackground, {c.background, c.background, c.background});
    append(opAddColor, {c.added, c.added, c.added});
    const ColorF out = evaluateList();
    EXPECT_NEAR(out.r, c.expected, 0.005);
    EXPECT_EQ(out.g, out.r);
    EXPECT_EQ(out.b, out.r);
}

INSTANTIATE_TEST_SUITE_P(Values, OutputCurveTest,
                         testing::Values(OutputCase{0, 127.5f, 173.50f}, OutputCase{0, 64, 118.31f},
                                         OutputCase{0, 1, 11.74f}, OutputCase{0, 0, 0},
                                         OutputCase{0, 255, 255}, OutputCase{150, 150, 255},
                                         OutputCase{-50, 30, 0}));

TEST_F(PixelEngineTest, OutputCurveIsComputedInDoubleFromTheFirstOperand) {
    // A float division by 255 before the power gives 7.98609495, 7.05497599 and 14.7028608.
    struct Case {
        float linear;
        float encoded;
    };
    for (const Case& c :
         {Case{0.5f, 7.98609447f}, Case{0.4f, 7.05497646f}, Case{1.5f, 14.7028599f}}) {
        SCOPED_TRACE(c.linear);
        t.ops.rewind();
        append(opAddColor, {c.linear, c.linear, c.linear});
        expectRgb(evaluateList(), c.encoded, c.encoded, c.encoded);
    }
}

TEST_F(PixelEngineTest, ExponentIsCloseGammaOverGammaOverOutputGamma) {
    t.settings.outputGamma = 0.5f;
    append(opGamma, {2.0f});
    append(opCloseGamma, {1.0f});
    append(opAddColor, {63.75f, 127.5f, 255});
    // e = 1 / 2 / 0.5 = 1: the linear values come out as they are.
    expectRgb(evaluateList(), 63.75f, 127.5f, 255);
}

TEST_F(PixelEngineTest, BackgroundOutlivesThePixelThatSetItAndTheBaseDoesNot) {
    expectRgb(evaluateList(), 0, 0, 0);  // no BC has ever run

    t.ops.rewind();
    append(opBackground, {64, 64, 64});
    const ColorF first = evaluateList();
    EXPECT_NEAR(first.r, 118.31f, 0.005);

    t.ops.rewind();
    const ColorF second = evaluateList();
    expectRgb(second, first.r, first.g, first.b);
    EXPECT_EQ(t.engine.render.levels[0].base.r, 0.0f);
}

TEST_F(PixelEngineTest, InputAlphaComesBackUnchangedAndIsSeenByTheList) {
    append(opAddColor, {10, 20, 30});
    const ColorF out = evaluateList(ColorF{1, 2, 3, 77});
    EXPECT_EQ(out.a, 77.0f);
    EXPECT_EQ(t.engine.render.inputColor.a, 77.0f);
    EXPECT_EQ(t.engine.render.inputColor.r, 1.0f);
}

TEST_F(PixelEngineTest, PendingColourIsAddedButItsWeightIsNot) {
    t.settings.outputGamma = 1.0f;  // e = 1: the output is the linear colour
    append(opLightColor, {100, 50, 25});
    expectRgb(evaluateList(), 100, 50, 25);
    const LevelState& top = t.engine.render.levels[0];
    EXPECT_EQ(top.accum.a, 0.0f);
    expectRgb(t.engine.render.pending, 0, 0, 0);
    EXPECT_EQ(t.engine.render.pending.a, 1.0f);  // left as it is, and cleared by the next reset
    PixelEngine::reset(t.engine);
    EXPECT_EQ(t.engine.render.pending.a, 0.0f);
}

TEST_F(PixelEngineTest, ClampCutsHighThenLowAndTurnsNaNIntoZero) {
    t.settings.outputGamma = 1.0f;
    append(opAddColor, {300, -20, kNaN});
    expectRgb(evaluateList(), 255, 0, 0);
    expectRgb(t.engine.render.levels[0].accum, 255, 0, 0);

    t.ops.rewind();
    append(opAddColor, {kInf, -kInf, 128});
    expectRgb(evaluateList(), 255, 0, 128);
}

TEST_F(PixelEngineTest, CloseGammaOfZeroOrLessGivesWhite) {
    for (float closeGamma : {0.0f, -0.0f, -1.0f, -kInf}) {
        SCOPED_TRACE(closeGamma);
        t.ops.rewind();
        append(opAddColor, {0, 64, 255});
        append(opCloseGamma, {closeGamma});
        expectRgb(evaluateList(), 255, 255, 255);
    }
}

TEST_F(PixelEngineTest, NaNOutOfTheOutputPowerIsZero) {
    // A NaN exponent gives a NaN power except for a base of 1.
    append(opAddColor, {0, 64, 255});
    append(opCloseGamma, {kNaN});
    expectRgb(evaluateList(), 0, 0, 255);
}

// BC inside a block ends the run: the open block's accum is dropped, the level-0 accum and the
// R, G, B of pending still count, and neither BC nor anything after it takes effect.
TEST_F(PixelEngineTest, BackgroundInsideABlockStopsTheRun) {
    t.settings.outputGamma = 1.0f;
    append(opLightColor, {100, 0, 0});
    append(opBlockOpen);
    append(opAddColor, {0, 0, 50});
    append(opLightColor, {0, 200, 0});
    append(opBackground, {50, 50, 50});
    append(opAddColor, {0, 0, 100});
    expectRgb(evaluateList(), 100, 200, 0);
    expectRgb(t.engine.render.background, 0, 0, 0);
    EXPECT_EQ(t.engine.render.level, 1);
}

TEST_F(PixelEngineTest, FetchLimitEndsARunThatLostItsTerminator) {
    t.settings.outputGamma = 1.0f;
    const float add[3] = {0.0625f, 0, 0};
    for (int i = 0; i < kOpListCapacity; ++i) ASSERT_EQ(t.ops.append(opAddColor, "", 3, add), 0);
    ColorF color{};
    PixelEngine::evaluate(t.engine, 0, 0, color);
    EXPECT_EQ(color.r, 2047 * 0.0625f);
}

TEST_F(PixelEngineTest, RunStopsAtTheTerminatorBeforeTheRecordsBeyondIt) {
    t.settings.outputGamma = 1.0f;
    append(opAddColor, {3, 0, 0});
    t.ops.append(nullptr, "", 0, nullptr);
    append(opAddColor, {5, 0, 0});  // left from an earlier compile, beyond the terminator
    ColorF color{};
    PixelEngine::evaluate(t.engine, 0, 0, color);
    EXPECT_EQ(color.r, 3.0f);
}

// The trial run: the reset, then the first record alone, with its parameters taken; a BC there
// leaves the background that the first pixel starts with.
TEST_F(PixelEngineTest, FirstRecordRunsAloneAfterTheReset) {
    append(opBackground, {10, 20, 30});
    append(opAddColor, {5, 5, 5});
    t.engine.render.levels[0].accum = ColorF{1, 1, 1, 1};
    PixelEngine::runFirstRecord(t.engine);
    expectRgb(t.engine.render.background, 10, 20, 30);
    expectRgb(t.engine.render.levels[0].accum, 0, 0, 0);  // reset, and the second record not run
    EXPECT_THAT(t.engine.current.params, testing::ElementsAre(10.0f, 20.0f, 30.0f, 0.0f));

    // A list that is only its terminator changes nothing beyond the reset.
    t.ops.rewind();
    t.ops.append(nullptr, "", 0, nullptr);
    t.engine.render.background = ColorF{};
    PixelEngine::runFirstRecord(t.engine);
    expectRgb(t.engine.render.background, 0, 0, 0);
    EXPECT_EQ(t.engine.render.level, 0);
}

// A routine as a test writes it: it notes the parameters it finds, beyond its record's count too.
std::vector<std::array<float, 4>> gSeenParams;
int noteParams(EngineState& engine) {
    const float* p = engine.current.params;
    gSeenParams.push_back({p[0], p[1], p[2], p[3]});
    return 0;
}

// Entries beyond a record's count keep what the records before it left, also from the pixel
// before; a distribution clears those it was not given.
TEST_F(PixelEngineTest, ParametersBeyondARecordsCountKeepWhatEarlierRecordsLeft) {
    gSeenParams.clear();
    append(noteParams);
    append(opKeyLayer, {1, 2, 3, 4});
    append(noteParams);
    append(opStoreFW, {5, 6});
    append(noteParams);
    append(opDistribution, {0.5f}, "G2C");
    append(noteParams);
    append(opLightPosition, {7, 8});
    t.ops.append(nullptr, "", 0, nullptr);
    ColorF color{};
    PixelEngine::evaluate(t.engine, 0, 0, color);
    PixelEngine::evaluate(t.engine, 1, 0, color);
    using P = std::array<float, 4>;
    EXPECT_THAT(gSeenParams, testing::ElementsAre(P{0, 0, 0, 0}, P{1, 2, 3, 4}, P{5, 6, 3, 4},
                                                  P{0.5f, 0, 0, 0}, P{7, 8, 0, 0}, P{1, 2, 3, 4},
                                                  P{5, 6, 3, 4}, P{0.5f, 0, 0, 0}));
}

// An unknown function letter in a compiled record either ends the program at once, or, on a
// thread that records faults, is kept with the record's designator while its weight is 0 and the
// run goes on.
TEST_F(PixelEngineTest, UnknownFunctionEndsTheProgramOrIsRecorded) {
    gSeenParams.clear();
    t.settings.outputGamma = 1.0f;
    append(opLightColor, {255, 255, 255});
    append(opDistribution, {0.1f}, "Z12VP");
    append(noteParams);
    append(opAddColor, {0, 0, 9});
    t.ops.append(nullptr, "", 0, nullptr);
    ColorF color{};
    EXPECT_EXIT(
        (isolateConsole(), asProgram([&] { PixelEngine::evaluate(t.engine, 0, 0, color); })),
        testing::ExitedWithCode(1), testing::Eq("No corresponding function <Z12VP>\n"));

    ConsoleCapture console(t.console);
    t.engine.fault.recordOnly = true;
    PixelEngine::evaluate(t.engine, 0, 0, color);
    EXPECT_TRUE(t.engine.fault.raised);
    EXPECT_STREQ(t.engine.fault.designator, "Z12VP");
    EXPECT_EQ(gSeenParams.size(), 1u);  // the records after it ran
    expectRgb(color, 0, 0, 9);
    EXPECT_EQ(console.text(), "");
}

struct FrameCase {
    float width, height;
    float x, y;
    Point2 point;
    Point2 centre;
};

TEST_F(PixelEngineTest, ResetPlacesThePixelInPictureWidths) {
    for (const FrameCase& c :
         {FrameCase{640, 400, 0, 0, {0, 0}, {319.5f / 640, 199.5f / 640}},
          FrameCase{640, 400, 639, 399, {639.0f / 640, 399.0f / 640}, {319.5f / 640, 199.5f / 640}},
          FrameCase{3, 5, 1, 4, {1.0f / 3, 4.0f / 3}, {1.0f / 3, 2.0f / 3}}}) {
        SCOPED_TRACE(c.width);
        t.settings.width = c.width;
        t.settings.height = c.height;
        t.engine.render.pixelX = c.x;
        t.engine.render.pixelY = c.y;
        PixelEngine::reset(t.engine);
        const LevelState& top = t.engine.render.levels[0];
        EXPECT_EQ(top.point.x, c.point.x);
        EXPECT_EQ(top.point.y, c.point.y);
        EXPECT_EQ(top.centre.x, c.centre.x);
        EXPECT_EQ(top.centre.y, c.centre.y);
        EXPECT_EQ(top.scale, c.width);
    }
}

TEST_F(PixelEngineTest, ResetRestoresLevelZeroOnly) {
    LevelState dirty{};
    dirty.accum = ColorF{1, 2, 3, 4};
    dirty.base = ColorF{5, 6, 7, 0};
    dirty.point = Point2{9, 9};
    dirty.centre = Point2{9, 9};
    dirty.lightOffset = Point2{9, 9};
    dirty.scale = 9;
    dirty.aspect = 9;
    dirty.shear = 9;
    dirty.gamma = 9;
    dirty.closeGamma = 9;
    dirty.fileGamma = 9;
    dirty.fileMix = 9;
    t.engine.render.levels[0] = dirty;
    t.engine.render.levels[1] = dirty;
    t.engine.render.level = 1;
    t.engine.render.pending = ColorF{1, 1, 1, 1};
    t.engine.render.background = ColorF{8, 8, 8, 0};
    t.engine.render.inputColor = ColorF{7, 7, 7, 7};
    t.engine.render.pixelX = 320;
    t.engine.render.pixelY = 40;

    PixelEngine::reset(t.engine);

    EXPECT_EQ(t.engine.render.level, 0);
    const LevelState& top = t.engine.render.levels[0];
    for (const ColorF& c : {top.accum, top.base, t.engine.render.pending}) {
        expectRgb(c, 0, 0, 0);
        EXPECT_EQ(c.a, 0.0f);
    }
    EXPECT_EQ(top.point.x, 0.5f);
    EXPECT_EQ(top.point.y, 0.0625f);
    EXPECT_EQ(top.lightOffset.x, 0.0f);
    EXPECT_EQ(top.lightOffset.y, 0.0f);
    EXPECT_EQ(top.scale, 640.0f);
    EXPECT_EQ(top.aspect, 1.0f);
    EXPECT_EQ(top.shear, 0.0f);
    EXPECT_EQ(top.gamma, 1.8f);
    EXPECT_EQ(top.closeGamma, 1.8f);
    EXPECT_EQ(top.fileGamma, 1.8f);
    EXPECT_EQ(top.fileMix, 1.0f);
    EXPECT_EQ(t.engine.render.levels[1].accum.r, 1.0f);
    EXPECT_EQ(t.engine.render.background.r, 8.0f);
    EXPECT_EQ(t.engine.render.inputColor.a, 7.0f);
    EXPECT_EQ(t.engine.render.pixelX, 320.0f);
}

// Every operation, fed values no script should produce, inside and outside a block: the run must
// stay defined and the output must stay a colour.
TEST_F(PixelEngineTest, HostileParametersStillGiveAColour) {
    const float hostile[] = {kNaN, kInf, -kInf, 3e38f, -3e38f, 0.0f, -0.0f, 1e-45f, -1e-45f};
    for (const OpInfo& op : allOps()) {
        for (float h : hostile) {
            SCOPED_TRACE(testing::Message() << op.name << " " << h);
            const bool distribution = op.routine == opDistribution ||
                                      op.routine == opDistributionInverse ||
                                      op.routine == opDistributionOver;
            const char* name = distribution ? "G2C" : "";
            t.ops.rewind();
            append(opLightColor, {h, 100, 200});
            append(op.routine, {h, h, h, h}, name);
            append(opBlockOpen);
            append(opLightColor, {50, h, 10});
            append(op.routine, {h, h, h, h}, name);
            append(opQuantize);
            append(opBlockClose);
            append(op.routine, {h, h, h, h}, name);
            const ColorF out = evaluateList(ColorF{h, 128, -h, h}, 639, 399);
            for (float channel : {out.r, out.g, out.b}) {
                EXPECT_GE(channel, 0.0f);
                EXPECT_LE(channel, 255.0f);
            }
        }
    }
}

}  // namespace
}  // namespace plovane
