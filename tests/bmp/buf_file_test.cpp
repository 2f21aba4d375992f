// Tests of the buffered input and output files: byte order, end of file, messages, a full disk.
#include "bmp/buf_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// An output target that keeps what it is handed, one entry a hand-off, and answers as told.
struct FakeTarget {
    int openAnswer = 0;
    int writeAnswer = 0;        // to every write from the failing one on
    size_t failAtWrite = 1000;  // the hand-off (0-based) that gets writeAnswer
    int finalAnswer = 0;        // to the completion (size 0)
    std::vector<std::vector<uint8_t>> handed;
    bool completed = false;

    OutputTarget target() {
        return OutputTarget{[](void* user) { return static_cast<FakeTarget*>(user)->openAnswer; },
                            [](void* user, const uint8_t* bytes, size_t size) {
                                auto* fake = static_cast<FakeTarget*>(user);
                                if (size == 0) {
                                    fake->completed = true;
                                    return fake->finalAnswer;
                                }
                                fake->handed.emplace_back(bytes, bytes + size);
                                return fake->handed.size() > fake->failAtWrite ? fake->writeAnswer
                                                                               : 0;
                            },
                            this};
    }
};

class BufFileTest : public RenderTest {
   protected:
    void SetUp() override { t.console.sink = stringSink(&console_); }
    std::string console_;
};

using BufReaderTest = BufFileTest;
using BufWriterTest = BufFileTest;

TEST_F(BufReaderTest, ReadsBothByteOrders) {
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0x00};
    t.input.reader.open(bytes.data(), bytes.size());
    EXPECT_EQ(t.input.reader.isClosed(), 0);
    EXPECT_EQ(t.input.reader.readDword(), 0x78563412u);
    EXPECT_EQ(t.input.reader.readWord(), 0xBC9Au);
    EXPECT_EQ(t.input.reader.readByte(), 0xFF);  // 255 is a byte, not the end
    EXPECT_EQ(t.input.reader.readByte(), 0x00);
    EXPECT_EQ(t.input.reader.bytesRead(), 8u);

    t.input.reader.open(bytes.data(), bytes.size());
    EXPECT_EQ(t.input.reader.bytesRead(), 0u);
    EXPECT_EQ(t.input.reader.readDwordBigEndian(), 0x12345678u);
    EXPECT_EQ(console_, "");
}

TEST_F(BufReaderTest, EndOfFileClosesAndKeepsCount) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    t.input.reader.open(bytes.data(), bytes.size());
    for (int expected : {1, 2, 3}) EXPECT_EQ(t.input.reader.readByte(), expected);
    EXPECT_EQ(t.input.reader.isClosed(), 0);
    EXPECT_EQ(t.input.reader.readByte(), -1);
    EXPECT_EQ(t.input.reader.isClosed(), -1);
    EXPECT_EQ(t.input.reader.readByte(), -1);
    EXPECT_EQ(t.input.reader.bytesRead(), 3u);
}

TEST_F(BufReaderTest, MissingBytesEnterWordsAsFF) {
    const std::vector<uint8_t> bytes = {0x34, 0x12, 0x56};
    t.input.reader.open(bytes.data(), bytes.size());
    EXPECT_EQ(t.input.reader.readWord(), 0x1234u);
    EXPECT_EQ(t.input.reader.readWord(), 0xFF56u);
    EXPECT_EQ(t.input.reader.isClosed(), -1);
    EXPECT_EQ(t.input.reader.readDword(), 0xFFFFFFFFu);
    EXPECT_EQ(t.input.reader.readDwordBigEndian(), 0xFFFFFFFFu);
    EXPECT_EQ(t.input.reader.bytesRead(), 3u);
}

// A look ahead leaves the reader open at the end and is taken back by a seek; a seek past the end
// succeeds and the next read closes.
TEST_F(BufReaderTest, ScansAheadAndSeeksBack) {
    const std::vector<uint8_t> bytes = {7, 8};
    t.input.reader.open(bytes.data(), bytes.size());
    EXPECT_EQ(t.input.reader.scanByte(), 7);
    EXPECT_EQ(t.input.reader.scanByte(), 8);
    EXPECT_EQ(t.input.reader.scanByte(), -1);
    EXPECT_EQ(t.input.reader.isClosed(), 0);
    EXPECT_EQ(t.input.reader.seekTo(1), 0);
    EXPECT_EQ(t.input.reader.readByte(), 8);
    EXPECT_EQ(t.input.reader.seekTo(100), 0);
    EXPECT_EQ(t.input.reader.bytesRead(), 100u);
    EXPECT_EQ(t.input.reader.readByte(), -1);
    EXPECT_EQ(t.input.reader.seekTo(0), -1);
}

// Header fields are held and handed over at once; a row goes over as it is.
TEST_F(BufWriterTest, HoldsHeaderFieldsUntilFlushThenHandsRowsAsTheyAre) {
    FakeTarget fake;
    t.writer.setTarget(fake.target());
    ASSERT_EQ(t.writer.open("out.bmp"), 0);
    EXPECT_EQ(t.writer.writeDword(0x12345678), 0);
    EXPECT_EQ(t.writer.writeWord(0xBEEF), 0);
    EXPECT_EQ(t.writer.writeByte(0xFF), 0);   // 255 is not taken for a failure
    EXPECT_EQ(t.writer.writeByte(0x1A7), 0);  // low 8 bits only
    EXPECT_TRUE(fake.handed.empty());
    EXPECT_EQ(t.writer.flush(), 0);
    const uint8_t row[] = {1, 2, 3, 0};
    EXPECT_EQ(t.writer.writeBytes(row, sizeof(row)), 0);
    EXPECT_EQ(t.writer.bytesWritten(), 12u);
    EXPECT_FALSE(fake.completed);
    t.writer.close();
    t.writer.close();
    EXPECT_TRUE(fake.completed);
    EXPECT_EQ(t.writer.isClosed(), -1);
    EXPECT_THAT(fake.handed, testing::ElementsAre(std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xEF,
                                                                       0xBE, 0xFF, 0xA7},
                                                  std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(console_, "");
}

TEST_F(BufWriterTest, ClosedWriterDoesNothingSilently) {
    const uint32_t count = t.writer.bytesWritten();
    EXPECT_EQ(t.writer.writeByte(1), -1);
    EXPECT_EQ(t.writer.writeWord(1), -1);
    EXPECT_EQ(t.writer.writeDword(1), -1);
    EXPECT_EQ(t.writer.bytesWritten(), count);
    EXPECT_EQ(console_, "");
}

TEST_F(BufWriterTest, FileThatCannotBeMadeIsReportedAndARefusalIsNot) {
    FakeTarget fake;
    fake.openAnswer = -1;
    t.writer.setTarget(fake.target());
    EXPECT_EQ(t.writer.open("/nonexistent-dir/out.bmp"), -1);
    EXPECT_EQ(console_, "Cannot open WR file : /nonexistent-dir/out.bmp\n");
    EXPECT_EQ(t.writer.isClosed(), -1);
    console_.clear();
    fake.openAnswer = kOutputRefused;
    EXPECT_EQ(t.writer.open("out.bmp"), kOutputRefused);
    EXPECT_EQ(console_, "");
    EXPECT_EQ(t.writer.isClosed(), -1);
}

// A failed hand-off is reported once; the file is closed, every later transfer does nothing,
// and writeFailed tells it until the next open. The completion's failure counts the same.
TEST_F(BufWriterTest, FailedWriteOrCompletionIsReportedOnceAndRemembered) {
    for (const bool atCompletion : {false, true}) {
        SCOPED_TRACE(atCompletion);
        console_.clear();
        FakeTarget fake;
        fake.failAtWrite = atCompletion ? 1000 : 1;
        fake.writeAnswer = -1;
        fake.finalAnswer = atCompletion ? -1 : 0;
        t.writer.setTarget(fake.target());
        ASSERT_EQ(t.writer.open("out.bmp"), 0);
        const uint8_t row[] = {1, 2, 3, 0};
        EXPECT_EQ(t.writer.writeBytes(row, sizeof(row)), 0);
        EXPECT_EQ(t.writer.writeBytes(row, sizeof(row)), atCompletion ? 0 : -1);
        EXPECT_EQ(t.writer.writeByte(0), atCompletion ? 0 : -1);
        t.writer.close();
        t.writer.close();
        EXPECT_TRUE(t.writer.writeFailed());
        EXPECT_EQ(t.writer.isClosed(), -1);
        EXPECT_EQ(console_, "File writing error.(or Disk full)\n");
    }
    FakeTarget fine;
    t.writer.setTarget(fine.target());
    ASSERT_EQ(t.writer.open("out.bmp"), 0);
    EXPECT_FALSE(t.writer.writeFailed());
}

// The target asks to stop (ESC): the bytes were taken, and the writer says so until reopened.
TEST_F(BufWriterTest, TargetThatAsksToStopIsHeard) {
    FakeTarget fake;
    fake.failAtWrite = 0;
    fake.writeAnswer = kStopWriting;
    t.writer.setTarget(fake.target());
    ASSERT_EQ(t.writer.open("out.bmp"), 0);
    const uint8_t row[] = {1, 2, 3, 0};
    EXPECT_EQ(t.writer.writeBytes(row, sizeof(row)), 0);
    EXPECT_TRUE(t.writer.stopRequested());
    EXPECT_EQ(t.writer.isClosed(), 0);
    EXPECT_FALSE(t.writer.writeFailed());
    ASSERT_EQ(t.writer.open("out.bmp"), 0);
    EXPECT_FALSE(t.writer.stopRequested());
}

}  // namespace
}  // namespace plovane
