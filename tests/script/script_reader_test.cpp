// Tests of the script reader: look-ahead, line counts, the skipping helpers, lead bytes, files.
#include "script/script_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace plovane {
namespace {

// Drives the script reader directly over texts in memory and checks the characters it delivers,
// its line count and the helpers that skip text. Each test opens a text, advances with next() or a
// helper, and then looks at peek(), lineNumber() or the reader's own fields. The fixture keeps a
// copy of the text, because the reader refers to the bytes while reading, and closes the reader in
// TearDown before that copy goes away. The last test runs outside the fixture, since it ends its
// process.
class ScriptReaderTest : public RenderTest {
   protected:
    void TearDown() override { t.reader.close(); }

    // The reader over \a text; the text must outlive the reading.
    void open(const std::string& text) {
        text_ = text;
        ASSERT_EQ((t.reader.open(text_.data(), text_.size()), 0), 0);
    }
    // Everything next() delivers up to the end of the file.
    std::string drain() {
        std::string rest;
        for (int c; (c = t.reader.next()) != kEndOfFile;) rest.push_back(static_cast<char>(c));
        return rest;
    }

    std::string text_;
};

TEST_F(ScriptReaderTest, EmptyScriptEndsAtOnceAndStaysEnded) {
    open("");
    // Before the first next() there is no current character and the field is 0, while the
    // look-ahead is already available.
    EXPECT_EQ(t.reader.current_, 0);
    EXPECT_EQ(t.reader.peek(), kEndOfFile);
    EXPECT_EQ(t.reader.lineNumber(), 1);
    // Reading past the end may be repeated: it gives the same result each time and does not move
    // the line count.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.reader.next(), kEndOfFile);
    EXPECT_EQ(t.reader.lineNumber(), 1);
}

// The length is passed to the string because a NUL would otherwise end it, and the literal is
// split because B would be read as another hex digit of the escape.
TEST_F(ScriptReaderTest, DeliversEveryByteOnceWithOneLookAhead) {
    // NUL and bytes above 0x7F are characters like any other, not the end of the file.
    open(
        std::string("A\0\xFF"
                    "B",
                    4));
    EXPECT_EQ(t.reader.peek(), 'A');
    EXPECT_EQ(t.reader.next(), 'A');
    EXPECT_EQ(t.reader.current_, 'A');
    EXPECT_EQ(t.reader.peek(), 0);
    EXPECT_EQ(t.reader.next(), 0);
    // Bytes arrive as values from 0 to 255, so 0xFF is 255 and cannot be mistaken for the end of
    // the file.
    EXPECT_EQ(t.reader.next(), 0xFF);
    EXPECT_EQ(t.reader.next(), 'B');
    EXPECT_EQ(t.reader.next(), kEndOfFile);
}

TEST_F(ScriptReaderTest, OnlyLineFeedsCountAsLineEnds) {
    open("AB\r\nC\rD\n");
    // The count rises when a line feed is consumed, not when it becomes the look-ahead: the fourth
    // call takes the first one and gives 2. The lone carriage return before D changes nothing.
    const int expected[] = {1, 1, 1, 2, 2, 2, 2, 3};  // after each next()
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        t.reader.next();
        EXPECT_EQ(t.reader.lineNumber(), expected[i]);
    }
}

TEST_F(ScriptReaderTest, LineNumbersGoBeyondSixteenBits) {
    open(std::string(40000, '\n'));
    drain();
    EXPECT_EQ(t.reader.lineNumber(), 40001);
}

TEST_F(ScriptReaderTest, SkipToLineEndConsumesOneTerminator) {
    struct Case {
        const char* text;
        int result;
        int lookahead;
    };
    // A line feed, a carriage return or 0x1A ends the line. Text that runs out without one of them
    // is consumed and gives -1.
    const Case cases[] = {
        {"abc\r\nx", 0, '\n'},  // of a CR LF pair the LF remains
        {"abc\nx", 0, 'x'},      {"ab\x1Ay", 0, 'y'},  {"\rz", 0, 'z'},
        {"abc", -1, kEndOfFile}, {"", -1, kEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        open(c.text);
        EXPECT_EQ(t.reader.skipToLineEnd(), c.result);
        EXPECT_EQ(t.reader.peek(), c.lookahead);
    }
}

TEST_F(ScriptReaderTest, SkipLowercaseStopsAtTheFirstOtherCharacter) {
    open("ackColor");
    EXPECT_EQ(t.reader.skipLowercase(), 0);
    EXPECT_EQ(t.reader.peek(), 'C');
    // With no lowercase letter in front, nothing is consumed.
    open("Color");
    t.reader.skipLowercase();
    EXPECT_EQ(t.reader.peek(), 'C');
}

// The two helpers differ in the double quote alone: the general one skips it, while the name
// version leaves it, as it marks the start of a quoted name.
TEST_F(ScriptReaderTest, NameSeparatorsStopAtTheDoubleQuote) {
    const std::string separators = " ,\t\r\n\x1A=;:";
    open(separators + "\"x");
    EXPECT_EQ(t.reader.skipSeparators(), 0);
    EXPECT_EQ(t.reader.peek(), 'x');
    open(separators + "\"x");
    EXPECT_EQ(t.reader.skipNameSeparators(), 0);
    EXPECT_EQ(t.reader.peek(), '"');
    // Nothing else separates: not a NUL, a parenthesis, a percent sign or a full stop.
    for (int c :
         {0, int{'('}, int{')'}, int{'%'}, int{'.'}, int{'#'}, int{'\''}, int{'\v'}, kEndOfFile}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(isSeparator(c));
        EXPECT_FALSE(isNameSeparator(c));
    }
}

TEST_F(ScriptReaderTest, LeadBytesFollowTheTableRanges) {
    EXPECT_FALSE(t.reader.isLeadByte(0x81));  // the empty table
    static const uint8_t kShiftJis[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    t.reader.leadBytes = kShiftJis;
    // 0x181 has the low byte 0x81 and so counts as a lead byte too.
    for (int c : {0x81, 0x9F, 0xE0, 0xFC, 0x181}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(t.reader.isLeadByte(c));  // only the low 8 bits count
    }
    // Values just outside the two ranges, and 0, which must not match the pair of zeros that
    // closes the table.
    for (int c : {0x80, 0xA0, 0x40, 0xDF, 0xFD, 0x00}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(t.reader.isLeadByte(c));
    }
    t.reader.leadBytes = nullptr;
    EXPECT_FALSE(t.reader.isLeadByte(0x81));
}

TEST_F(ScriptReaderTest, ReadsBytesAsTheyAreAndReopensAtTheStart) {
    // The size passed on is one less than the array, which leaves out the literal's own NUL.
    static const char kText[] = "A\r\nB\x1A";
    t.reader.open(kText, sizeof(kText) - 1);
    EXPECT_TRUE(t.reader.open_);
    EXPECT_EQ(drain(), "A\r\nB\x1A");
    EXPECT_EQ(t.reader.lineNumber(), 2);
    EXPECT_EQ(t.reader.offset(), 5u);
    // Opens again without a close in between; position, line and current character must all start
    // over.
    t.reader.open(kText, sizeof(kText) - 1);
    EXPECT_EQ(t.reader.lineNumber(), 1);
    EXPECT_EQ(t.reader.offset(), 0u);
    EXPECT_EQ(t.reader.current_, 0);
    EXPECT_EQ(t.reader.next(), 'A');
}

TEST_F(ScriptReaderTest, CloseTwiceClosesOnce) {
    open("abc");
    t.reader.close();
    EXPECT_FALSE(t.reader.open_);
    t.reader.close();
    EXPECT_FALSE(t.reader.open_);
}

TEST_F(ScriptReaderTest, ReportAtLineAddsTheLookAheadLine) {
    open("a\nb");
    t.reader.next();
    t.reader.next();
    ConsoleCapture console(t.console);
    reportAtLine(t.reader, "\nNo parameter found.");
    reportAtLine(t.reader, "\nInvalid File No. Assign : %d ", -1);
    EXPECT_EQ(console.text(),
              "\nNo parameter found. <line 2>\n\nInvalid File No. Assign : -1  <line 2>\n");
}

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test run, and
// compares all that the child writes to stderr.
TEST(ScriptReaderDeathTest, FailAtLineEndsWithThePrompt) {
    EXPECT_EXIT(
        {
            isolateConsole();
            TestRender t;
            asProgram([&] {
                t.reader.open("", 0);
                failAtLine(t.reader, "\nLevel Under Zero.");
            });
        },
        testing::ExitedWithCode(1),
        testing::Eq("\nLevel Under Zero. <line 1>\n\n<< Hit any key to quit >> "));
}

}  // namespace
}  // namespace plovane
