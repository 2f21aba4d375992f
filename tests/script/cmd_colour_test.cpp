// Tests of the colour commands: echo, gamma conversion, the fourth value, the initial colour.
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

// Compiles short scripts and compares the console echo, the operation records and the picture
// settings with expected values. The three-value commands, and the first three values of the
// four-value ones, are converted with the gamma in force at that point of the script, 1.8 when
// none is written. The fourth value and the initial colour of AC and FC are stored as written.
// Looped tests call freshRender() before each script so that nothing from the previous case is
// counted. Scripts that must fail go through expectFatal() with their full console text.
constexpr float kGrey128 = 73.74724578857422f;  // 255 x (128 / 255)^1.8
// Begins with a line break because it follows a partial echo such as "FC", and fits one-line
// scripts only, since the line number is part of the text.
constexpr const char* kUnsure = "\nCannot assure parameter number (3 or 4). <line 1>\n";

class ColourCommandTest : public ScriptTest {};

TEST_F(ColourCommandTest, ThreeValueCommandsConvertWithTheLevelGamma) {
    struct Case {
        const char* written;
        const char* echo;
        const char* op;
    };
    const Case cases[] = {
        {"BackColor", "BC ", "opBackground"},  {"BL", "BL ", "opBaseColor"},
        {"BU", "BU ", "opAddColor"},           {"CC", "CC ", "opColorFilter"},
        {"Ex", "EX ", "opExtractColor"},       {"LB", "LB ", "opLimitLower"},
        {"LightColor", "LC ", "opLightColor"}, {"LL", "LL ", "opLimitUpper"},
        {"Th", "TH ", "opThreshold"},          {"UC", "UC ", "opUniColor"},
        {"WL", "WL ", "opWhiteLevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        freshRender();
        // Under a positive gamma 255 and 0 map to themselves, so 128 is the value that shows the
        // conversion: it becomes 73.7472.
        const std::string console = compileText(std::string(c.written) + " 255,0,128");
        EXPECT_EQ(console, std::string(c.echo) + "255,0,73.7472  \n(1 func.) ");
        ASSERT_THAT(opNames(), ElementsAre(c.op));
        const OpRecord& op = compiledOp(0);
        EXPECT_EQ(op.paramCount, 3);
        EXPECT_EQ(op.nameLength, 0);
        EXPECT_EQ(op.params[0], 255.0f);
        EXPECT_EQ(op.params[1], 0.0f);
        EXPECT_FLOAT_EQ(op.params[2], kGrey128);
        // Plain equality: a three-value command sets this bit and no other. The initial colour
        // test below masks the bit instead.
        EXPECT_EQ(t.compiler.state.restartState, 0x01);
    }
}

TEST_F(ColourCommandTest, GammaWrittenBeforeTheColourApplies) {
    // Each G is an operation too, so the colours are records 1 and 3. With gamma 2, 128 becomes
    // 255 x (128 / 255)^2 = 64.251; with gamma 1 it stays 128.
    compileText("G 2 BC 128,0,255 G 1 LC 128,0,0");
    EXPECT_FLOAT_EQ(compiledOp(1).params[0], 64.25098419189453f);
    EXPECT_EQ(compiledOp(1).params[2], 255.0f);
    EXPECT_EQ(compiledOp(3).params[0], 128.0f);
}

TEST_F(ColourCommandTest, HexAndPercentGiveTheSameColour) {
    compileText("LC #FF8000 LC 100%,50.2%,0");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The written values differ by 0.01, and the conversion at gamma 1.8 stretches that to
        // about 0.0104, inside the tolerance.
        EXPECT_NEAR(compiledOp(0).params[i], compiledOp(1).params[i], 0.02);  // 50.2% is 128.01
    }
}

TEST_F(ColourCommandTest, FourValueCommandsTakeAnUnconvertedFourthValue) {
    struct Case {
        const char* script;
        const char* op;
        float values[4];
        const char* console;
    };
    // A percentage in fourth place is taken of 255: 50% gives 127.5 and 40% gives 102. In the last
    // case the same 128 is written twice and becomes 73.7472 as the first value but stays 128 as
    // the fourth.
    const Case cases[] = {
        {"G 1 RD 255,128,0,50%",
         "opKeyLevel",
         {255, 128, 0, 127.5f},
         "G 1 RD 255,128,0,127.5  \n(2 func.) "},
        {"G 1 ED (1,2,3) 40 %;",
         "opKeyLayer",
         {1, 2, 3, 102},
         "G 1 ED 1,2,3,102  \n(2 func.) "},  // the separators after the value are consumed
        {"G 1.8 ED 128,0,0 128",
         "opKeyLayer",
         {kGrey128, 0, 0, 128},
         "G 1.8 ED 73.7472,0,0,128  \n(2 func.) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        EXPECT_EQ(compileText(c.script), c.console);
        ASSERT_THAT(opNames(), ElementsAre("opGamma", c.op));
        // Record 0 is the leading G, so the colour command is record 1.
        const OpRecord& op = compiledOp(1);
        EXPECT_EQ(op.paramCount, 4);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(op.params[i], c.values[i]) << i;
    }
}

TEST_F(ColourCommandTest, InitialColourIsTakenAsWritten) {
    struct Case {
        const char* script;
        ColorF color;
        const char* console;
    };
    // FC may carry a number ahead of its colour: "FC 0 (20,40,60)" drops the 0 from the echo. Four
    // bare values bring the warning, after which the last three are the colour. AC under G 2.2
    // keeps 128 as 128, where a converting command would lower it.
    const Case cases[] = {
        {"AC 128,128,128", {128, 128, 128, 255}, "AC 128,128,128  \n(0 func.) "},
        {"G 2.2 AC #804020", {128, 64, 32, 255}, "G 2.2 AC 128,64,32  \n(1 func.) "},
        {"FC 20,40,60", {20, 40, 60, 255}, "FC 20,40,60  \n(0 func.) "},
        {"FC 0 (20,40,60)", {20, 40, 60, 255}, "FC 20,40,60  \n(0 func.) "},
        {"FC #FF8000", {255, 128, 0, 255}, "FC 255,128,0  \n(0 func.) "},
        // -1.9 + 0.1 truncates to -1: nothing changes; -0.9 + 0.1 truncates to 0.
        {"FC -2,1,2,3",
         {0, 0, 0, 0},
         "FC\nCannot assure parameter number (3 or 4). <line 1>\n"
         " 1,2,3  \n(0 func.) "},
        {"FC -1,1,2,3",
         {1, 2, 3, 255},
         "FC\nCannot assure parameter number (3 or 4). <line 1>\n"
         " 1,2,3  \n(0 func.) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        EXPECT_EQ(compileText(c.script), c.console);
        const ColorF& color = t.settings.initialColor;
        EXPECT_EQ(color.r, c.color.r);
        EXPECT_EQ(color.g, c.color.g);
        EXPECT_EQ(color.b, c.color.b);
        // Alpha is 255 once a colour has been taken and stays 0 in the FC -2 case, which tells a
        // black colour from none at all.
        EXPECT_EQ(color.a, c.color.a);
        // The bit is set in the FC -2 case as well, although that one leaves the colour unchanged.
        // Masking lets other bits be set.
        EXPECT_EQ(t.compiler.state.restartState & 0x01, 0x01);
    }
}

TEST_F(ColourCommandTest, InitialColourIsSetOnceAcrossARestart) {
    // The G comes after the colour and must not touch it: 20 stays 20, where a conversion with
    // gamma 2 would give about 1.57.
    compileText("AC 10,20,30 G 2");
    EXPECT_EQ(t.settings.initialColor.g, 20.0f);
    EXPECT_EQ(t.settings.initialColor.a, 255.0f);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so keep that ending when
// renaming.
class ColourCommandDeathTest : public CompileErrorTest {};

TEST_P(ColourCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

// Each expected text starts with what was echoed before the stop, down to the blank: "BC " has
// one, "FC" has none. FC 3 with bare values passes the warning first and then ends on the image
// number, so both messages appear in that order.
INSTANTIATE_TEST_SUITE_P(
    Errors, ColourCommandDeathTest,
    testing::Values(
        ErrorCase{"BC 1,2", "BC \n3rd parameter not found. <line 1>\n"},
        // The line is the look-ahead's: the separators after 2 have been skipped.
        ErrorCase{"LC 1,2\n\nRX", "LC \n3rd parameter not found. <line 3>\n"},
        ErrorCase{"UC #12345", "UC \nHex parameter too short. <line 1>\n"},
        ErrorCase{"ED 1,2,3 X", "ED \n4th parameter not found. <line 1>\n"},
        ErrorCase{"RD 1,2,3", "RD \n4th parameter not found. <line 1>\n"},
        ErrorCase{"FC 2 (#FF8000)", "FC\nParameter confliction. <line 1>\n"},
        ErrorCase{"FC 3,20,40,60",
                  std::string("FC") + kUnsure + "3\nMulti on-memory Image Unsupported. (FC 3)\n"},
        ErrorCase{"FC 1 (20,40,60)", "FC1\nMulti on-memory Image Unsupported. (FC 1)\n"},
        ErrorCase{"AC", "AC \nNo parameter found. <line 1>\n"}));

}  // namespace
}  // namespace plovane
