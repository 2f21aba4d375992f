// Tests of the compiler loop: echo, comments, command recognition, errors, restarts.
#include "script/compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/script_reader.h"
#include "support/script_fixture.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::ElementsAre;

// Drives the compiler loop from the first character to the final count: echo, comments, command
// names, error messages and line numbers, the second reading after a late gamma, and the limits of
// the operation list. Most tests compile a string with compileText and then inspect the shared
// render t, which holds the list, the settings and the reader. A test that compiles twice on one
// render must rewind the list in between. Scripts that may end the process run as death tests, and
// the last tests feed random and oversized input.
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after the last hit, so overlapping matches would count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class CompilerTest : public ScriptTest {};

class CompilerDeathTest : public CompilerTest {};

// Echo, white space and comments ----------------------------------------------------------------

TEST_F(CompilerTest, EchoLeavesOutCommentsAndLowerCaseLettersOfNames) {
    struct Case {
        const char* script;
        const char* console;
    };
    // After the echo the end of a compile writes a blank, a line break and the count, which is why
    // RX is followed by two blanks: its own and the final one. 255 prints unchanged under the
    // default gamma because it is full scale: 255 x 1^1.8.
    const Case cases[] = {
        {"", " \n(0 func.) "},
        {"  \r\n;\t", "  \r\n;\t \n(0 func.) "},
        {"' note\r\nRX", "\nRX  \n(1 func.) "},  // the CR ends the comment, the LF is shown
        {"# note\nRX", "RX  \n(1 func.) "},
        {"// note\nRX", "/RX  \n(1 func.) "},  // only the first slash is shown
        {"/* a */RX", "/RX  \n(1 func.) "},
        {"/*/RX", "/RX  \n(1 func.) "},  // slash, asterisk, slash is a whole comment
        {"/**/RX", "/RX  \n(1 func.) "},
        {"/* RX", "/ \n(0 func.) "},  // the end of the file ends the comment
        {"\x1ARX\x1A", "RX  \n(1 func.) "},
        {"\x81\x40RX", "\x81RX  \n(1 func.) "},  // the full-width space shows its first byte
        {"ReflectX ReflectY", "RX  RY  \n(2 func.) "},
        {"BackColor(255,255,255)", "BC 255,255,255  \n(1 func.) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        int result = -1;
        EXPECT_EQ(compileText(c.script, &result), c.console);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(CompilerTest, EmptyScriptLeavesOnlyTheTerminator) {
    compileText("/* nothing */ ' at all\n");
    // The terminator counts as a record, so an empty script gives 1 and not 0. It is marked by its
    // null routine.
    EXPECT_EQ(t.ops.count(), 1);
    EXPECT_EQ(compiledOp(0).routine, nullptr);
    EXPECT_EQ(compiledOp(0).paramCount, 0);
    EXPECT_EQ(compiledOp(0).nameLength, 0);
}

TEST_F(CompilerTest, DoubleByteCharactersNeverEndABlockComment) {
    static const uint8_t kShiftJis[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    // Makes the reader take 0x81 as the first half of a two-byte character, on which both scripts
    // below depend.
    t.reader.leadBytes = kShiftJis;
    // 0x81 and the asterisk after it are one character, so the first "*/" is no end.
    compileText("/* \x81*/ */RX");
    EXPECT_THAT(opNames(), ElementsAre("opMirrorX"));
    // Takes the RX record out of the list, so that the second check sees RY alone.
    t.ops.rewind();
    compileText("/* *\x81/ */RY");
    EXPECT_THAT(opNames(), ElementsAre("opMirrorY"));
}

// Command recognition ---------------------------------------------------------------------------

struct RecognitionCase {
    const char* script;
    // Operation names in script order. An empty list means that the commands are accepted but
    // leave no record.
    std::vector<std::string> ops;
};

void PrintTo(const RecognitionCase& c, std::ostream* out) { *out << c.script; }

// Gives each script a fixture of its own, so nothing has to be reset between the cases.
class RecognitionTest : public ScriptTestOf<testing::TestWithParam<RecognitionCase>> {};

TEST_P(RecognitionTest, CapitalsNameTheCommand) {
    int result = -1;
    compileText(GetParam().script, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(opNames(), GetParam().ops);
}

// Lower-case letters after the first are mostly skipped, so BackColor and BaCk both read as BC,
// and Centre reads as C. Th and Ex are accepted with a lower-case second letter as well. Commands
// without a record, such as FC or QL, are mixed with others to show that they add nothing to the
// list.
INSTANTIATE_TEST_SUITE_P(
    Commands, RecognitionTest,
    testing::Values(
        RecognitionCase{"BackColor 1,2,3", {"opBackground"}},
        RecognitionCase{"BaCk 1,2,3", {"opBackground"}},
        RecognitionCase{"BL 1,2,3 BU 1,2,3", {"opBaseColor", "opAddColor"}},
        RecognitionCase{"CC 1,2,3 CD 1", {"opColorFilter", "opLayerDensity"}},
        RecognitionCase{"C 1,2 Centre 1,2", {"opCentre", "opCentre"}},
        RecognitionCase{"CF", {"opFrame"}},
        RecognitionCase{"CFx 10", {"opFrame"}},  // a lower-case x is no third letter
        RecognitionCase{"CFX CFY", {"opFrameX", "opFrameY"}},
        RecognitionCase{"CentreFrameX", {"opFrameX"}},
        RecognitionCase{"D G6C,1 Dist G6C,1", {"opDistribution", "opDistribution"}},
        RecognitionCase{"ID G6C,1 OD G6C,1", {"opDistributionInverse", "opDistributionOver"}},
        RecognitionCase{"Ex 1,2,3 EXtract 1,2,3", {"opExtractColor", "opExtractColor"}},
        RecognitionCase{"ED 1,2,3,4", {"opKeyLayer"}},
        RecognitionCase{"FB FI FL", {"opBaseFromInput", "opInputLayer", "opLimitToInput"}},
        RecognitionCase{"FG 1 FS 1 FW 1", {"opFileGamma", "opStoreFS", "opStoreFW"}},
        RecognitionCase{"FC 1,2,3 FE", {}}, RecognitionCase{"G 1 Gamma 2", {"opGamma", "opGamma"}},
        RecognitionCase{"GM 1", {}}, RecognitionCase{"IA 1 IM 1", {"opShear", "opStoreIM"}},
        RecognitionCase{"LB 1,2,3 LC 1,2,3 LL 1,2,3 LP 1,2",
                        {"opLimitLower", "opLightColor", "opLimitUpper", "opLightPosition"}},
        RecognitionCase{"M 50% Mul 50% MM MR 1",
                        {"opScaleBy", "opScaleBy", "opMultiplyByLayer", "opFileMix"}},
        RecognitionCase{"NM RM", {"opMaskByInverse", "opMaskByInverse"}},
        RecognitionCase{"OG 1 OM 1 OW", {"opMaskByInverseKeep"}},
        RecognitionCase{"PG 1 PL 1 PM PQ PR 1", {"opMaskByLayer", "opQuantize"}},
        RecognitionCase{"QD 1 QDR 1 QDG 1 QDB 1 QL 8 QLR 8 QLG 8 QLB 8", {}},
        RecognitionCase{"R 90 Rotate 90 RX RY", {"opRotate", "opRotate", "opMirrorX", "opMirrorY"}},
        RecognitionCase{"RD 1,2,3,4 RI 0 RS 1", {"opKeyLevel"}},
        RecognitionCase{"S 640,400 Size 640,400 SizE SF 640,400", {}},
        RecognitionCase{"SS 1", {"opSetScale"}},
        RecognitionCase{"TH 1,2,3 Th 1,2,3 Threshold 1,2,3",
                        {"opThreshold", "opThreshold", "opThreshold"}},
        RecognitionCase{"TE TE 0", {}},
        RecognitionCase{"UC 1,2,3 WL 1,2,3", {"opUniColor", "opWhiteLevel"}},
        RecognitionCase{"AA AG 1 AO 1 AR 1 AS 1",
                        {"opAspectFromSize", "opCloseGamma", "opAspect", "opStoreAS"}},
        RecognitionCase{"AC 1,2,3 AM AMX AMY", {}},
        RecognitionCase{"{ LC 1,2,3 }", {"opBlockOpen", "opLightColor", "opBlockClose"}}));

// SE leaves no record, so the table above cannot tell it from S. The settings can: the default 640
// x 400 ends up 400 wide.
TEST_F(CompilerTest, SizEIsTheSwap) {
    t.settings.inputImageLoaded = true;
    compileText("SizE");
    EXPECT_EQ(t.settings.width, 400.0f);  // swapped
}

TEST_F(CompilerTest, SizeIsOneLetter) {
    // With no second capital the name is S, which takes the two numbers as the size.
    compileText("Size 800,600");
    EXPECT_EQ(t.settings.width, 800.0f);
}

// Errors of the loop ----------------------------------------------------------------------------

class CompilerErrorDeathTest : public CompileErrorTest {};

// The compile ends the process, so expectFatal has to observe it from outside, and the expected
// text includes the echo printed before the message.
TEST_P(CompilerErrorDeathTest, EndsWithTheMessageAndThePrompt) { expectFatal(GetParam()); }

// These beginnings follow the echo directly. Each starts with a line break, and the cases add the
// offending text and the line number.
const std::string kSyntax = "\nSyntax: Unexpected Command or String : ";
const std::string kNumber = "\nUnexpected Number Description.";
const std::string kFirst = "\nNo parameter found.";
const std::string kSecond = "\n2nd parameter not found.";
const std::string kThird = "\n3rd parameter not found.";

// X starts no command, so only X is reported, while B does and BX is reported whole. A character
// that cannot be shown appears in hex, as 0Ah for the line break after B. The NUL script is built
// with an explicit length because a plain literal would end at the NUL and be empty.
INSTANTIATE_TEST_SUITE_P(
    Loop, CompilerErrorDeathTest,
    testing::Values(
        // Separators are skipped only inside parameter lists.
        ErrorCase{",", "," + kSyntax + ",  <line 1>\n"},
        ErrorCase{"RX = RY", "RX  =" + kSyntax + "=  <line 1>\n"},
        ErrorCase{"bc 1,2,3", "b" + kSyntax + "b  <line 1>\n"},
        ErrorCase{"\r\n\r\nXY", "\r\n\r\nX" + kSyntax + "X  <line 3>\n"},
        ErrorCase{"BX", "B" + kSyntax + "BX <line 1>\n"},
        ErrorCase{"Te 1", "T" + kSyntax + "T  <line 1>\n"},
        ErrorCase{"TX", "T" + kSyntax + "TX <line 1>\n"},
        ErrorCase{"EaX", "E" + kSyntax + "EX <line 1>\n"},
        ErrorCase{"/x", "/" + kSyntax + "/x <line 1>\n"},
        ErrorCase{"\x81x", "\x81" + kSyntax + "\x81  <line 1>\n"},
        ErrorCase{"B\n", "B" + kSyntax + "B0Ah  <line 1>\n"},
        ErrorCase{"B", "B" + kSyntax + "BFFFFh  <line 1>\n"},  // the end of the file, 16 bits
        ErrorCase{"\x01", "\x01" + kSyntax + "01h   <line 1>\n"},
        ErrorCase{std::string("\0", 1), std::string("\0", 1) + kSyntax + "00h   <line 1>\n"},
        ErrorCase{"H", "H" + kSyntax + "H  <line 1>\n"},
        ErrorCase{"S 1,2%", "S 1,2 %" + kSyntax + "%  <line 1>\n"},  // plain readers take no %
        ErrorCase{"5", "5" + kNumber + " <line 1>\n"},
        ErrorCase{"RX\n-1", "RX \n-" + kNumber + " <line 2>\n"},
        ErrorCase{"+", "+" + kNumber + " <line 1>\n"},
        ErrorCase{".5", "." + kNumber + " <line 1>\n"}));

// A value missing where the script ends is reported on the last line that holds a character other
// than white space, the line of its command, and not on the line after the last line break; a
// value missing before the end keeps the line where the search stopped, and so does every other
// message.
INSTANTIATE_TEST_SUITE_P(
    ScriptEnds, CompilerErrorDeathTest,
    testing::Values(ErrorCase{"RX\nLC 255,128\n", "RX \nLC " + kThird + " <line 2>\n"},
                    ErrorCase{"RX\nLC 255,128", "RX \nLC " + kThird + " <line 2>\n"},
                    ErrorCase{"RX\nLC 255,128\r\n", "RX \nLC " + kThird + " <line 2>\n"},
                    ErrorCase{"RX\nLC 255,128\n\n \t\x1A\r\n", "RX \nLC " + kThird + " <line 2>\n"},
                    ErrorCase{"RX\nLC 255,\n' note\n", "RX \nLC " + kSecond + " <line 3>\n"},
                    ErrorCase{"RX\nLC 255,\n\nRX", "RX \nLC " + kSecond + " <line 4>\n"},
                    ErrorCase{"LP 10\n\n", "LP " + kSecond + " <line 1>\n"},
                    ErrorCase{"RX\nD G2C,\n", "RX \nD " + kFirst + " <line 2>\n"},
                    ErrorCase{"D\n", "D \nNo Function Type Assigned. <line 1>\n"},
                    ErrorCase{"D G\n", "D \nNo Function Number Assigned. <line 1>\n"},
                    ErrorCase{"BC #FF80\n", "BC \nHex parameter too short. <line 1>\n"},
                    ErrorCase{"RX\n{\n", "RX \n{\n\nLevel nest remaining at EOF. <line 3>\n"}));

TEST_F(CompilerTest, CompilesAScriptAndClosesIt) {
    static const char kScript[] = "BC 10,20,30\r\nG 2.2\r\nLC 1,2,3\r\n";
    // The capture must exist before the compile, or the text would be missed.
    ConsoleCapture console(t.console);
    // The size leaves out the literal's closing NUL, which the loop would otherwise reject as an
    // unexpected 00h.
    EXPECT_EQ(ScriptCompiler::compile(t.compiler, kScript, sizeof(kScript) - 1), 0);
    // G 2.2 follows a colour, so this entry point has to go through a restart as well.
    EXPECT_EQ(occurrences(console.text(), "\nRestart Reading ...\n"), 1);
    EXPECT_THAT(opNames(), ElementsAre("opBackground", "opGamma", "opLightColor"));
    // The reader must be closed once compile returns, even though the script was read twice.
    EXPECT_FALSE(t.reader.open_);
}

// Restart of reading ----------------------------------------------------------------------------

TEST_F(CompilerTest, GammaAfterAColourRestartsOnce) {
    // BC is first converted with the default gamma, 255 x (10 / 255)^1.8 = 0.749. G 2.2 makes that
    // value stale, so the script is read again from the top.
    const std::string console = compileText("BC 10,20,30 G 2.2 LC 1,2,3");
    EXPECT_EQ(occurrences(console, "\nRestart Reading ...\n"), 1);
    // Three records and not five: those of the first reading are thrown away.
    EXPECT_THAT(opNames(), ElementsAre("opBackground", "opGamma", "opLightColor"));
    // The colour read again with the new gamma: 255 x (10 / 255)^2.2.
    EXPECT_FLOAT_EQ(compiledOp(0).params[0], 0.20518788695335388f);
    // The console, unlike the list, keeps both readings, so BC appears with its old and its new
    // values.
    EXPECT_EQ(console,
              "BC 0.749494,2.60989,5.41485 G 2.2 \nRestart Reading ...\n"
              "BC 0.205188,0.942796,2.30048 G 2.2 LC 0.00129465,0.00594864,0.014515  \n"
              "(3 func.) ");
}

TEST_F(CompilerTest, RestartRuleNeedsTheExactBits) {
    struct Case {
        const char* script;
        int restarts;
    };
    // Colour commands, G and AG each leave a bit. G restarts only when the colour bit stands
    // alone, AG only when exactly colour and G are set. In "BC 1,2,3 G 2 AG 1", G finds the colour
    // alone and restarts; on the second reading it finds its own bit and passes, then AG finds the
    // pair and restarts again. The bits therefore have to outlast a restart, or G would match on
    // each reading and the compile would not end.
    const Case cases[] = {
        {"G 2.2 BC 10,20,30", 0},
        {"BC 1,2,3 BC 1,2,3 G 2", 1},  // bits are or-ed, not added
        {"BC 1,2,3 G 2 G 3", 1},       // at most once for G
        {"BC 1,2,3 G 2 AG 1", 2},      // G, then AG after a colour and a G
        {"AG 1 BC 1,2,3 G 2", 0},      // the bits of AG spoil the test of G
        {"G 2 BC 1,2,3 AG 1", 1},      // a colour after G makes AG restart
        {"BC 1,2,3 AG 1 G 2", 0},
        {"{ AC 1,2,3 G 2 } AG 1 AG 1", 2},  // every colour command counts, at any level
        {"FC 1,2,3 G 2", 1},
        {"ED 1,2,3,4 G 2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshRender();
        int result = -1;
        const std::string console = compileText(c.script, &result);
        EXPECT_EQ(result, 0);
        // Counted in the console because the restart line is the visible trace of a second
        // reading.
        EXPECT_EQ(occurrences(console, "Restart Reading"), c.restarts);
    }
}

TEST_F(CompilerTest, RestartDiscardsRecordsAndKeepsTheLevelZeroGamma) {
    // G 1 stands after the block but applies to it on the second reading, because the block then
    // copies a level-0 gamma that is already 1.
    compileText("{ M 50% BC 1,2,3 } G 1 BC 255,128,0");
    EXPECT_THAT(opNames(), ElementsAre("opBlockOpen", "opScaleBy", "opBackground", "opBlockClose",
                                       "opGamma", "opBackground"));
    // Gamma 1 leaves a colour value as written, so green is 2 again. With 1.8 it would be far
    // smaller.
    EXPECT_EQ(compiledOp(2).params[1], 2.0f);  // read again with gamma 1
    EXPECT_EQ(compiledOp(5).params[1], 128.0f);
    // The gamma of level 0 is the one that reaches the settings at the end.
    EXPECT_EQ(t.settings.outputGamma, 1.0f);
}

TEST_F(CompilerTest, RestartActsOnSettingsOnce) {
    // RS is read twice here. Acting twice would give 160 x 100 and a factor of 0.25.
    compileText("RS 50% BC 1,2,3 G 2.2");
    EXPECT_EQ(t.settings.width, 320.0f);
    EXPECT_EQ(t.settings.height, 200.0f);
    EXPECT_EQ(t.settings.resizeFactor, 0.5f);
    EXPECT_EQ(t.settings.outputGamma, 2.2f);
}

TEST_F(CompilerTest, TwoRestartsActOnSettingsOnce) {
    t.settings.inputImageLoaded = true;
    // G forces the first restart before RS has been reached. RS then acts on the second reading,
    // and AG forces a third, where it must not act again: 640 x 400 is swapped to 400 x 640 and
    // halved once to 200 x 320.
    compileText("SE BC 1,2,3 G 2 RS 50% AG 1");  // two restarts
    EXPECT_EQ(t.settings.width, 200.0f);
    EXPECT_EQ(t.settings.height, 320.0f);
    EXPECT_EQ(t.settings.resizeFactor, 0.5f);
}

// A level scale changed before the restart is set back to the reference width.
TEST_F(CompilerTest, RestartSetsTheLevelScaleBack) {
    // Record 3 is LP, after M, BC and G. The restart caused by G makes the compiler read M 50% a
    // second time.
    compileText("M 50% BC 1,2,3 G 2 LP 320,0");
    EXPECT_EQ(compiledOp(3).params[0], 1.0f);  // 320 / (640 x 0.5), not / (640 x 0.25)
}

// Start and end of a compile --------------------------------------------------------------------

TEST_F(CompilerTest, StartResetsTheCompileSettingsOnly) {
    // Every field gets a value unlike its default, so that a reset and a kept value can be told
    // apart below.
    t.settings.resizeFactor = 3.0f;
    t.settings.outputGamma = 5.0f;
    t.settings.gammaPG = 2.0f;
    t.settings.valueOM = 1.0f;
    t.settings.inputImageRequested = true;
    t.settings.quantLevels[1] = 7.0f;
    t.settings.width = 123.0f;
    t.settings.initialColor = ColorF{1, 2, 3, 255};
    compileText("");
    EXPECT_EQ(t.settings.resizeFactor, 1.0f);
    EXPECT_EQ(t.settings.outputGamma, 1.8f);  // not set by the script: the level-0 gamma
    EXPECT_EQ(t.settings.gammaPG, 1.0f);
    EXPECT_EQ(t.settings.valueOM, 0.0f);
    EXPECT_FALSE(t.settings.inputImageRequested);
    // Levels, size and initial colour belong to the caller and come through the start of a compile
    // untouched.
    EXPECT_EQ(t.settings.quantLevels[1], 7.0f);
    EXPECT_EQ(t.settings.width, 123.0f);
    EXPECT_EQ(t.settings.initialColor.b, 3.0f);
}

TEST_F(CompilerTest, CompileStateDoesNotSurviveTheCall) {
    // As the driver does, only the list is rewound between the two compiles.
    compileText("G 1 M 50%");
    t.ops.rewind();
    compileText("BC 128,0,0 LP 320,0");
    // 128 converted with the default 1.8 again. A surviving gamma of 1 would give 128.
    EXPECT_FLOAT_EQ(compiledOp(0).params[0], 73.74724578857422f);
    // 320 / 640. A surviving scale of 50% would give 1.
    EXPECT_EQ(compiledOp(1).params[0], 0.5f);
    // The scale is taken from the reference width when a compile starts, so the next script
    // divides by 800: 400 / 800 = 0.5, where 640 would give 0.625.
    t.settings.referenceWidth = 800.0f;
    t.ops.rewind();
    compileText("LP 400,0");
    EXPECT_EQ(compiledOp(0).params[0], 0.5f);
}

TEST_F(CompilerTest, ListOverflowDropsRecordsAndCountsTheStoredOnes) {
    std::string script;
    // 3000 commands against a list that holds 2048 records.
    for (int i = 0; i < 3000; ++i) script += "RX ";
    int result = -1;
    const std::string console = compileText(script, &result);
    EXPECT_EQ(result, 0);
    // The script ends in a blank, hence three blanks after RX. The count is that of the stored
    // records, not of the commands read.
    EXPECT_THAT(console, testing::EndsWith("RX   \n(2048 func.) "));
    EXPECT_EQ(t.ops.count(), 2048);
    // A full list has no null routine at its end, so code that walks it must also stop at count().
    EXPECT_NE(compiledOp(2047).routine, nullptr);  // the terminator is lost too
}

// Hostile input ---------------------------------------------------------------------------------

// Random bytes and random runs of tokens: every script either compiles or ends with a message
// and the prompt; nothing crashes, hangs or trips the sanitizers.
TEST_F(CompilerDeathTest, HostileScriptsEndCleanly) {
    // Command names stand beside separators, half-finished numbers, overflowing values and lone
    // lead bytes, so that runs of them reach the argument readers and not just the check of names.
    static const char* const kTokens[] = {
        "BC",     "LC",   "FC",       "ED",      "RD",     "AC",       "D",          "ID",
        "OD",     "G",    "AG",       "OG",      "PG",     "S",        "SF",         "SE",
        "SS",     "RS",   "C",        "LP",      "CF",     "CFX",      "CFY",        "M",
        "AM",     "AMX",  "R",        "RI",      "FA",     "FE",       "FB",         "ML",
        "QL",     "QLR",  "QD",       "PL",      "GM",     "TE",       "Th",         "Ex",
        "Os",     "{",    "}",        "(",       ")",      ",",        " ",          "\n",
        "\r",     "%",    "#",        "#FF8000", "\"",     "/",        "*",          "'",
        ";",      "=",    "-",        "+",       ".",      "e",        "0",          "1",
        "2.5",    "50%",  "-3",       "1e999",   "-1e999", "1e-999",   "G6C",        "Gauss6Circle",
        "G1234C", "\x81", "\x81\x40", "\xDF",    "\x1A",   "glow.bmp", "\"a b.bmp\""};
    // The fixed seed yields the same scripts on each run. Plain remainders are used because the
    // standard distributions may differ between libraries.
    std::mt19937 random(20240611);
    // Longer than the 255 characters an image file name may have.
    const std::string longName(300, 'n');
    const std::string longNumber(130, '7');
    for (int round = 0; round < 160; ++round) {
        std::string script;
        // One round in four, 40 of 160, uses raw bytes, NUL included. The other 120 string tokens
        // together.
        if (round % 4 == 0) {
            const int length = static_cast<int>(random() % 300);
            for (int i = 0; i < length; ++i) script.push_back(static_cast<char>(random() % 256));
        } else {
            const int tokens = static_cast<int>(random() % 40);
            for (int i = 0; i < tokens; ++i) {
                // The two indices past the end of the table stand for the long name and the long
                // number.
                const auto pick = static_cast<unsigned>(random() % (std::size(kTokens) + 2));
                if (pick == std::size(kTokens)) {
                    script += longName;
                } else if (pick == std::size(kTokens) + 1) {
                    script += longNumber;
                } else {
                    script += kTokens[pick];
                }
                // Without a blank, neighbours may merge into a new token: C and F become CF.
                if (random() % 2 == 0) script += ' ';
            }
        }
        // Prints the script with its control bytes escaped, so that a failing round can be rebuilt
        // from the log.
        SCOPED_TRACE(testing::PrintToString(script));
        // Each script runs in a child process, so a fatal end or a crash does not stop the loop.
        // The matcher looks at what the child wrote to stderr.
        EXPECT_EXIT(
            compileIsolated(script),
            [](int status) {
                // A child killed by a signal fails WIFEXITED. That test comes first because
                // WEXITSTATUS has a meaning only after a normal exit.
                return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
            },
            testing::AnyOf(testing::EndsWith(" func.) "), testing::EndsWith(kPrompt)));
    }
}

TEST_F(CompilerTest, DeepAndLongScriptsCompile) {
    // 15 levels is the deepest nesting allowed, so the long run of commands sits at the limit.
    std::string script = std::string(15, '{');
    // 3000 records with infinite and vanishing values. None of them may stop the compile.
    for (int i = 0; i < 1000; ++i) script += "BC 1e999,-1e999,1e-999 LP 1e999,-1e999 R 1e999 ";
    // The list is full long before these braces are read. The nesting must still be counted down
    // to zero, or the compile would end with the message about open levels.
    script += std::string(15, '}');
    int result = -1;
    compileText(script, &result);
    EXPECT_EQ(result, 0);
    // 30 braces, 3000 commands and the terminator would need 3031 records, so the count stays at
    // the capacity.
    EXPECT_EQ(t.ops.count(), 2048);
}

}  // namespace
}  // namespace plovane
