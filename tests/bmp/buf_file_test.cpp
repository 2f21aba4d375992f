// Tests of the buffered input and output files: byte order, end of file, messages, a full disk.
#include "bmp/buf_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/console.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

class BufFileTest : public testing::Test {
   protected:
    void SetUp() override {
        gBufReader.close();
        gBufWriter.close();
        setConsoleSink(&console_);
    }
    void TearDown() override {
        gBufReader.close();
        gBufWriter.close();
        setConsoleSink(nullptr);
    }
    std::string console_;
};

using BufReaderTest = BufFileTest;
using BufWriterTest = BufFileTest;

TEST_F(BufReaderTest, ReadsBothByteOrders) {
    const std::string path = writeTempFile({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0x00});
    ASSERT_EQ(gBufReader.open(path.c_str()), 0);
    EXPECT_EQ(gBufReader.isClosed(), 0);
    EXPECT_EQ(gBufReader.readDword(), 0x78563412u);
    EXPECT_EQ(gBufReader.readWord(), 0xBC9Au);
    EXPECT_EQ(gBufReader.readByte(), 0xFF);  // 255 is a byte, not the end
    EXPECT_EQ(gBufReader.readByte(), 0x00);
    EXPECT_EQ(gBufReader.bytesRead(), 8u);

    ASSERT_EQ(gBufReader.open(path.c_str()), 0);
    EXPECT_EQ(gBufReader.bytesRead(), 0u);
    EXPECT_EQ(gBufReader.readDwordBigEndian(), 0x12345678u);
    EXPECT_EQ(console_, "");
}

TEST_F(BufReaderTest, EndOfFileClosesAndKeepsCount) {
    const std::string path = writeTempFile({1, 2, 3});
    ASSERT_EQ(gBufReader.open(path.c_str()), 0);
    for (int expected : {1, 2, 3}) EXPECT_EQ(gBufReader.readByte(), expected);
    EXPECT_EQ(gBufReader.isClosed(), 0);
    EXPECT_EQ(gBufReader.readByte(), -1);
    EXPECT_EQ(gBufReader.isClosed(), -1);
    EXPECT_EQ(gBufReader.readByte(), -1);
    EXPECT_EQ(gBufReader.bytesRead(), 3u);
}

TEST_F(BufReaderTest, MissingBytesEnterWordsAsFF) {
    const std::string path = writeTempFile({0x34, 0x12, 0x56});
    ASSERT_EQ(gBufReader.open(path.c_str()), 0);
    EXPECT_EQ(gBufReader.readWord(), 0x1234u);
    EXPECT_EQ(gBufReader.readWord(), 0xFF56u);
    EXPECT_EQ(gBufReader.isClosed(), -1);
    EXPECT_EQ(gBufReader.readDword(), 0xFFFFFFFFu);
    EXPECT_EQ(gBufReader.readDwordBigEndian(), 0xFFFFFFFFu);
    EXPECT_EQ(gBufReader.bytesRead(), 3u);
}

TEST_F(BufReaderTest, ReadsAcrossManyBuffers) {
    std::vector<uint8_t> bytes(3 * kBufFileSize + 7);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    ASSERT_EQ(gBufReader.open(writeTempFile(bytes).c_str()), 0);
    size_t mismatches = 0;
    for (uint8_t expected : bytes) mismatches += gBufReader.readByte() != expected;
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(gBufReader.readByte(), -1);
    EXPECT_EQ(gBufReader.bytesRead(), bytes.size());
}

TEST_F(BufReaderTest, MissingFileIsReported) {
    EXPECT_EQ(gBufReader.open("/nonexistent-dir/in.bmp"), -1);
    EXPECT_EQ(console_, "Cannot open RD file : /nonexistent-dir/in.bmp\n");
    EXPECT_EQ(gBufReader.isClosed(), -1);
    EXPECT_EQ(gBufReader.readByte(), -1);
}

TEST_F(BufWriterTest, WritesLittleEndianAndCounts) {
    const std::string path =
        writeTempFile({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // emptied by open
    ASSERT_EQ(gBufWriter.open(path.c_str()), 0);
    EXPECT_EQ(gBufWriter.isClosed(), 0);
    EXPECT_EQ(gBufWriter.writeDword(0x12345678), 0);
    EXPECT_EQ(gBufWriter.writeWord(0xBEEF), 0);
    EXPECT_EQ(gBufWriter.writeByte(0xFF), 0);   // 255 is not taken for a failure
    EXPECT_EQ(gBufWriter.writeByte(0x1A7), 0);  // low 8 bits only
    EXPECT_EQ(gBufWriter.bytesWritten(), 8u);
    gBufWriter.close();
    gBufWriter.close();
    EXPECT_EQ(gBufWriter.isClosed(), -1);
    EXPECT_THAT(fileBytes(path),
                testing::ElementsAre(0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE, 0xFF, 0xA7));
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

TEST_F(BufWriterTest, UncreatableFileIsReported) {
    EXPECT_EQ(gBufWriter.open("/nonexistent-dir/out.bmp"), -1);
    EXPECT_EQ(console_, "Cannot open WR file : /nonexistent-dir/out.bmp\n");
    EXPECT_EQ(gBufWriter.isClosed(), -1);
}

// The failure shows when the first full buffer goes to the system: one message, then the file
// is closed and every later transfer does nothing.
TEST_F(BufWriterTest, FullDiskIsReportedOnceAtFirstBufferHandOff) {
    ASSERT_EQ(gBufWriter.open("/dev/full"), 0);
    int firstFailure = -1;
    for (int i = 0; i < 3 * kBufFileSize && firstFailure < 0; ++i) {
        if (gBufWriter.writeByte(i) != 0) firstFailure = i;
    }
    EXPECT_EQ(firstFailure, kBufFileSize);
    EXPECT_EQ(gBufWriter.bytesWritten(), uint32_t(kBufFileSize));
    EXPECT_EQ(gBufWriter.isClosed(), -1);
    EXPECT_EQ(gBufWriter.writeByte(0), -1);
    EXPECT_EQ(gBufWriter.writeDword(0), -1);
    gBufWriter.close();
    EXPECT_EQ(console_, "File writing error.(or Disk full)\n");
}

// The last, partial buffer reaches the file only at close: its loss is a failed write like any
// other, reported once, and seen by writeFailed until the next open.
TEST_F(BufWriterTest, FailedFinalFlushIsAFailedWrite) {
    ASSERT_EQ(gBufWriter.open("/dev/full"), 0);
    EXPECT_EQ(gBufWriter.writeDword(0x01020304), 0);
    EXPECT_FALSE(gBufWriter.writeFailed());
    gBufWriter.close();
    EXPECT_EQ(gBufWriter.isClosed(), -1);
    EXPECT_TRUE(gBufWriter.writeFailed());
    EXPECT_EQ(console_, "File writing error.(or Disk full)\n");
    gBufWriter.close();
    EXPECT_EQ(console_, "File writing error.(or Disk full)\n");

    ASSERT_EQ(gBufWriter.open("/dev/null"), 0);
    EXPECT_FALSE(gBufWriter.writeFailed());
    gBufWriter.writeDword(1);
    gBufWriter.close();
    EXPECT_FALSE(gBufWriter.writeFailed());
}

TEST_F(BufWriterTest, FailedWriteDuringTheRowsIsReportedOnceAndRemembered) {
    ASSERT_EQ(gBufWriter.open("/dev/full"), 0);
    for (int i = 0; i < 2 * kBufFileSize; ++i) gBufWriter.writeByte(i);
    gBufWriter.close();
    EXPECT_TRUE(gBufWriter.writeFailed());
    EXPECT_EQ(console_, "File writing error.(or Disk full)\n");
}

// A regular output is locked before it is emptied: while another writer holds it, the open fails
// as for a file that cannot be created and the other writer's bytes stay as they are.
TEST_F(BufWriterTest, RegularOutputHeldByAnotherWriterIsRefusedUntouched) {
    TempDir dir;
    const std::string path = dir.file("out.bmp");
    dir.write("out.bmp", "other run");
    const int other = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(gBufWriter.open(path.c_str()), -1);
    EXPECT_EQ(console_, "Cannot open WR file : " + path + "\n");
    EXPECT_EQ(gBufWriter.isClosed(), -1);
    EXPECT_EQ(readFileBytes(path), "other run");

    // Released, the file is emptied and written; while this writer has it, nobody else gets it.
    ::close(other);
    console_.clear();
    ASSERT_EQ(gBufWriter.open(path.c_str()), 0);
    EXPECT_EQ(readFileBytes(path), "");
    const int late = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(late, 0);
    EXPECT_NE(flock(late, LOCK_EX | LOCK_NB), 0);
    gBufWriter.writeWord(0x4D42);
    gBufWriter.close();
    EXPECT_EQ(flock(late, LOCK_EX | LOCK_NB), 0);
    ::close(late);
    EXPECT_EQ(readFileBytes(path), "BM");
    EXPECT_EQ(console_, "");
}

// Only a regular file is a readable input: a directory, a FIFO without writer (which would block
// a plain open for ever) and a device are refused like a missing file.
TEST_F(BufReaderTest, OnlyARegularFileOpens) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("dir.bmp"));
    ASSERT_EQ(mkfifo(dir.file("fifo.bmp").c_str(), 0600), 0);
    for (const std::string& name :
         {dir.file("dir.bmp"), dir.file("fifo.bmp"), std::string("/dev/zero"), dir.file("none")}) {
        SCOPED_TRACE(name);
        console_.clear();
        EXPECT_EQ(gBufReader.open(name.c_str()), -1);
        EXPECT_EQ(gBufReader.isClosed(), -1);
        EXPECT_EQ(console_, "Cannot open RD file : " + name + "\n");
    }
}

}  // namespace
}  // namespace plovane
