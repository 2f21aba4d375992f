// Tests of the distribution commands: the designator text, its coordinates and its errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/compiler.h"
#include "support/script_fixture.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::ElementsAreArray;

// Compiles distribution commands and checks that a designator, however it is spelled, ends up as
// one compact text in the record's name while the numbers after it become the parameters. Spaces
// and longer words are reduced, so "Gauss 6 Circle" and "G 6 C" both give G6C, and a missing
// letter after the number becomes C. One parameterised test takes each case through compiling,
// echo, name and parameters. A separate test covers the scale inside a block, and the error cases
// cover designators and numbers that are refused.
struct SpecCase {
    const char* script;
    const char* op;
    const char* name;
    std::vector<float> params;
    const char* console;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpecCase. It makes a failing case show its script.
void PrintTo(const SpecCase& c, std::ostream* out) { *out << c.script; }

// Combines the script helpers with TestWithParam, so the test body can use both compileText() and
// GetParam().
class DistributionCommandTest : public ScriptTestOf<testing::TestWithParam<SpecCase>> {};

TEST_P(DistributionCommandTest, StoresTheDesignatorAsTheName) {
    const SpecCase& c = GetParam();
    // Starts at -1 so that a result that was not written cannot pass as the expected 0.
    int result = -1;
    EXPECT_EQ(compileText(c.script, &result), c.console);
    EXPECT_EQ(result, 0);
    const std::vector<std::string> names = opNames();
    ASSERT_FALSE(names.empty());
    const int index = static_cast<int>(names.size()) - 1;
    EXPECT_EQ(names[static_cast<size_t>(index)], c.op);
    const OpRecord& op = compiledOp(index);
    EXPECT_EQ(std::string(op.name, static_cast<size_t>(op.nameLength)), c.name);
    // The range ends at paramCount, which also checks the number of values. The floats are
    // compared exactly, so expected values must be what the conversion yields, such as 0.1f for 64
    // / 640.
    EXPECT_THAT(std::vector<float>(op.params, op.params + op.paramCount),
                ElementsAreArray(c.params));
}

// Coordinates are divided by the width of 640 on both axes: 320, 200, 64 become 0.5, 0.3125 and
// 0.1. Three digits are still accepted, as in G123C; the error cases show that four are not.
INSTANTIATE_TEST_SUITE_P(
    Designators, DistributionCommandTest,
    testing::Values(
        SpecCase{
            "D G6C,50%,50%", "opDistribution", "G6C", {0.5f, 0.5f}, "D G6C,0.5,0.5  \n(1 func.) "},
        SpecCase{"D (Gauss 6 Circle, 320, 200, 64)",
                 "opDistribution",
                 "G6C",
                 {0.5f, 0.3125f, 0.1f},
                 "D G6C,0.5,0.3125,0.1  \n(1 func.) "},
        SpecCase{"D G6,50%", "opDistribution", "G6C", {0.5f}, "D G6C,0.5  \n(1 func.) "},
        SpecCase{"D G6 V,10%", "opDistribution", "G6V", {0.1f}, "D G6V,0.1  \n(1 func.) "},
        SpecCase{"D G6CP,10%", "opDistribution", "G6CP", {0.1f}, "D G6CP,0.1  \n(1 func.) "},
        SpecCase{"Distribution Gauss6CirclePulse 10%",
                 "opDistribution",
                 "G6CP",
                 {0.1f},
                 "D G6CP,0.1  \n(1 func.) "},
        SpecCase{"D G 6 C 10%", "opDistribution", "G6C", {0.1f}, "D G6C,0.1  \n(1 func.) "},
        SpecCase{"D G123C,64", "opDistribution", "G123C", {0.1f}, "D G123C,0.1  \n(1 func.) "},
        SpecCase{"D Q0ZZ 1%", "opDistribution", "Q0ZZ", {0.01f}, "D Q0ZZ,0.01  \n(1 func.) "},
        SpecCase{"ID H2B,1%,2%,3%,4%",
                 "opDistributionInverse",
                 "H2B",
                 {0.01f, 0.02f, 0.03f, 0.04f},
                 "ID H2B,0.01,0.02,0.03,0.04  \n(1 func.) "},
        SpecCase{
            "OD (M99B 10%)", "opDistributionOver", "M99B", {0.1f}, "OD M99B,0.1  \n(1 func.) "}));

TEST(DistributionCommand, CoordinatesUseTheBlockScale) {
    TestRender t;
    compileText(t, "{ M 50% D G6C,160 }");
    // Record 0 opens the block and record 1 is the M, so D is record 2. M 50% halves the unit of
    // 640 pixels to 320, hence 160 gives 0.5.
    const OpRecord& record = t.ops.records()[2];
    EXPECT_EQ(record.params[0], 0.5f);
    EXPECT_EQ(std::string(record.name, 3), "G6C");
}

class DistributionCommandDeathTest : public CompileErrorTest {};

TEST_P(DistributionCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Errors, DistributionCommandDeathTest,
    testing::Values(
        ErrorCase{"D g6C,1", "D \nNo Function Type Assigned. <line 1>\n"},
        ErrorCase{"D", "D \nNo Function Type Assigned. <line 1>\n"},
        ErrorCase{"D G C", "D \nNo Function Number Assigned. <line 1>\n"},
        ErrorCase{"D G1234C", "D \nToo Large Function Number. <line 1>\n"},
        // The P after the space is no flag and no number.
        ErrorCase{"D G6C P,10%", "D \nNo parameter found. <line 1>\n"},
        ErrorCase{"ID G6C\nLC 1,2,3", "ID \nNo parameter found. <line 2>\n"},
        // A fifth value is left to the loop.
        ErrorCase{"OD G6C,1%,2%,3%,4%,5",
                  "OD G6C,0.01,0.02,0.03,0.04 5\nUnexpected Number Description. <line 1>\n"}));

}  // namespace
}  // namespace plovane
