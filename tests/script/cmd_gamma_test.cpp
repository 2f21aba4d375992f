// Tests of the gamma commands: the level gammas, the input picture's gamma and mix, and the
// output gammas.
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

// Checks which gamma commands become operations and which only change settings. G, AG, FG and MR
// compile to one operation each, while OG and PG add none. G also sets the gamma of its level, and
// the first G supplies the output gamma while that is unset. An OG decides the output gamma
// whether it stands before or after the G.
class GammaCommandTest : public ScriptTest {};

class GammaOpTest : public OpCompileTest {};

TEST_P(GammaOpTest, CompilesToItsOperation) { expectOneOp(GetParam()); }

// Percentages are stored as fractions, 220% as 2.2, but echoed per command: G prints 2.2 and MR
// prints 30%. The blanks in the echoes count, including the two after FG.
INSTANTIATE_TEST_SUITE_P(
    Ops, GammaOpTest,
    testing::Values(OpCase{"G 220%", "opGamma", {2.2f}, "G 2.2  \n(1 func.) "},
                    OpCase{"AG 1.2", "opCloseGamma", {1.2f}, "AG 1.2  \n(1 func.) "},
                    OpCase{"FG 1.5", "opFileGamma", {1.5f}, "FG  1.5  \n(1 func.) "},
                    OpCase{"MR 30%", "opFileMix", {0.3f}, "MR 30%  \n(1 func.) "}));

TEST_F(GammaCommandTest, FirstGammaSetsTheOutputGammaAndTheLevelGamma) {
    EXPECT_EQ(compileText("G 2.2"), "G 2.2  \n(1 func.) ");
    EXPECT_EQ(t.settings.outputGamma, 2.2f);
    // Index 0 is the level outside all blocks, where this G is written.
    EXPECT_EQ(t.compiler.state.levelGamma[0], 2.2f);
}

struct OutputGammaCase {
    const char* script;
    float outputGamma;
};

// PrintToString puts quotes around the script, so the empty one is visible in a failure message.
void PrintTo(const OutputGammaCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.script);
}

class OutputGammaTest : public ScriptTestOf<testing::TestWithParam<OutputGammaCase>> {};

TEST_P(OutputGammaTest, ComesFromTheFirstGammaOrOG) {
    compileText(GetParam().script);
    EXPECT_EQ(t.settings.outputGamma, GetParam().outputGamma);
}

// What a block sets here outlasts it: in "{ OG 1 } G 2" the output gamma is still 1 after the
// block closes, so the later G does not replace it.
INSTANTIATE_TEST_SUITE_P(
    Scripts, OutputGammaTest,
    testing::Values(OutputGammaCase{"", 1.8f},         // the level-0 gamma at the end
                    OutputGammaCase{"G 2 G 3", 2.0f},  // only the first G while unset
                    OutputGammaCase{"OG 1.0 G 2.2", 1.0f}, OutputGammaCase{"G 2.2 OG 1.5", 1.5f},
                    OutputGammaCase{"{ G 3 }", 3.0f},  // a G in a block sets it as well
                    OutputGammaCase{"{ OG 1 } G 2", 1.0f}));

TEST_F(GammaCommandTest, OutputGammasTakeTheirFraction) {
    EXPECT_EQ(compileText("OG 1.5 PG 50%"), "OG  1.5 PG  0.5  \n(0 func.) ");
    EXPECT_EQ(t.settings.outputGamma, 1.5f);
    EXPECT_EQ(t.settings.gammaPG, 0.5f);
    // Matches the "(0 func.)" of the echo: both values live in the settings alone.
    EXPECT_TRUE(opNames().empty());
}

class GammaCommandDeathTest : public CompileErrorTest {};

TEST_P(GammaCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

// The limit includes zero: G 0 and OG 0 end just as G -1 does. These messages carry no line
// number, and the echo of earlier commands, such as RX, stays in front.
INSTANTIATE_TEST_SUITE_P(Errors, GammaCommandDeathTest,
                         testing::Values(ErrorCase{"G 0", "G\nG under Zero.\n"},
                                         ErrorCase{"RX G -1", "RX  G\nG under Zero.\n"},
                                         ErrorCase{"OG 0", "OG \nOG under Zero.\n"},
                                         ErrorCase{"PG -1%", "PG \nPG under Zero.\n"}));

}  // namespace
}  // namespace plovane
