// Tests of the parameter readers: what each accepts, what it consumes, its messages and units.
#include "script/param_readers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "script/script_reader.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Feeds short script texts to the parameter readers and checks how each one reads them. The usual
// path is openText, one reader call, then checks of the result code, the output values, the next
// unread character and the text printed on the console. The shared state is the reader inside t,
// the copy of the text it reads and the console capture, and openText renews all three, so one
// test can run many texts in a row. Tables of cases drive both the parameterised suites and the
// loops inside single tests.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kUnset = 42.0f;  // an output entry that the reader must not touch
constexpr int kEnd = kEndOfFile;

// Opens the reader over a text and captures what the readers print.
class ReaderFixture {
   protected:
    // Closes the old reader before replacing it, so that look-ahead, line count and lead-byte
    // table of the previous text cannot leak into the next one. Anything set on the reader, such
    // as leadBytes, must therefore be set after this call.
    void openText(const std::string& text) {
        // A fresh reader on the fixture's console, without lead bytes.
        t.reader.close();
        t.reader = ScriptReader{};
        // A newly built reader does not know the fixture's console; without this line its messages
        // would not reach console_.
        t.reader.console = &t.console;
        // The reader works on a pointer and a length, and callers pass temporaries, so the bytes
        // are kept in a member for as long as the reading lasts.
        text_ = text;
        ASSERT_EQ((t.reader.open(text_.data(), text_.size()), 0), 0);
        // Drops what earlier texts printed, so a check of console_.text() sees the messages of
        // this text alone.
        console_.clear();
    }
    // Consumes the remaining input and returns it, which shows exactly where a reader stopped. The
    // loop variable is an int because kEndOfFile has to stay distinct from every byte value.
    std::string rest() {
        std::string rest;
        for (int c; (c = t.reader.next()) != kEndOfFile;) rest.push_back(static_cast<char>(c));
        return rest;
    }
    TestRender t;
    std::string text_;
    // Must stay declared after t: members are initialised in declaration order, and the capture
    // needs t.console to exist. It is also destroyed before t for the same reason.
    ConsoleCapture console_{t.console};
};

class ParamReadersTest : public testing::Test, protected ReaderFixture {
   protected:
    // Runs before the members are destroyed, so the reader is closed while text_ still exists. The
    // parameterised suites have no TearDown and close the reader at the end of their test body.
    void TearDown() override { t.reader.close(); }
};

// readNumber ----------------------------------------------------------------------------------

struct NumberCase {
    const char* text;
    int result;
    float value;  // kUnset when the output must stay as it was
    int lookahead;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the text of a failing
// case instead of the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class ReadNumberTest : public testing::TestWithParam<NumberCase>, protected ReaderFixture {};

TEST_P(ReadNumberTest, ReadsSignDigitsPointAndExponent) {
    const NumberCase& c = GetParam();
    openText(c.text);
    // Starting from kUnset lets the same comparison prove two things: a successful read stores the
    // number, and a failed one leaves the output alone.
    float value = kUnset;
    EXPECT_EQ(readNumber(t.reader, &value), c.result);
    EXPECT_EQ(value, c.value);
    // The look-ahead tells which characters were consumed, also after a failure: "-x" fails with
    // the sign gone and x still waiting.
    EXPECT_EQ(t.reader.peek(), c.lookahead);
    EXPECT_EQ(console_.text(), "");  // readNumber never prints
    t.reader.close();
}

// The exponent takes digits only, so 2.5e1.5 gives 2.5 x 10 = 25 and leaves the second point. An
// exponent mark without digits counts as no exponent, and "1e+," loses both the e and the plus.
// Overflow is a success that yields a signed infinity, and underflow is a success that yields
// zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    testing::Values(NumberCase{"5.", 0, 5.0f, kEnd}, NumberCase{".5", 0, 0.5f, kEnd},
                    NumberCase{"-.5", 0, -0.5f, kEnd}, NumberCase{"+7x", 0, 7.0f, 'x'},
                    NumberCase{"1e3", 0, 1000.0f, kEnd}, NumberCase{"1E-2", 0, 0.01f, kEnd},
                    NumberCase{"1e", 0, 1.0f, kEnd},  // the e is consumed
                    NumberCase{"1e+,", 0, 1.0f, ','}, NumberCase{"2.5e1.5", 0, 25.0f, '.'},
                    NumberCase{"12%", 0, 12.0f, '%'}, NumberCase{"1e999", 0, kInf, kEnd},
                    NumberCase{"-1e999", 0, -kInf, kEnd}, NumberCase{"1e-999", 0, 0.0f, kEnd},
                    NumberCase{"+", -1, kUnset, kEnd},  // a lone sign stays consumed
                    NumberCase{".", -1, kUnset, kEnd}, NumberCase{"-x", -1, kUnset, 'x'},
                    NumberCase{"e5", -1, kUnset, 'e'},  // no digit yet: no exponent
                    NumberCase{".e5", -1, kUnset, 'e'},
                    NumberCase{" 5", -1, kUnset, ' '},  // no separator skipping
                    NumberCase{"", -1, kUnset, kEnd}));

// Pins the limit of 120 characters by looking at what stays in the input: of 130 ones, 120 are
// used and 10 remain.
TEST_F(ParamReadersTest, NumberStopsAfter120Characters) {
    openText(std::string(130, '1'));
    float value = 0.0f;
    EXPECT_EQ(readNumber(t.reader, &value), 0);
    EXPECT_EQ(value, kInf);  // 1.1e119 does not fit in a float
    EXPECT_EQ(rest(), std::string(10, '1'));

    // The sign counts toward the limit; a point after the limit is still taken, its digits are not.
    openText(std::string("-").append(124, '0').append(".5e1x"));
    // The minus and 119 zeros make up the 120 characters, so 124 - 119 = 5 zeros remain in front
    // of the point.
    EXPECT_EQ(readNumber(t.reader, &value), 0);
    // Negative zero compares equal to 0.0f, so this holds whichever sign the result carries.
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(rest(), "00000.5e1x");
    openText(std::string(120, '0') + ".5e1x");
    EXPECT_EQ(readNumber(t.reader, &value), 0);
    // Here the 120 zeros end right at the point, which is taken, while the 5 behind it is not.
    EXPECT_EQ(rest(), "5e1x");
    openText(std::string(119, '0') + "5.25e1x");
    EXPECT_EQ(readNumber(t.reader, &value), 0);
    // 119 zeros and the 5 fill the limit; the point is still consumed, but 25e1 is not, so neither
    // the fraction nor the exponent changes the value.
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(rest(), "25e1x");
}

// Colours ---------------------------------------------------------------------------------------

struct ColorCase {
    const char* text;
    float gamma;
    float r, g, b;
    int lookahead;
};

void PrintTo(const ColorCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.text) << " at gamma " << c.gamma;
}

class ReadColor3Test : public testing::TestWithParam<ColorCase>, protected ReaderFixture {};

// Checks that the hexadecimal and the decimal form give the same 0 to 255 scale, and that gamma is
// applied to each channel after the percent conversion or hex decoding.
TEST_P(ReadColor3Test, ReadsHexOrThreeValuesAndAppliesTheGamma) {
    const ColorCase& c = GetParam();
    openText(c.text);
    float out[3] = {};
    EXPECT_EQ(readColor3(t.reader, out, c.gamma), 0);
    EXPECT_FLOAT_EQ(out[0], c.r);
    EXPECT_FLOAT_EQ(out[1], c.g);
    EXPECT_FLOAT_EQ(out[2], c.b);
    EXPECT_EQ(t.reader.peek(), c.lookahead);
    EXPECT_EQ(console_.text(), "");
    t.reader.close();
}

// A percentage is a share of 255, so 50% is 127.5. Gamma works on the value divided by 255: at
// gamma 2, 128 becomes 255 x (128 / 255)^2 = 64.25, while 0 and 255 stay as they are. After the
// third value one closing parenthesis is consumed, so "1,2,3))" leaves the second one.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadColor3Test,
    testing::Values(ColorCase{"(255,128,0)", 1.0f, 255, 128, 0, kEnd},
                    ColorCase{"100%,50%,0%", 1.0f, 255, 127.5f, 0, kEnd},
                    ColorCase{"#FF8000", 1.0f, 255, 128, 0, kEnd},
                    ColorCase{"#ff,80,00", 1.0f, 255, 128, 0, kEnd},
                    ColorCase{"# FF 80 00", 1.0f, 255, 128, 0, kEnd},
                    ColorCase{"128,0,255", 2.0f, 64.25098419189453f, 0, 255, kEnd},
                    ColorCase{"#800000", 2.0f, 64.25098419189453f, 0, 0, kEnd},
                    ColorCase{"128,128,128", 1.8f, 73.74724578857422f, 73.74724578857422f,
                              73.74724578857422f, kEnd},
                    ColorCase{"255,255,255", 1.8f, 255, 255, 255, kEnd},
                    // Separators around the "%" and unbalanced parentheses are accepted.
                    ColorCase{"= 10 % ; 20 , 30 )x", 1.0f, 25.5f, 20, 30, 'x'},
                    ColorCase{"(1,2,3", 1.0f, 1, 2, 3, kEnd},
                    ColorCase{"1,2,3))", 1.0f, 1, 2, 3, ')'},
                    ColorCase{"1 2 3 4", 1.0f, 1, 2, 3, '4'},
                    // A negative value keeps its sign through the power.
                    ColorCase{"-128,0,0", 2.0f, -64.25098419189453f, 0, 0, kEnd},
                    ColorCase{"1e999,0,0", 1.8f, kInf, 0, 0, kEnd}));

struct FailureCase {
    const char* text;
    const char* message;
};

TEST_F(ParamReadersTest, Color3FailuresPrintOneMessage) {
    const FailureCase cases[] = {
        {"", "\nNo parameter found. <line 1>\n"},
        {"x", "\nNo parameter found. <line 1>\n"},
        {"1", "\n2nd parameter not found. <line 1>\n"},
        {"1%%,2,3", "\n2nd parameter not found. <line 1>\n"},
        {"1,\n2,x", "\n3rd parameter not found. <line 2>\n"},
        {"#", "\nNo hex parameter found. <line 1>\n"},
        {"#G00000", "\nNo hex parameter found. <line 1>\n"},
        {"#F", "\nHex parameter too short. <line 1>\n"},
        {"#FF8", "\nHex parameter too short. <line 1>\n"},
        {"#FF80", "\nHex parameter too short. <line 1>\n"},
        {"#FF,80,0", "\nHex parameter too short. <line 1>\n"},
    };
    for (const FailureCase& c : cases) {
        // Adds the text to any failure message, as the checks below are shared by all rows of the
        // table.
        SCOPED_TRACE(c.text);
        openText(c.text);
        float out[3] = {};
        EXPECT_EQ(readColor3(t.reader, out, 1.0f), -1);
        EXPECT_EQ(console_.text(), c.message);
    }
}

struct CountCase {
    const char* text;
    float gamma;
    int count;
    float r, g, b;
    const char* printed;
};

void PrintTo(const CountCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.text) << " at gamma " << c.gamma;
}

class ReadColorWithCountTest : public testing::TestWithParam<CountCase>, protected ReaderFixture {};

// The reader accepts a colour alone or a count followed by a colour, and has to decide from the
// text which one it got. A colour alone must report a count of 0.
TEST_P(ReadColorWithCountTest, TellsTheCountFormFromTheColourForm) {
    const CountCase& c = GetParam();
    openText(c.text);
    // Neither -99 nor kUnset is an expected result, so a count or a channel that the reader forgot
    // to write shows up, including the fourth entry, which must become 0.
    int32_t count = -99;
    float out[4] = {kUnset, kUnset, kUnset, kUnset};
    EXPECT_EQ(readColorWithCount(t.reader, &count, out, c.gamma), 0);
    EXPECT_EQ(count, c.count);
    EXPECT_FLOAT_EQ(out[0], c.r);
    EXPECT_FLOAT_EQ(out[1], c.g);
    EXPECT_FLOAT_EQ(out[2], c.b);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(t.reader.peek(), kEnd);
    EXPECT_EQ(console_.text(), c.printed);
    t.reader.close();
}

// This message is a warning: the reader prints it and still returns 0, taking the first of four
// plain values as the count. Parentheses or a hex colour after the count make the form clear and
// keep the console silent, as does a percentage in first place.
constexpr const char* kUnsure = "\nCannot assure parameter number (3 or 4). <line 1>\n";

// The count is not gamma converted: "3 (128,0,255)" at gamma 2 still counts 3. For -1.9 the sum is
// -1.8, which truncates to -1. The float nearest to 0.9 lies just below it, so 0.9 plus 0.1 stays
// just under 1 and gives 0, provided the sum is not rounded to float. An infinite count ends at
// the largest 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadColorWithCountTest,
    testing::Values(CountCase{"#FF8000", 1.0f, 0, 255, 128, 0, ""},
                    CountCase{"1,2,3", 1.0f, 0, 1, 2, 3, ""},
                    CountCase{"(20,40,60)", 1.0f, 0, 20, 40, 60, ""},
                    CountCase{"2 (1,2,3)", 1.0f, 2, 1, 2, 3, ""},
                    CountCase{"0 (20,40,60)", 1.0f, 0, 20, 40, 60, ""},
                    CountCase{"2 #FF8000", 1.0f, 2, 255, 128, 0, ""},
                    CountCase{"2# ff 80 00", 2.0f, 2, 255, 64.25098419189453f, 0, ""},
                    CountCase{"2,1,2,3", 1.0f, 2, 1, 2, 3, kUnsure},
                    CountCase{"2,1,2,50%", 1.0f, 2, 1, 2, 127.5f, kUnsure},
                    CountCase{"3 (128,0,255)", 2.0f, 3, 64.25098419189453f, 0, 255, ""},
                    // The fourth value of the colour form is read and dropped.
                    CountCase{"50%,2,3,4", 1.0f, 0, 127.5f, 2, 3, ""},
                    // The count is the first value plus 0.1, truncated toward zero.
                    CountCase{"-1.9,1,2,3", 1.0f, -1, 1, 2, 3, kUnsure},
                    CountCase{"-0.9,1,2,3", 1.0f, 0, 1, 2, 3, kUnsure},
                    CountCase{"0.9 (1,2,3)", 1.0f, 0, 1, 2, 3, ""},
                    CountCase{"1e999 (1,2,3)", 1.0f, 2147483647, 1, 2, 3, ""}));

TEST_F(ParamReadersTest, ColorWithCountFailures) {
    // The count takes part in the numbering, so "2 (1,2)" lacks the 4th parameter while "1,2"
    // lacks the 3rd. A percentage cannot be a count, so a parenthesis or a hex colour after it is
    // a conflict, and so is a hex colour inside parentheses after a count.
    const FailureCase cases[] = {
        {"", "\nNo parameter found. <line 1>\n"},
        {"1", "\n2nd parameter not found. <line 1>\n"},
        {"1,2", "\n3rd parameter not found. <line 1>\n"},
        {"2 (1,2)", "\n4th parameter not found. <line 1>\n"},
        {"2 (#FF8000)", "\nParameter confliction. <line 1>\n"},
        {"50% #FF8000", "\nParameter confliction. <line 1>\n"},
        {"50% (1,2,3)", "\nParameter confliction. <line 1>\n"},
        {"2 #", "\nNo hex parameter found. <line 1>\n"},
        {"2 #FF", "\nHex parameter too short. <line 1>\n"},
        {"#F", "\nHex parameter too short. <line 1>\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.text);
        openText(c.text);
        int32_t count = 0;
        float out[4] = {};
        EXPECT_EQ(readColorWithCount(t.reader, &count, out, 1.0f), -1);
        EXPECT_EQ(console_.text(), c.message);
    }
}

// The single-value reader follows the colour rules for one channel: two hex digits or one number,
// an optional percent sign taken as a share of 255, parentheses around it, then gamma.
TEST_F(ParamReadersTest, LevelValueIsOneHexPairOrOneNumber) {
    struct Case {
        const char* text;
        float gamma;
        int result;
        float value;
        const char* message;
    };
    const Case cases[] = {
        {"#80", 1.0f, 0, 128, ""},
        {"( # 80 )", 1.0f, 0, 128, ""},
        {"50%", 1.0f, 0, 127.5f, ""},
        {"128", 2.0f, 0, 64.25098419189453f, ""},
        {"#8", 1.0f, -1, kUnset, "\nHex parameter too short. <line 1>\n"},
        {"#x", 1.0f, -1, kUnset, "\nNo hex parameter found. <line 1>\n"},
        {"", 1.0f, -1, kUnset, "\nNo parameter found. <line 1>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        openText(c.text);
        float value = kUnset;
        EXPECT_EQ(readLevelValue(t.reader, &value, c.gamma), c.result);
        if (c.result == 0) {
            EXPECT_FLOAT_EQ(value, c.value);
        }
        EXPECT_EQ(console_.text(), c.message);
    }
}

TEST_F(ParamReadersTest, GammaConversionKeepsTheSignOfNegativeValues) {
    // Exact equality is intended: the power is taken of the magnitude and the sign put back, so
    // both sides must have the same bits apart from the sign.
    EXPECT_EQ(gammaConvert(-128.0f, 2.0f), -gammaConvert(128.0f, 2.0f));
    EXPECT_FLOAT_EQ(gammaConvert(-128.0f, 2.0f), -64.25098419189453f);
    EXPECT_EQ(gammaConvert(128.0f, 1.0f), 128.0f);
    EXPECT_EQ(gammaConvert(0.0f, 1.8f), 0.0f);
    EXPECT_EQ(gammaConvert(255.0f, 1.8f), 255.0f);
    // NaN differs from itself, so EXPECT_EQ could not test this; isnan shows that the input is
    // passed on and not turned into a number.
    EXPECT_TRUE(std::isnan(gammaConvert(std::nanf(""), 1.8f)));
}

// Coordinates and fractions -------------------------------------------------------------------

TEST_F(ParamReadersTest, PositionDividesPixelsAndTakesPercentAsFractions) {
    // Four spellings of the same position. Both coordinates are divided by the one scale given,
    // 320 / 640 = 0.5 and 160 / 640 = 0.25, while a percentage ignores the scale, and the two
    // kinds may be mixed.
    const char* texts[] = {"320,160", "50%,25%", "(320 , 25 %)", "50 %;160)"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        openText(text);
        float out[2] = {};
        EXPECT_EQ(readPosition(t.reader, out, 640.0f), 0);
        EXPECT_EQ(out[0], 0.5f);
        EXPECT_EQ(out[1], 0.25f);
        EXPECT_EQ(t.reader.peek(), kEnd);
    }
    const FailureCase failures[] = {{"", "\nNo parameter found. <line 1>\n"},
                                    {"320,", "\n2nd parameter not found. <line 1>\n"}};
    for (const FailureCase& c : failures) {
        SCOPED_TRACE(c.text);
        openText(c.text);
        float out[2] = {};
        EXPECT_EQ(readPosition(t.reader, out, 640.0f), -1);
        EXPECT_EQ(console_.text(), c.message);
    }
}

TEST_F(ParamReadersTest, FractionTakesPercentAsHundredths) {
    struct Case {
        const char* text;
        float value;
    };
    // v x 0.01 is computed in double and rounded once: 30% is exactly 0.3f.
    const Case cases[] = {{"30%", 0.3f}, {"2.2", 2.2f}, {"(220 %)", 2.2f}, {"-5%", -0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        openText(c.text);
        float value = 0.0f;
        EXPECT_EQ(readFraction(t.reader, &value), 0);
        EXPECT_EQ(value, c.value);
    }
    // Neither a percent sign nor a closing parenthesis counts as a value of its own, so these
    // texts fail just like the empty one.
    for (const char* text : {"", "%", ")"}) {
        SCOPED_TRACE(text);
        openText(text);
        float value = kUnset;
        EXPECT_EQ(readFraction(t.reader, &value), -1);
        EXPECT_EQ(console_.text(), "\nNo parameter found. <line 1>\n");
    }
}

// The second value is optional: when it is absent or zero, the first is stored in both places and
// the call still succeeds without a message.
TEST_F(ParamReadersTest, FractionPairRepeatsAMissingOrZeroSecondValue) {
    struct Case {
        const char* text;
        float first, second;
        int lookahead;
    };
    // In "0.5,x" the comma is consumed while looking for the second value and x is left. The -0 is
    // replaced as well, because negative zero compares equal to zero.
    const Case cases[] = {{"30%", 0.3f, 0.3f, kEnd},     {"30%,0", 0.3f, 0.3f, kEnd},
                          {"30%,10%", 0.3f, 0.1f, kEnd}, {"(2 3)", 2.0f, 3.0f, kEnd},
                          {"0.5,x", 0.5f, 0.5f, 'x'},    {"1,-0", 1.0f, 1.0f, kEnd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        openText(c.text);
        float out[2] = {kUnset, kUnset};
        EXPECT_EQ(readFractionPair(t.reader, out), 0);
        EXPECT_EQ(out[0], c.first);
        EXPECT_EQ(out[1], c.second);
        EXPECT_EQ(t.reader.peek(), c.lookahead);
        EXPECT_EQ(console_.text(), "");
    }
    // Only the first value is required, so its absence is the one case here that fails and prints.
    openText("x");
    float out[2] = {};
    EXPECT_EQ(readFractionPair(t.reader, out), -1);
    EXPECT_EQ(console_.text(), "\nNo parameter found. <line 1>\n");
}

// These readers return how many values they found, from 0 to 4, and not the 0 or -1 of the others,
// so 0 means that nothing was read. Here 64 / 640 = 0.1 and 50% = 0.5.
TEST_F(ParamReadersTest, CoordsCountTheirValuesAndClearTheRest) {
    openText("64,50%");
    float out[4] = {kUnset, kUnset, kUnset, kUnset};
    EXPECT_EQ(readCoords(t.reader, out, 640.0f), 2);
    EXPECT_THAT(out, testing::ElementsAre(0.1f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(console_.text(), "");

    // Four at most: the fifth stays in the input.
    openText("1,2,3,4,5");
    EXPECT_EQ(readCoords(t.reader, out, 1.0f), 4);
    EXPECT_THAT(out, testing::ElementsAre(1.0f, 2.0f, 3.0f, 4.0f));
    // The separator after the fourth value is already consumed, so the look-ahead is the 5 itself
    // and not the comma.
    EXPECT_EQ(t.reader.peek(), '5');

    // No frame: a parenthesis is not a value.
    openText("(64)");
    out[0] = kUnset;
    EXPECT_EQ(readCoords(t.reader, out, 640.0f), 0);
    EXPECT_THAT(out, testing::ElementsAre(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.reader.peek(), '(');
    EXPECT_EQ(console_.text(), "\nNo parameter found. <line 1>\n");

    openText("x");
    // Same result as readCoords for a text without numbers, but with no message; the caller learns
    // of it from the count alone.
    EXPECT_EQ(readCoordsQuiet(t.reader, out, 640.0f), 0);
    EXPECT_EQ(console_.text(), "");
    openText(" 10%");
    EXPECT_EQ(readCoordsQuiet(t.reader, out, 640.0f), 1);
    // The scale of 640 plays no part here, since a percentage is already a fraction.
    EXPECT_EQ(out[0], 0.1f);
}

// Plain numbers -------------------------------------------------------------------------------

TEST_F(ParamReadersTest, PlainReadersLeaveAPercentSignInTheInput) {
    // The percent sign stops the reader before the closing parenthesis, so both characters remain
    // in the input.
    openText("(5%)");
    float value = 0.0f;
    EXPECT_EQ(readOneNumber(t.reader, &value), 0);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(t.reader.peek(), '%');

    openText("(3 , 4) x");
    float two[2] = {};
    EXPECT_EQ(readTwoNumbers(t.reader, two), 0);
    EXPECT_THAT(two, testing::ElementsAre(3.0f, 4.0f));
    // The closing parenthesis is consumed, but separators behind it are not, so the space comes
    // next.
    EXPECT_EQ(t.reader.peek(), ' ');

    // The percent sign is not a separator, so the search for the second number stops at it
    // although a 4 follows.
    openText("3%,4");
    EXPECT_EQ(readTwoNumbers(t.reader, two), -1);
    EXPECT_EQ(console_.text(), "\n2nd parameter not found. <line 1>\n");
    openText("");
    EXPECT_EQ(readOneNumber(t.reader, &value), -1);
    EXPECT_EQ(console_.text(), "\nNo parameter found. <line 1>\n");
    openText("x");
    EXPECT_EQ(readTwoNumbers(t.reader, two), -1);
    EXPECT_EQ(console_.text(), "\nNo parameter found. <line 1>\n");
}

// Looks for a number that may be absent. Failure is reported by the result alone, and the opening
// parenthesis it passed on the way is not given back: after "(x" the next character is x.
TEST_F(ParamReadersTest, OptionalNumberFailsSilentlyAndKeepsTheParenthesis) {
    openText("(x");
    float value = kUnset;
    EXPECT_EQ(readOptionalNumber(t.reader, &value), -1);
    EXPECT_EQ(value, kUnset);
    EXPECT_EQ(t.reader.peek(), 'x');
    EXPECT_EQ(console_.text(), "");

    openText(" ( 7 ) ;");
    EXPECT_EQ(readOptionalNumber(t.reader, &value), 0);
    EXPECT_EQ(value, 7.0f);
    // The inner spaces and the closing parenthesis are gone, but the space before the semicolon
    // stays.
    EXPECT_EQ(t.reader.peek(), ' ');
}

// File names ----------------------------------------------------------------------------------

struct NameCase {
    const char* label;
    std::string text;
    bool shiftJis;
    int result;
    std::string stored;
    std::string echo;
    int lookahead;
};

// Prints the label and not the text, because some texts hold bytes above 0x7F that are not
// readable as plain characters.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class ReadFileNameTest : public testing::TestWithParam<NameCase>, protected ReaderFixture {};

// The result is the length of the stored name plus one for the terminating NUL: glow.bmp has 8
// characters and gives 9. An empty name therefore gives 1, which keeps it apart from the -1 of a
// failure.
TEST_P(ReadFileNameTest, StoresUpToTheEndingCharacterAndEchoesWhatItConsumes) {
    // Pairs of first and last lead byte, both inclusive, closed by a pair of zeros. It is static
    // so that the table outlives the reader's pointer to it.
    static const uint8_t kShiftJis[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    const NameCase& c = GetParam();
    openText(c.text);
    // Has to follow openText, which replaces the reader and with it the table pointer.
    if (c.shiftJis) t.reader.leadBytes = kShiftJis;
    char buffer[255];
    EXPECT_EQ(readFileName(t.reader, buffer, sizeof(buffer)), c.result);
    EXPECT_EQ(std::string(buffer), c.stored);
    EXPECT_EQ(console_.text(), c.echo);
    EXPECT_EQ(t.reader.peek(), c.lookahead);
    t.reader.close();
    t.reader.leadBytes = nullptr;
}

// Leading separators and the opening quote are skipped without echo, while the ending character is
// echoed but not stored. A comma does not end a bare name. With the table set, 0x81 takes the next
// byte along, so a quote or space there is part of the name; without it 0x81 stands alone and the
// space ends the name.
INSTANTIATE_TEST_SUITE_P(
    Names, ReadFileNameTest,
    testing::Values(
        NameCase{"quoted", "\"my file.bmp\" rest", false, 12, "my file.bmp", "my file.bmp\"", ' '},
        NameCase{"bare", " , glow.bmp next", false, 9, "glow.bmp", "glow.bmp ", 'n'},
        NameCase{"semicolon", "=glow.bmp;x", false, 9, "glow.bmp", "glow.bmp;", 'x'},
        NameCase{"comma", "a,b.bmp\r\n", false, 8, "a,b.bmp", "a,b.bmp\r", '\n'},
        NameCase{"quote ends bare", "a\"b", false, 2, "a", "a\"", 'b'},
        NameCase{"quoted keeps all", "\"a;b\tc\"", false, 6, "a;b\tc", "a;b\tc\"", kEnd},
        NameCase{"empty quoted", "\"\"x", false, 1, "", "\"", 'x'},
        NameCase{"end of file", "name", false, 5, "name", "name", kEnd},
        NameCase{"nothing", "", false, 1, "", "", kEnd},
        NameCase{"second byte quote", "\x81\" x", true, 3, "\x81\"", "\x81\" ", 'x'},
        NameCase{"second byte space", "\"\x81 \x81\"\" y", true, 5, "\x81 \x81\"", "\x81 \x81\"\"",
                 ' '},
        NameCase{"no table", "\x81 x", false, 2, "\x81", "\x81 ", 'x'}));

TEST_F(ParamReadersTest, FileNameLongerThanTheBufferFails) {
    char buffer[255];
    // 254 characters and the NUL fill the 255 bytes exactly, the longest name that still succeeds.
    openText(std::string(254, 'n') + " x");
    EXPECT_EQ(readFileName(t.reader, buffer, sizeof(buffer)), 255);
    EXPECT_EQ(std::string(buffer), std::string(254, 'n'));

    openText(std::string(300, 'n'));
    EXPECT_EQ(readFileName(t.reader, buffer, sizeof(buffer)), -1);
    // Even on failure the buffer holds a terminated string, cut to its first 254 characters.
    EXPECT_EQ(std::string(buffer), std::string(254, 'n'));
    EXPECT_EQ(console_.text(), std::string(255, 'n'));  // the byte that did not fit is echoed
    // The 255th character was consumed when it failed to fit, so 300 - 255 = 45 are left.
    EXPECT_EQ(rest(), std::string(45, 'n'));
}

}  // namespace
}  // namespace plovane
