// Tests of the value, gamma and output-setting commands.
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

// Starts each test from reset globals. The tests that run a table of scripts call resetGlobals
// again for each row, because a compile leaves its records in the operation list and its values in
// the settings, and the next row would otherwise be compared with both.
class ValueCommandTest : public testing::Test {
   protected:
    void SetUp() override { resetGlobals(); }
};

TEST_F(ValueCommandTest, OperationsCarryTheirValueAndEchoIt) {
    struct Case {
        const char* script;
        const char* op;
        std::vector<float> params;
        const char* console;
    };
    // A percent sign divides by a hundred in the stored value, but the echo depends on the
    // command: AR 50% stores 0.5 and is shown as 50%, while G 220% stores 2.2 and is shown as 2.2.
    // FW stores two values, so the single value of FW 30% appears twice in both the parameters and
    // the echo.
    const Case cases[] = {
        {"AA", "opAspectFromSize", {}, "AA  \n(1 func.) "},
        {"MM", "opMultiplyByLayer", {}, "MM  \n(1 func.) "},
        {"NM", "opMaskByInverse", {}, "NM  \n(1 func.) "},
        {"RM", "opMaskByInverse", {}, "RM  \n(1 func.) "},
        {"OW", "opMaskByInverseKeep", {}, "OW  \n(1 func.) "},
        {"PM", "opMaskByLayer", {}, "PM  \n(1 func.) "},
        {"PQ", "opQuantize", {}, "PQ  \n(1 func.) "},
        {"AG 1.2", "opCloseGamma", {1.2f}, "AG 1.2  \n(1 func.) "},
        {"AR 50%", "opAspect", {0.5f}, "AR 50%  \n(1 func.) "},
        {"AS (7)", "opStoreAS", {7.0f}, "AS 7  \n(1 func.) "},
        {"CD -2", "opLayerDensity", {-2.0f}, "CD -2  \n(1 func.) "},
        {"FG 1.5", "opFileGamma", {1.5f}, "FG  1.5  \n(1 func.) "},
        {"FS 3", "opStoreFS", {3.0f}, "FS  3  \n(1 func.) "},
        {"FW 30%", "opStoreFW", {0.3f, 0.3f}, "FW 30%,30%  \n(1 func.) "},
        {"FW 10%,20%", "opStoreFW", {0.1f, 0.2f}, "FW 10%,20%  \n(1 func.) "},
        {"IA 25%", "opShear", {0.25f}, "IA 25%  \n(1 func.) "},
        {"IM 4", "opStoreIM", {4.0f}, "IM 4  \n(1 func.) "},
        {"MR 30%", "opFileMix", {0.3f}, "MR 30%  \n(1 func.) "},
        {"G 220%", "opGamma", {2.2f}, "G 2.2  \n(1 func.) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        resetGlobals();
        EXPECT_EQ(compileText(c.script), c.console);
        // An assertion and not an expectation: it leaves the test when the list is not this one
        // operation, so the lines below do not read a record that was never stored.
        ASSERT_THAT(opNames(), ElementsAre(c.op));
        EXPECT_THAT(paramsOf(0), ElementsAreArray(c.params));
        EXPECT_EQ(compiledOp(0).nameLength, 0);
    }
}

// These commands check and echo their number but store no record, which is why the console counts
// 0 functions.
TEST_F(ValueCommandTest, InertCommandsOnlyEchoTheirValue) {
    struct Case {
        const char* script;
        const char* console;
    };
    // PR 1e999 reads as infinity and is held at the largest 32-bit integer. GM needs its number,
    // as the error table below shows, yet leaves it out of the echo.
    const Case cases[] = {
        {"AO 7", "AO 7  \n(0 func.) "},
        {"PL 3.95", "PL  4  \n(0 func.) "},  // 3.95 + 0.1 truncated
        {"PR -5", "PR  -4  \n(0 func.) "},   // -4.9 truncated toward zero
        {"PR 1e999", "PR  2147483647  \n(0 func.) "},
        {"GM 3", "GM  \n(0 func.) "},
    };
    const ImageSettings before = gImageSettings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        resetGlobals();
        EXPECT_EQ(compileText(c.script), c.console);
        EXPECT_TRUE(opNames().empty());
        EXPECT_EQ(gImageSettings.quantLevels[0], before.quantLevels[0]);
        // With no G or OG in the script, the output gamma ends as the level-0 gamma, 1.8.
        EXPECT_EQ(gImageSettings.outputGamma, 1.8f);
    }
}

TEST_F(ValueCommandTest, FirstGammaSetsTheOutputGammaAndTheLevelGamma) {
    EXPECT_EQ(compileText("G 2.2"), "G 2.2  \n(1 func.) ");
    EXPECT_EQ(gImageSettings.outputGamma, 2.2f);
    EXPECT_EQ(gCompiler.levelGamma[0], 2.2f);

    struct Case {
        const char* script;
        float outputGamma;
    };
    // OG wins in either order: it replaces the 2.2 that an earlier G left, and a G after it finds
    // the output gamma already set. A closing brace does not undo the setting.
    const Case cases[] = {
        {"", 1.8f},         // the level-0 gamma at the end
        {"G 2 G 3", 2.0f},  // only the first G while unset
        {"OG 1.0 G 2.2", 1.0f},
        {"G 2.2 OG 1.5", 1.5f},
        {"{ G 3 }", 3.0f},  // a G in a block sets it as well
        {"{ OG 1 } G 2", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        resetGlobals();
        compileText(c.script);
        EXPECT_EQ(gImageSettings.outputGamma, c.outputGamma);
    }
}

TEST_F(ValueCommandTest, OutputSettingsTakeTheirFraction) {
    EXPECT_EQ(compileText("OG 1.5 PG 50% OM 2"), "OG  1.5 PG  0.5 OM  2  \n(0 func.) ");
    EXPECT_EQ(gImageSettings.outputGamma, 1.5f);
    EXPECT_EQ(gImageSettings.gammaPG, 0.5f);
    EXPECT_EQ(gImageSettings.valueOM, 2.0f);
    EXPECT_TRUE(opNames().empty());
}

// Channels are stored in the order R, G, B. A channel that the command does not name keeps the
// reset levels 32, 64, 32 and their steps 8, 4, 8, so QLR 300 changes only the first entry, whose
// 300.01 levels lie above 256 and give step 1.
TEST_F(ValueCommandTest, QuantisationLevelsAndSteps) {
    struct Case {
        const char* script;
        float levels[3];
        float steps[3];
    };
    // Levels are n + 0.01; the step is 256 / levels inside (0, 256], else 1.
    const Case cases[] = {
        {"QL 32",
         {32.0099983215332f, 32.0099983215332f, 32.0099983215332f},
         {7.997501373291016f, 7.997501373291016f, 7.997501373291016f}},
        {"QL 256", {256.010009765625f, 256.010009765625f, 256.010009765625f}, {1, 1, 1}},
        {"QLR 300", {300.010009765625f, 64, 32}, {1, 4, 8}},
        {"QLR 2", {2.009999990463257f, 64, 32}, {127.3631820678711f, 4, 8}},
        // 0.01 levels switch the quantiser off, so the step of G is never used there.
        {"QLG 0", {32, 0.009999999776482582f, 32}, {8, 25600, 8}},
        {"QLB -5", {32, 64, -4.989999771118164f}, {8, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        resetGlobals();
        compileText(c.script);
        EXPECT_THAT(gImageSettings.quantLevels, ElementsAreArray(c.levels));
        EXPECT_THAT(gImageSettings.quantStep, ElementsAreArray(c.steps));
    }
    resetGlobals();
    EXPECT_EQ(compileText("QLG 8 QLB 16 QLR 4 QL 2"), "QLG 8 QLB 16 QLR 4 QL 2  \n(0 func.) ");
}

// A plain number is a fraction here, not a percentage: QDB 2 stores 2.0 and is echoed as 200%. QD
// writes the three channels, so it replaces the value QDG stored just before.
TEST_F(ValueCommandTest, DitherTakesAFraction) {
    EXPECT_EQ(compileText("QDR 50% QDB 2"), "QDR 50% QDB 200%  \n(0 func.) ");
    EXPECT_THAT(gImageSettings.quantDither, ElementsAre(0.5f, 0.0f, 2.0f));
    resetGlobals();
    EXPECT_EQ(compileText("QDG 1 QD 10"), "QDG 100% QD 1000%  \n(0 func.) ");
    EXPECT_THAT(gImageSettings.quantDither, ElementsAre(10.0f, 10.0f, 10.0f));
}

TEST_F(ValueCommandTest, QuantisationKeepsItsStartValueAndActsOnceAcrossARestart) {
    // Has to follow the reset in SetUp. The G after BC makes the compiler read the script again,
    // so QDR is met twice; 0.25 must survive both the start of the compile and that second
    // reading.
    gImageSettings.quantDither[1] = 0.25f;
    compileText("QDR 50% BC 1,2,3 G 2");
    EXPECT_THAT(gImageSettings.quantDither, ElementsAre(0.5f, 0.25f, 0.0f));
}

class ValueCommandDeathTest : public CompileErrorTest {};

TEST_P(ValueCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

// The expected text holds the echo up to the failure, then the message. AO takes a plain number,
// so the percent sign after it is read as the next command and rejected. GM adds its own message
// to the general one. In "FW ," the comma is skipped as a separator before the value is found
// missing.
INSTANTIATE_TEST_SUITE_P(
    Errors, ValueCommandDeathTest,
    testing::Values(
        ErrorCase{"G 0", "G\nG under Zero.\n"}, ErrorCase{"RX G -1", "RX  G\nG under Zero.\n"},
        ErrorCase{"OG 0", "OG \nOG under Zero.\n"}, ErrorCase{"PG -1%", "PG \nPG under Zero.\n"},
        ErrorCase{"GM",
                  "GM \nNo parameter found. <line 1>\n\nNo generating mask No. assigned. (GM)\n"},
        ErrorCase{"AO 5%", "AO 5 %\nSyntax: Unexpected Command or String : %  <line 1>\n"},
        ErrorCase{"CD", "CD \nNo parameter found. <line 1>\n"},
        ErrorCase{"FW ,", "FW \nNo parameter found. <line 1>\n"},
        ErrorCase{"QLR x", "QLR \nNo parameter found. <line 1>\n"}));

}  // namespace
}  // namespace plovane
