// Tests of the geometry commands: sizes, positions, frames, scales, fits, rotations, aspect and
// shear.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/image_settings.h"
#include "script/compiler.h"
#include "support/script_fixture.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Compiles geometry commands and checks both the operations they add and the picture size and
// scale they leave for later commands. Pixel positions on both axes are divided by one unit, the
// reference width times the current scale, so many tests follow a command with LP and read the new
// unit from its parameters. Without an input picture the size is 640 x 400. loadInput() stands in
// for a loaded picture and has to come after freshRender() and before compiling.
class GeometryCommandTest : public ScriptTest {
   protected:
    // An input picture of \a width x \a height, as the driver sets it up.
    void loadInput(int width, int height) {
        t.settings.inputImageLoaded = true;
        t.settings.inputWidth = width;
        t.settings.inputHeight = height;
        t.settings.width = static_cast<float>(width);
        t.settings.height = static_cast<float>(height);
        // Positions are measured against this value, not against width, so it has to be set along
        // with the size.
        t.settings.referenceWidth = static_cast<float>(width);
    }
};

TEST_F(GeometryCommandTest, PositionsArePixelsOrPercentOfTheWidth) {
    // Both axes use the width: 200 / 640 is 0.3125, although 200 is half of the height. A
    // percentage is a share of the same unit, so 50% gives 0.5 on either axis.
    EXPECT_EQ(compileText("LP 320,200 LP 50%,50% C 320,200"),
              "LP 0.5,0.3125 LP 0.5,0.5 C 0.5,0.3125  \n(3 func.) ");
    EXPECT_THAT(opNames(), ElementsAre("opLightPosition", "opLightPosition", "opCentre"));
    EXPECT_THAT(paramsOf(0), ElementsAre(0.5f, 0.3125f));
    EXPECT_THAT(paramsOf(1), ElementsAre(0.5f, 0.5f));
    EXPECT_THAT(paramsOf(2), ElementsAre(0.5f, 0.3125f));
}

// An input picture of 800 pixels: 400 is half the unit.
TEST_F(GeometryCommandTest, PositionsOfAnInputPictureAreItsPixels) {
    loadInput(800, 600);
    compileText("LP 400,300");
    EXPECT_THAT(paramsOf(0), ElementsAre(0.5f, 0.375f));
}

// One frame command, optionally after a size command. The test compares the last operation, so the
// frame command must end the script.
struct FrameCase {
    const char* script;
    const char* op;
    std::vector<float> params;
    const char* console;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.script; }

class FrameCommandTest : public ScriptTestOf<testing::TestWithParam<FrameCase>> {};

TEST_P(FrameCommandTest, CompletesTheValuesFromThePictureSize) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(compileText(c.script), c.console);
    const std::vector<std::string> ops = opNames();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back(), c.op);
    EXPECT_THAT(paramsOf(static_cast<int>(ops.size()) - 1), ElementsAreArray(c.params));
}

// Without values the frame is the whole picture around its centre: half of 640 x 400 over 640
// gives 0.5 and 0.3125. One value is the side of a centred square, so 320 becomes 0.5 and the
// edges lie at -0.25 and 0.25. Two values are width and height: 64,32 gives edges at 0.05 and
// 0.025. From three values on they are stored as written, and CF fills a missing fourth with 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameCommandTest,
    testing::Values(
        FrameCase{"CF", "opFrame", {-0.5f, -0.3125f, 0.5f, 0.3125f}, "CF  \n(1 func.) "},
        FrameCase{"CF 320", "opFrame", {-0.25f, -0.25f, 0.25f, 0.25f}, "CF ,0.5 \n(1 func.) "},
        FrameCase{
            "CF (64,32)", "opFrame", {-0.05f, -0.025f, 0.05f, 0.025f}, "CF ,0.1,0.05 \n(1 func.) "},
        FrameCase{
            "CF 10%,20%,30%", "opFrame", {0.1f, 0.2f, 0.3f, 0.0f}, "CF ,0.1,0.2,0.3 \n(1 func.) "},
        FrameCase{"CF 10%,20%,30%,40%",
                  "opFrame",
                  {0.1f, 0.2f, 0.3f, 0.4f},
                  "CF ,0.1,0.2,0.3,0.4 \n(1 func.) "},
        FrameCase{"CFX", "opFrameX", {-0.5f, 0.5f}, "CFX  \n(1 func.) "},
        FrameCase{"CFX 10%", "opFrameX", {-0.05f, 0.05f}, "CFX ,0.1 \n(1 func.) "},
        FrameCase{
            "CFX 10%,20%,30%", "opFrameX", {0.1f, 0.2f, 0.3f}, "CFX ,0.1,0.2,0.3 \n(1 func.) "},
        FrameCase{"CFY", "opFrameY", {-0.3125f, 0.3125f}, "CFY  \n(1 func.) "},
        FrameCase{"CFY 10%", "opFrameY", {-0.05f, 0.05f}, "CFY ,0.1 \n(1 func.) "},
        // The size at the moment of the command counts.
        FrameCase{"SF 800,400 CF",
                  "opFrame",
                  {-0.5f, -0.25f, 0.5f, 0.25f},
                  "SF 800,400 CF  \n(1 func.) "},
        FrameCase{"SF 800,400 CFY", "opFrameY", {-0.25f, 0.25f}, "SF 800,400 CFY  \n(1 func.) "}));

TEST_F(GeometryCommandTest, ScaleByUpdatesTheLevelScale) {
    // M 50% halves the unit to 320 pixels, so 160 becomes 0.5.
    EXPECT_EQ(compileText("M 50% LP 160,0"), "M50 % LP 0.5,0  \n(2 func.) ");
    EXPECT_THAT(paramsOf(0), ElementsAre(0.5f));
}

// At the top level two factors compound; in a block each is relative to the enclosing one.
TEST_F(GeometryCommandTest, ScaleFactorsCompoundAtTheTopLevel) {
    // The scale is 0.5 x 0.5 = 0.25 and the unit 160 pixels, so 160 gives 1. The two M commands
    // are records 0 and 1.
    compileText("M 50% M 50% LP 160,0");
    EXPECT_EQ(compiledOp(2).params[0], 1.0f);
}

TEST_F(GeometryCommandTest, ScaleFactorsInABlockAreRelativeToTheEnclosingOne) {
    compileText("{ M 50% M 50% LP 160,0 }");
    EXPECT_THAT(opNames(), ElementsAre("opBlockOpen", "opScaleBy", "opScaleBy", "opLightPosition",
                                       "opBlockClose"));
    // The second M starts again from the enclosing scale, so the unit is 640 x 0.5 = 320 and 160
    // gives 0.5; compounding would give 1. The opening brace is an operation too, which makes LP
    // record 3.
    EXPECT_EQ(compiledOp(3).params[0], 0.5f);
}

TEST_F(GeometryCommandTest, RotationIsReducedToOneTurn) {
    struct Case {
        const char* script;
        float cosine, sine;
    };
    // Whole turns drop out and the sign stays: 450 becomes 90, while -90 keeps its sine of -1. A
    // hex escape takes in all hex digits that follow it, so do not write a digit or a letter from
    // A to F directly after \xDF.
    const Case cases[] = {{"R 90", 0, 1},      {"R 450", 0, 1},    {"R -90", 0, -1},
                          {"R (90)", 0, 1},    {"R 90\xDF", 0, 1}, {"R (180\xDF)", -1, 0},
                          {"Rotate 360", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        int result = -1;
        compileText(c.script, &result);
        EXPECT_EQ(result, 0);  // the degree mark and the parenthesis are consumed
        ASSERT_THAT(opNames(), ElementsAre("opRotate"));
        // A tolerance is needed because a right angle in radians is rounded, so its computed
        // cosine is not exactly 0.
        EXPECT_NEAR(compiledOp(0).params[0], c.cosine, 1e-6);
        EXPECT_NEAR(compiledOp(0).params[1], c.sine, 1e-6);
    }
}

TEST_F(GeometryCommandTest, RotationEchoesItsDegrees) {
    EXPECT_EQ(compileText("R 90"), "R 90  \n(1 func.) ");
}

// A whole turn leaves no remainder: exactly cos 0 and sin 0.
TEST_F(GeometryCommandTest, WholeTurnsAreExact) {
    compileText("R 720");
    EXPECT_THAT(paramsOf(0), ElementsAre(1.0f, 0.0f));
}

TEST_F(GeometryCommandTest, SizeAppliesWithoutAnInputPictureOnly) {
    // The unit follows the new width: 400 / 800 is 0.5.
    EXPECT_EQ(compileText("S 800,600 LP 400,0"), "S 800,600 LP 0.5,0  \n(1 func.) ");
    EXPECT_EQ(t.settings.width, 800.0f);
    EXPECT_EQ(t.settings.height, 600.0f);
}

TEST_F(GeometryCommandTest, SizeLeavesAnInputPictureItsSize) {
    loadInput(640, 400);
    // The command still reads and echoes its two numbers, but the unit remains 640, so 320 gives
    // 0.5 and not 0.4.
    EXPECT_EQ(compileText("S 800,600 LP 320,0"), "S 800,600 LP 0.5,0  \n(1 func.) ");
    EXPECT_EQ(t.settings.width, 640.0f);
    EXPECT_EQ(t.settings.height, 400.0f);
}

TEST_F(GeometryCommandTest, ForcedSizeAppliesWithAndWithoutAnInputPicture) {
    for (bool input : {false, true}) {
        SCOPED_TRACE(input);
        freshRender();
        // Has to follow freshRender(), which would otherwise discard the picture set up here.
        if (input) loadInput(640, 400);
        compileText("SF 800,600 LP 400,0");
        EXPECT_EQ(t.settings.width, 800.0f);
        EXPECT_EQ(t.settings.height, 600.0f);
        EXPECT_EQ(compiledOp(0).params[0], 0.5f);
    }
}

TEST_F(GeometryCommandTest, SwapNeedsAnInputPicture) {
    // The command is accepted and echoed without a picture, but it exchanges nothing and adds no
    // operation.
    EXPECT_EQ(compileText("SE"), "SE  \n(0 func.) ");
    EXPECT_EQ(t.settings.width, 640.0f);
}

TEST_F(GeometryCommandTest, SwapExchangesTheSidesOfAnInputPicture) {
    loadInput(640, 400);
    // With the sides exchanged the unit is 400, so 200 gives 0.5; against the old width it would
    // be 0.3125.
    compileText("SE LP 200,0");
    EXPECT_EQ(t.settings.width, 400.0f);
    EXPECT_EQ(t.settings.height, 640.0f);
    EXPECT_EQ(compiledOp(0).params[0], 0.5f);  // the unit follows the new width
}

TEST_F(GeometryCommandTest, ResizeScalesTheSizeAndLaterScales) {
    // A single factor serves both sides and is echoed twice. It also scales the later SS: 100 x
    // 0.5 is stored and echoed as 50.
    EXPECT_EQ(compileText("RS 50% SS 100"), "RS 50%,50% SS 50  \n(1 func.) ");
    EXPECT_EQ(t.settings.width, 320.0f);
    EXPECT_EQ(t.settings.height, 200.0f);
    EXPECT_EQ(t.settings.resizeFactor, 0.5f);
    ASSERT_THAT(opNames(), ElementsAre("opSetScale"));
    EXPECT_THAT(paramsOf(0), ElementsAre(50.0f));
}

TEST_F(GeometryCommandTest, ResizeByTwoFactorsScalesTheUnitByTheFirst) {
    // The second factor applies to the height alone, 400 x 0.25 = 100. SS is multiplied by the
    // first: 100 x 0.5 = 50, so the 25 of the last LP gives 0.5, where the second factor would
    // make it 1.
    compileText("RS 50%,25% LP 160,0 SS 100 LP 25,0");
    EXPECT_EQ(t.settings.height, 100.0f);
    EXPECT_EQ(compiledOp(0).params[0], 0.5f);  // the unit is now 320 pixels
    EXPECT_EQ(compiledOp(2).params[0], 0.5f);  // SS set it to 50
}

TEST_F(GeometryCommandTest, FitNeedsAnInputPicture) {
    // The numbers after AMY and AM are consumed without an echo, and even -3 raises no error while
    // there is no picture.
    EXPECT_EQ(compileText("AM AMX AMY 0 AM -3"), "AM AMX AMY AM  \n(0 func.) ");
    EXPECT_TRUE(opNames().empty());
}

TEST_F(GeometryCommandTest, FitTakesTheRatioOfThePictures) {
    struct Case {
        const char* script;
        float ratio;
        const char* console;
    };
    // The picture is 640 x 400 and the input 320 x 100, so AMX gives 640 / 320 = 2 and AMY 400 /
    // 100 = 4. AM takes the smaller of the two.
    const Case cases[] = {
        {"AMX", 2.0f, "AMX 2  \n(1 func.) "},    {"AMY", 4.0f, "AMY 4  \n(1 func.) "},
        {"AM", 2.0f, "AM 2  \n(1 func.) "},      {"AM (0)", 2.0f, "AM 2  \n(1 func.) "},
        {"AM 0.85", 2.0f, "AM 2  \n(1 func.) "},  // 0.85 + 0.1 truncates to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        loadInput(320, 100);
        // Set after loadInput(), which makes the picture as large as the input; with equal sizes
        // each ratio would be 1 and the cases could not be told apart.
        t.settings.width = 640.0f;
        t.settings.height = 400.0f;
        EXPECT_EQ(compileText(c.script), c.console);
        ASSERT_THAT(opNames(), ElementsAre("opScaleBy"));
        EXPECT_THAT(paramsOf(0), ElementsAre(c.ratio));
    }
}

// The resize factor divides the ratio, and the ratio updates the scale.
TEST_F(GeometryCommandTest, FitIsDividedByTheResizeFactor) {
    loadInput(320, 100);
    t.settings.width = 640.0f;
    t.settings.height = 400.0f;
    // The reference width is still the 320 of loadInput(), because only width and height were
    // overwritten. RS halves the width of 640 to 320 before AMX reads it.
    compileText("RS 50% AMX LP 320,0");
    EXPECT_THAT(paramsOf(0), ElementsAre(2.0f));  // 320 / 320 / 0.5
    EXPECT_EQ(compiledOp(1).params[0], 1.0f);     // 320 / (320 x 0.5 x 2)
}

TEST_F(GeometryCommandTest, MirrorsHaveNoParameters) {
    EXPECT_EQ(compileText("RX RY"), "RX  RY  \n(2 func.) ");
    // An echo without numbers does not prove an empty parameter list, so the count is checked on
    // the record itself.
    EXPECT_EQ(compiledOp(0).paramCount, 0);
    EXPECT_EQ(compiledOp(1).paramCount, 0);
}

class GeometryOpTest : public OpCompileTest {};

TEST_P(GeometryOpTest, CompilesToItsOperation) { expectOneOp(GetParam()); }

// AR and IA store a fraction but echo the percentage. The parentheses around the 7 of AS are
// dropped from its echo.
INSTANTIATE_TEST_SUITE_P(
    Ops, GeometryOpTest,
    testing::Values(OpCase{"AA", "opAspectFromSize", {}, "AA  \n(1 func.) "},
                    OpCase{"AR 50%", "opAspect", {0.5f}, "AR 50%  \n(1 func.) "},
                    OpCase{"AS (7)", "opStoreAS", {7.0f}, "AS 7  \n(1 func.) "},
                    OpCase{"IA 25%", "opShear", {0.25f}, "IA 25%  \n(1 func.) "}));

class GeometryCommandDeathTest : public CompileErrorTest {};

TEST_P(GeometryCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

// Frame values are converted and echoed before they are checked, so the expected text holds 1 /
// 640 = 0.0015625 and 5 / 640 = 0.0078125. CF 1,0,2,0 has a width but equal upper and lower edges,
// so it fails on the height. AMY 0.95 counts as image 1 because 0.95 + 0.1 truncates to 1. R 90%
// completes its rotation, and the percent sign is then refused as a command of its own.
INSTANTIATE_TEST_SUITE_P(
    Errors, GeometryCommandDeathTest,
    testing::Values(
        // The frame messages have neither a leading line break nor a line number.
        ErrorCase{"CF (0,0,0,0)", "CF ,0,0,0,0Frame Width X Zero.\n"},
        ErrorCase{"CF 1,0,2,0", "CF ,0.0015625,0,0.003125,0Frame Height Y Zero.\n"},
        ErrorCase{"CFX 0", "CFX ,0Frame Width Zero.\n"},
        ErrorCase{"CFY 5,5", "CFY ,0.0078125,0.0078125Frame Height Zero.\n"},
        ErrorCase{"AM 1", "AM \nCannot Assign on-memory Image 1 (AM1).\n"},
        ErrorCase{"AMY 0.95", "AMY \nCannot Assign on-memory Image 1 (AM1).\n"},
        ErrorCase{"LP 1", "LP \n2nd parameter not found. <line 1>\n"},
        ErrorCase{"C", "C\nNo parameter found. <line 1>\n"},
        ErrorCase{"S 640", "S \n2nd parameter not found. <line 1>\n"},
        ErrorCase{"SS", "SS \nNo parameter found. <line 1>\n"},
        ErrorCase{"RS x", "RS \nNo parameter found. <line 1>\n"},
        ErrorCase{"M", "M\nNo parameter found. <line 1>\n"},
        ErrorCase{"R", "R \nNo parameter found. <line 1>\n"},
        ErrorCase{"R 90%", "R 90 %\nSyntax: Unexpected Command or String : %  <line 1>\n"}));

}  // namespace
}  // namespace plovane
