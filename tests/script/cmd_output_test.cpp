// Tests of the output commands: PQ, the quantiser's levels and dither, and the printed settings.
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

// Checks the output commands, most of which compile to no operation and write to the settings of
// the shared render t instead. The tests therefore compile a script and compare the settings and
// the echo, with opNames expected empty where that matters. Quantiser levels and dither are held
// per channel in the order red, green, blue, so a command for one channel must leave its
// neighbours alone. Parameterised cases carry their expected values, and the fatal ones go through
// expectFatal.
class OutputCommandTest : public ScriptTest {};

class OutputOpTest : public OpCompileTest {};

TEST_P(OutputOpTest, CompilesToItsOperation) { expectOneOp(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Ops, OutputOpTest,
                         testing::Values(OpCase{"PQ", "opQuantize", {}, "PQ  \n(1 func.) "}));

struct InertCase {
    const char* script;
    const char* console;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// InertCase. A failing case is then shown by its quoted script and not as raw bytes.
void PrintTo(const InertCase& c, std::ostream* out) { *out << testing::PrintToString(c.script); }

class InertCommandTest : public ScriptTestOf<testing::TestWithParam<InertCase>> {};

TEST_P(InertCommandTest, OnlyEchoesItsValue) {
    // A copy taken before the compile, since compileText works on t.settings itself.
    const ImageSettings before = t.settings;
    EXPECT_EQ(compileText(GetParam().script), GetParam().console);
    EXPECT_TRUE(opNames().empty());
    EXPECT_EQ(t.settings.quantLevels[0], before.quantLevels[0]);
    // 1.8 is the default gamma, which a script without G must end with.
    EXPECT_EQ(t.settings.outputGamma, 1.8f);
}

// PL and PR add 0.1 and cut off the fraction: 3.95 becomes 4.05 and prints 4, -5 becomes -4.9 and
// prints -4. GM needs its number but does not echo it.
INSTANTIATE_TEST_SUITE_P(Inert, InertCommandTest,
                         testing::Values(InertCase{"AO 7", "AO 7  \n(0 func.) "},
                                         InertCase{"PL 3.95", "PL  4  \n(0 func.) "},  // + 0.1
                                         InertCase{"PR -5", "PR  -4  \n(0 func.) "},   // toward 0
                                         InertCase{"PR 1e999", "PR  2147483647  \n(0 func.) "},
                                         InertCase{"GM 3", "GM  \n(0 func.) "}));

TEST_F(OutputCommandTest, ValueOMTakesItsFraction) {
    // A plain 2 is stored as 2.0, not as two percent.
    EXPECT_EQ(compileText("OM 2"), "OM  2  \n(0 func.) ");
    EXPECT_EQ(t.settings.valueOM, 2.0f);
    EXPECT_TRUE(opNames().empty());
}

struct QuantLevelsCase {
    const char* script;
    // Expected values for red, green and blue. A channel the script does not name keeps its start
    // value: 32, 64 and 32 levels with steps 8, 4 and 8.
    float levels[3];
    float steps[3];
};

void PrintTo(const QuantLevelsCase& c, std::ostream* out) { *out << c.script; }

class QuantLevelsTest : public ScriptTestOf<testing::TestWithParam<QuantLevelsCase>> {};

// Levels are n + 0.01; the step is 256 / levels inside (0, 256], else 1.
TEST_P(QuantLevelsTest, SetTheLevelsAndTheSteps) {
    compileText(GetParam().script);
    EXPECT_THAT(t.settings.quantLevels, ElementsAreArray(GetParam().levels));
    EXPECT_THAT(t.settings.quantStep, ElementsAreArray(GetParam().steps));
}

// "QLR 2" gives 2.01 levels and a step of 256 / 2.01 = 127.36. "QL 256" gives 256.01, just above
// the range, so the step falls back to 1, as it does for the negative level of "QLB -5".
INSTANTIATE_TEST_SUITE_P(
    Levels, QuantLevelsTest,
    testing::Values(
        QuantLevelsCase{"QL 32",
                        {32.0099983215332f, 32.0099983215332f, 32.0099983215332f},
                        {7.997501373291016f, 7.997501373291016f, 7.997501373291016f}},
        QuantLevelsCase{
            "QL 256", {256.010009765625f, 256.010009765625f, 256.010009765625f}, {1, 1, 1}},
        QuantLevelsCase{"QLR 300", {300.010009765625f, 64, 32}, {1, 4, 8}},
        QuantLevelsCase{"QLR 2", {2.009999990463257f, 64, 32}, {127.3631820678711f, 4, 8}},
        // 0.01 levels switch the quantiser off, so the step of G is never used there.
        QuantLevelsCase{"QLG 0", {32, 0.009999999776482582f, 32}, {8, 25600, 8}},
        QuantLevelsCase{"QLB -5", {32, 64, -4.989999771118164f}, {8, 4, 1}}));

TEST_F(OutputCommandTest, QuantLevelsEchoTheirCount) {
    // The echo shows the number as written, without the 0.01 added to the stored level.
    EXPECT_EQ(compileText("QLG 8 QLB 16 QLR 4 QL 2"), "QLG 8 QLB 16 QLR 4 QL 2  \n(0 func.) ");
}

TEST_F(OutputCommandTest, DitherOfOneChannelTakesAFraction) {
    // Percent and plain numbers share one scale: 50% is 0.5, and 2 is echoed as 200%.
    EXPECT_EQ(compileText("QDR 50% QDB 2"), "QDR 50% QDB 200%  \n(0 func.) ");
    EXPECT_THAT(t.settings.quantDither, ElementsAre(0.5f, 0.0f, 2.0f));
}

TEST_F(OutputCommandTest, DitherOfAllChannelsTakesAFraction) {
    // QD comes last and overwrites the value QDG gave to green.
    EXPECT_EQ(compileText("QDG 1 QD 10"), "QDG 100% QD 1000%  \n(0 func.) ");
    EXPECT_THAT(t.settings.quantDither, ElementsAre(10.0f, 10.0f, 10.0f));
}

TEST_F(OutputCommandTest, QuantisationKeepsItsStartValueAndActsOnceAcrossARestart) {
    // Set before the compile to show that neither its start nor the restart, which G 2 forces
    // after a colour, clears a channel the script leaves alone.
    t.settings.quantDither[1] = 0.25f;
    compileText("QDR 50% BC 1,2,3 G 2");
    EXPECT_THAT(t.settings.quantDither, ElementsAre(0.5f, 0.25f, 0.0f));
}

class OutputCommandDeathTest : public CompileErrorTest {};

TEST_P(OutputCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

// GM without a number prints two messages, the general one and its own. AO reads a plain number,
// so the percent sign is left over and the command loop rejects it.
INSTANTIATE_TEST_SUITE_P(
    Errors, OutputCommandDeathTest,
    testing::Values(
        ErrorCase{"GM",
                  "GM \nNo parameter found. <line 1>\n\nNo generating mask No. assigned. (GM)\n"},
        ErrorCase{"AO 5%", "AO 5 %\nSyntax: Unexpected Command or String : %  <line 1>\n"},
        ErrorCase{"QLR x", "QLR \nNo parameter found. <line 1>\n"}));

}  // namespace
}  // namespace plovane
