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

class BufFileTest : public testing::Test {
   protected:
    void SetUp() override {
        gBufReader = BufReader{};
        gBufWriter = BufWriter{};
        setConsoleSink(&console_);
    }
    void TearDown() override {
        gBufReader = BufReader{};
        gBufWriter = BufWriter{};
        setConsoleSink(nullptr);
    }
    std::string console_;
};

using BufReaderTest = BufFileTest;
using BufWriterTest = BufFileTest;

TEST_F(BufReaderTest, ReadsBothByteOrders) {
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0x00};
    gBufReader.open(bytes.data(), bytes.size());
    EXPECT_EQ(gBufReader.isClosed(), 0);
    EXPECT_EQ(gBufReader.readDword(), 0x78563412u);
    EXPECT_EQ(gBufReader.readWord(), 0xBC9Au);
    EXPECT_EQ(gBufReader.readByte(), 0xFF);  // 255 is a byte, not the end
    EXPECT_EQ(gBufReader.readByte(), 0x00);
    EXPECT_EQ(gBufReader.bytesRead(), 8u);

    gBufReader.open(bytes.data(), bytes.size());
    EXPECT_EQ(gBufReader.bytesRead(), 0u);
    EXPECT_EQ(gBufReader.readDwordBigEndian(), 0x12345678u);
    EXPECT_EQ(console_, "");
}

TEST_F(BufReaderTest, EndOfFileClosesAndKeepsCount) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    gBufReader.open(bytes.data(), bytes.size());
    for (int expected : {1, 2, 3}) EXPECT_EQ(gBufReader.readByte(), expected);
    EXPECT_EQ(gBufReader.isClosed(), 0);
    EXPECT_EQ(gBufReader.readByte(), -1);
    EXPECT_EQ(gBufReader.isClosed(), -1);
    EXPECT_EQ(gBufReader.readByte(), -1);
    EXPECT_EQ(gBufReader.bytesRead(), 3u);
}

TEST_F(BufReaderTest, MissingBytesEnterWordsAsFF) {
    const std::vector<uint8_t> bytes = {0x34, 0x12, 0x56};
    gBufReader.open(bytes.data(), bytes.size());
    EXPECT_EQ(gBufReader.readWord(), 0x1234u);
    EXPECT_EQ(gBufReader.readWord(), 0xFF56u);
    EXPECT_EQ(gBufReader.isClosed(), -1);
    EXPECT_EQ(gBufReader.readDword(), 0xFFFFFFFFu);
    EXPECT_EQ(gBufReader.readDwordBigEndian(), 0xFFFFFFFFu);
    EXPECT_EQ(gBufReader.bytesRead(), 3u);
}

// A look ahead leaves the reader open at the end and is taken back by a seek; a seek past the end
// succeeds and the next read closes.
TEST_F(BufReaderTest, ScansAheadAndSeeksBack) {
    const std::vector<uint8_t> bytes = {7, 8};
    gBufReader.open(bytes.data(), bytes.size());
    EXPECT_EQ(gBufReader.scanByte(), 7);
    EXPECT_EQ(gBufReader.scanByte(), 8);
    EXPECT_EQ(gBufReader.scanByte(), -1);
    EXPECT_EQ(gBufReader.isClosed(), 0);
    EXPECT_EQ(gBufReader.seekTo(1), 0);
    EXPECT_EQ(gBufReader.readByte(), 8);
    EXPECT_EQ(gBufReader.seekTo(100), 0);
    EXPECT_EQ(gBufReader.bytesRead(), 100u);
    EXPECT_EQ(gBufReader.readByte(), -1);
    EXPECT_EQ(gBufReader.seekTo(0), -1);
}

// Header fields are held and handed over at once; a row goes over as it is.
TEST_F(BufWriterTest, HoldsHeaderFieldsUntilFlushThenHandsRowsAsTheyAre) {
    FakeTarget fake;
    gBufWriter.setTarget(fake.target());
    ASSERT_EQ(gBufWriter.open("out.bmp"), 0);
    EXPECT_EQ(gBufWriter.writeDword(0x12345678), 0);
    EXPECT_EQ(gBufWriter.writeWord(0xBEEF), 0);
    EXPECT_EQ(gBufWriter.writeByte(0xFF), 0);   // 255 is not taken for a failure
    EXPECT_EQ(gBufWriter.writeByte(0x1A7), 0);  // low 8 bits only
    EXPECT_TRUE(fake.handed.empty());
    EXPECT_EQ(gBufWriter.flush(), 0);
    const uint8_t row[] = {1, 2, 3, 0};
    EXPECT_EQ(gBufWriter.writeBytes(row, sizeof(row)), 0);
    EXPECT_EQ(gBufWriter.bytesWritten(), 12u);
    EXPECT_FALSE(fake.completed);
    gBufWriter.close();
    gBufWriter.close();
    EXPECT_TRUE(fake.completed);
    EXPECT_EQ(gBufWriter.isClosed(), -1);
    EXPECT_THAT(fake.handed, testing::ElementsAre(std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xEF,
                                                                       0xBE, 0xFF, 0xA7},
                                                  std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(console_, "");
}

TEST_F(BufWriterTest, ClosedWriterDoesNothingSilently) {
    const uint32_t count = gBufWriter.bytesWritten();
    EXPECT_EQ(gBufWriter.writeByte(1), -1);
    EXPECT_EQ(gBufWriter.writeWord(1), -1);
    EXPECT_EQ(gBufWriter.writeDword(1), -1);
    EXPECT_EQ(gBufWriter.bytesWritten(), count);
    EXPECT_EQ(console_, "");
}

TEST_F(BufWriterTest, FileThatCannotBeMadeIsReportedAndARefusalIsNot) {
    FakeTarget fake;
    fake.openAnswer = -1;
    gBufWriter.setTarget(fake.target());
    EXPECT_EQ(gBufWriter.open("/nonexistent-dir/out.bmp"), -1);
    EXPECT_EQ(console_, "Cannot open WR file : /nonexistent-dir/out.bmp\n");
    EXPECT_EQ(gBufWriter.isClosed(), -1);
    console_.clear();
    fake.openAnswer = kOutputRefused;
    EXPECT_EQ(gBufWriter.open("out.bmp"), kOutputRefused);
    EXPECT_EQ(console_, "");
    EXPECT_EQ(gBufWriter.isClosed(), -1);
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
        gBufWriter.setTarget(fake.target());
        ASSERT_EQ(gBufWriter.open("out.bmp"), 0);
        const uint8_t row[] = {1, 2, 3, 0};
        EXPECT_EQ(gBufWriter.writeBytes(row, sizeof(row)), 0);
        EXPECT_EQ(gBufWriter.writeBytes(row, sizeof(row)), atCompletion ? 0 : -1);
        EXPECT_EQ(gBufWriter.writeByte(0), atCompletion ? 0 : -1);
        gBufWriter.close();
        gBufWriter.close();
        EXPECT_TRUE(gBufWriter.writeFailed());
        EXPECT_EQ(gBufWriter.isClosed(), -1);
        EXPECT_EQ(console_, "File writing error.(or Disk full)\n");
    }
    FakeTarget fine;
    gBufWriter.setTarget(fine.target());
    ASSERT_EQ(gBufWriter.open("out.bmp"), 0);
    EXPECT_FALSE(gBufWriter.writeFailed());
}

// The target asks to stop (ESC): the bytes were taken, and the writer says so until reopened.
TEST_F(BufWriterTest, TargetThatAsksToStopIsHeard) {
    FakeTarget fake;
    fake.failAtWrite = 0;
    fake.writeAnswer = kStopWriting;
    gBufWriter.setTarget(fake.target());
    ASSERT_EQ(gBufWriter.open("out.bmp"), 0);
    const uint8_t row[] = {1, 2, 3, 0};
    EXPECT_EQ(gBufWriter.writeBytes(row, sizeof(row)), 0);
    EXPECT_TRUE(gBufWriter.stopRequested());
    EXPECT_EQ(gBufWriter.isClosed(), 0);
    EXPECT_FALSE(gBufWriter.writeFailed());
    ASSERT_EQ(gBufWriter.open("out.bmp"), 0);
    EXPECT_FALSE(gBufWriter.stopRequested());
}

}  // namespace
}  // namespace plovane
