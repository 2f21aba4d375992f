// Tests of the image file commands: the input picture, the reference number and the refusals.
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

// Compiles short scripts of image file commands and checks what they leave behind: operation
// records, settings, compiler state and console text, or the message of a fatal end. The
// table-driven tests call freshRender before each script, then compileText, and only then read the
// shared render t. Scripts that yield one operation go through expectOneOp, and scripts that must
// end the program go through expectFatal. Together the cases fix which numbers a command takes,
// how they are rounded and in what order complaints come.
class ImageFileCommandTest : public ScriptTest {};

TEST_F(ImageFileCommandTest, InputOperationsWithoutANumberAskForTheInputPicture) {
    struct Case {
        const char* script;
        const char* op;
        float param;
        bool requested;
    };
    const Case cases[] = {
        {"FB", "opBaseFromInput", -2.0f, true},      {"FI", "opInputLayer", float(-1.2), true},
        {"FL", "opLimitToInput", float(-1.2), true}, {"FI 1", "opInputLayer", 1.0f, false},
        {"FB (0)", "opBaseFromInput", 0.0f, false},  {"FL 2.5", "opLimitToInput", 2.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        const std::string console = compileText(c.script);
        // The first two characters of the script are the command name, so "FL 2.5" must start its
        // echo with "FL ".
        EXPECT_EQ(console.substr(0, 3), std::string(c.script, 2) + " ");  // values not shown
        ASSERT_THAT(opNames(), ElementsAre(c.op));
        EXPECT_EQ(compiledOp(0).paramCount, 1);
        EXPECT_EQ(compiledOp(0).params[0], c.param);
        EXPECT_EQ(t.settings.inputImageRequested, c.requested);
    }
}

TEST_F(ImageFileCommandTest, TestImageAndExtraImageAcceptNumbersUpToZero) {
    struct Case {
        const char* script;
        bool requested;
    };
    // For FE the limit lies between 0.85, accepted here, and 0.95, which the error cases below see
    // refused as number 1. TE takes 5 as well, and requests the picture only when it stands
    // without a number.
    const Case cases[] = {{"TE", true},    {"TE 0", false},  {"TE 5", false},   {"FE", false},
                          {"FE 0", false}, {"FE -3", false}, {"FE 0.85", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        // Starting at -1 tells a compile that reported 0 from one that reported nothing.
        int result = -1;
        compileText(c.script, &result);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(opNames().empty());
        EXPECT_EQ(t.settings.inputImageRequested, c.requested);
    }
}

TEST_F(ImageFileCommandTest, ReferenceImageNumberIsNeverNegative) {
    struct Case {
        const char* script;
        int16_t number;
        const char* console;
    };
    // RI -5 is echoed as -4 but leaves the earlier 2 in place, while RI -0.5 becomes 0 and
    // replaces it. The last case has two limits: the echo stops at the largest int, the stored
    // number at the largest int16_t.
    const Case cases[] = {
        {"RI 3", 3, "RI  3  \n(0 func.) "},
        {"RI 2 RI -5", 2, "RI  2 RI  -4  \n(0 func.) "},  // -4.9 truncated toward zero
        {"RI 2 RI -0.5", 0, "RI  2 RI  0  \n(0 func.) "},
        {"RI 1e999", 32767, "RI  2147483647  \n(0 func.) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        EXPECT_EQ(compileText(c.script), c.console);
        EXPECT_EQ(t.compiler.state.referenceFileNumber, c.number);
    }
}

class ImageFileOpTest : public OpCompileTest {};

TEST_P(ImageFileOpTest, CompilesToItsOperation) { expectOneOp(GetParam()); }

// One percentage after FW fills both parameters, so "FW 30%" must store 0.3 twice and echo the
// pair.
INSTANTIATE_TEST_SUITE_P(
    Ops, ImageFileOpTest,
    testing::Values(OpCase{"FS 3", "opStoreFS", {3.0f}, "FS  3  \n(1 func.) "},
                    OpCase{"FW 30%", "opStoreFW", {0.3f, 0.3f}, "FW 30%,30%  \n(1 func.) "},
                    OpCase{"FW 10%,20%", "opStoreFW", {0.1f, 0.2f}, "FW 10%,20%  \n(1 func.) "},
                    OpCase{"IM 4", "opStoreIM", {4.0f}, "IM 4  \n(1 func.) "}));

class ImageFileCommandDeathTest : public CompileErrorTest {};

TEST_P(ImageFileCommandDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

// Stops at the open bracket so that each case can add its number: the one set by RI, or 0 when no
// RI came before, and for FE its own argument.
const std::string kUnsupported = "\nMulti on-memory Image Unsupported. (FE ";

INSTANTIATE_TEST_SUITE_P(
    Errors, ImageFileCommandDeathTest,
    testing::Values(
        ErrorCase{"RI 3 AF", "RI  3 AF " + kUnsupported + "3)\n"},
        ErrorCase{"AF", "AF " + kUnsupported + "0)\n"},
        ErrorCase{"AL", "AL " + kUnsupported + "0)\n"},
        ErrorCase{"BP 1,2", "BP " + kUnsupported + "0)\n"},
        ErrorCase{"BP 1", "BP \n2nd parameter not found. <line 1>\n"},
        ErrorCase{"ML #80", "ML " + kUnsupported + "0)\n"},
        ErrorCase{"ML #8", "ML \nHex parameter too short. <line 1>\n"},
        ErrorCase{"OS", "OS " + kUnsupported + "0)\n"},
        ErrorCase{"Os 4", "OS " + kUnsupported + "0)\n"},
        ErrorCase{"FE 1", "FE " + kUnsupported + "1)\n"},
        ErrorCase{"FE 0.95", "FE " + kUnsupported + "1)\n"},
        ErrorCase{"RI x", "RI \nNo parameter found. <line 1>\n"},
        ErrorCase{"FW ,", "FW \nNo parameter found. <line 1>\n"},
        // FA never completes; the message depends on the number and the name.
        ErrorCase{"FA 2 \"glow.bmp\"",
                  "FA glow.bmp\"\nCannot Assign Image File in MS-DOS Ver.  <line 1>\n"},
        ErrorCase{"FA 15 x", "FA x\nCannot Assign Image File in MS-DOS Ver.  <line 1>\n"},
        ErrorCase{"FA glow.bmp", "FA glow.bmp\nInvalid File No. Assign : -1  <line 1>\n"},
        ErrorCase{"FA 16 x", "FA x\nInvalid File No. Assign : 16  <line 1>\n"},
        ErrorCase{"FA 0 x\n", "FA x\n\nCannot Assign File No. 0  <line 2>\n"},
        ErrorCase{
            "FA 2 " + std::string(300, 'n'),
            "FA " + std::string(255, 'n') + "\nCannot Get Image File Name (len=-1) <line 1>\n"}));

}  // namespace
}  // namespace plovane
