// Tests of the layer commands: blocks and their nesting, densities and masks by layer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"
#include "support/script_fixture.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::ElementsAre;

// Checks the layer commands, above all how a block opened with a brace inherits from the level
// around it. A block starts with a copy of the enclosing gamma and scale, may change its copy, and
// gives the outer values back when it closes. The tests show this through the parameters of
// operations compiled before, inside and after a block, picked by their index in the list. The
// error cases fix the nesting limit and what happens when braces do not pair up.
class LayerCommandTest : public ScriptTest {};

class LayerOpTest : public OpCompileTest {};

TEST_P(LayerOpTest, CompilesToItsOperation) { expectOneOp(GetParam()); }

// NM and RM are two names for one operation. CD takes a negative density unchanged.
INSTANTIATE_TEST_SUITE_P(
    Ops, LayerOpTest,
    testing::Values(OpCase{"MM", "opMultiplyByLayer", {}, "MM  \n(1 func.) "},
                    OpCase{"NM", "opMaskByInverse", {}, "NM  \n(1 func.) "},
                    OpCase{"RM", "opMaskByInverse", {}, "RM  \n(1 func.) "},
                    OpCase{"OW", "opMaskByInverseKeep", {}, "OW  \n(1 func.) "},
                    OpCase{"PM", "opMaskByLayer", {}, "PM  \n(1 func.) "},
                    OpCase{"CD -2", "opLayerDensity", {-2.0f}, "CD -2  \n(1 func.) "}));

TEST_F(LayerCommandTest, FifteenNestedBlocksAreAccepted) {
    int result = -1;
    compileText(std::string(15, '{') + std::string(15, '}'), &result);
    EXPECT_EQ(result, 0);
    // 15 opening and 15 closing records plus the terminator. opNames leaves the terminator out, so
    // its last entry is the closing brace.
    EXPECT_EQ(t.ops.count(), 31);
    EXPECT_EQ(opNames().front(), "opBlockOpen");
    EXPECT_EQ(opNames().back(), "opBlockClose");
}

TEST_F(LayerCommandTest, BlocksCopyTheEnclosingGamma) {
    // 255 x (128 / 255)^1.8 at the default gamma; 128 at the block's gamma 1.
    compileText("{ G 1 BC 128,128,128 } BC 128,128,128 { BC 128,128,128 }");
    // The positions matter below: 2 is the colour inside the first block, 4 the one between the
    // blocks, 6 the one inside the second.
    ASSERT_THAT(opNames(),
                ElementsAre("opBlockOpen", "opGamma", "opBackground", "opBlockClose",
                            "opBackground", "opBlockOpen", "opBackground", "opBlockClose"));
    EXPECT_EQ(compiledOp(2).params[0], 128.0f);
    EXPECT_FLOAT_EQ(compiledOp(4).params[0], 73.74724578857422f);
    // The second block copies the outer gamma, not the gamma 1 left by the block before it.
    EXPECT_FLOAT_EQ(compiledOp(6).params[0], 73.74724578857422f);
}

TEST_F(LayerCommandTest, BlocksCopyTheEnclosingScale) {
    compileText("{ M 50% LP 160,0 } LP 160,0");
    EXPECT_EQ(compiledOp(2).params[0], 0.5f);   // 160 / (640 x 0.5)
    EXPECT_EQ(compiledOp(4).params[0], 0.25f);  // 160 / 640
}

class LayerCommandDeathTest : public CompileErrorTest {};

TEST_P(LayerCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Errors, LayerCommandDeathTest,
    testing::Values(ErrorCase{std::string(16, '{'),
                              std::string(16, '{') + "\nLevel Nesting Over. <line 1>\n"},
                    ErrorCase{"{ } }", "{ } }\nLevel Under Zero. <line 1>\n"},
                    ErrorCase{"{\n{\n}\n", "{\n{\n}\n\nLevel nest remaining at EOF. <line 4>\n"},
                    ErrorCase{"CD", "CD \nNo parameter found. <line 1>\n"}));

}  // namespace
}  // namespace plovane
