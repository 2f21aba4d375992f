// The program's files: whole reads of regular files only, and the output file's lock, checks,
// buffering and completion.
#include "driver/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/console.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Only a regular file is a readable input: a directory, a FIFO without writer (which would block
// a plain open for ever) and a device are refused like a missing file.
TEST(ReadWholeFile, ReadsRegularFilesOnly) {
    TempDir dir;
    dir.write("s.txt", std::string("A\0B", 3));
    const ReadFile file = readWholeFile(dir.file("s.txt"), kMostScriptBytes);
    EXPECT_TRUE(file.read);
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), std::string("A\0B", 3));
    std::filesystem::create_directory(dir.file("dir.bmp"));
    ASSERT_EQ(mkfifo(dir.file("fifo.bmp").c_str(), 0600), 0);
    for (const std::string& name :
         {dir.file("dir.bmp"), dir.file("fifo.bmp"), std::string("/dev/zero"), dir.file("none")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(readWholeFile(name, kMostScriptBytes).read);
    }
}

// A file is sized before it is read: one above the most bytes is left unread (a sparse file of a
// terabyte costs nothing), one at the most is read whole.
TEST(ReadWholeFile, FileAboveItsMostBytesIsLeftUnread) {
    TempDir dir;
    dir.write("ten.txt", "0123456789");
    EXPECT_TRUE(readWholeFile(dir.file("ten.txt"), 10).read);
    const ReadFile over = readWholeFile(dir.file("ten.txt"), 9);
    EXPECT_FALSE(over.read);
    EXPECT_TRUE(over.tooLarge);
    EXPECT_TRUE(over.bytes.empty());
    const int fd = ::open(dir.file("sparse.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 40), 0);
    ::close(fd);
    EXPECT_TRUE(readWholeFile(dir.file("sparse.txt"), kMostScriptBytes).tooLarge);
}

// Files of every size around the 2 MiB from which the bytes get memory of their own come back
// whole, byte for byte.
TEST(ReadWholeFile, LargeFilesAreReadWhole) {
    TempDir dir;
    constexpr size_t kMiB = size_t{1} << 20;
    for (const size_t size : {2 * kMiB - 1, 2 * kMiB, 4 * kMiB + 5}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 4093);
        dir.write("large.bmp", bytes);
        const ReadFile file = readWholeFile(dir.file("large.bmp"), kMostScriptBytes);
        EXPECT_TRUE(file.read);
        EXPECT_TRUE(std::string(file.bytes.begin(), file.bytes.end()) == bytes);
    }
}

// A regular output is locked before it is emptied: while another writer holds it, the open fails
// and the other writer's bytes stay as they are; once made, nobody else gets it until complete.
TEST(OutputFile, RegularOutputHeldByAnotherWriterIsRefusedUntouched) {
    TempDir dir;
    OutputFile output;
    output.name = dir.file("out.bmp");
    output.stopOnEscape = false;
    dir.write("out.bmp", "other run");
    const int other = ::open(output.name.c_str(), O_WRONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(output.open(), -1);
    EXPECT_EQ(readFileBytes(output.name), "other run");

    ::close(other);
    ASSERT_EQ(output.open(), 0);
    EXPECT_EQ(readFileBytes(output.name), "");
    const int late = ::open(output.name.c_str(), O_WRONLY);
    ASSERT_GE(late, 0);
    EXPECT_NE(flock(late, LOCK_EX | LOCK_NB), 0);
    const unsigned char bytes[] = {'B', 'M'};
    EXPECT_EQ(output.write(bytes, 2), 0);
    EXPECT_EQ(output.write(nullptr, 0), 0);
    EXPECT_EQ(flock(late, LOCK_EX | LOCK_NB), 0);
    ::close(late);
    EXPECT_EQ(readFileBytes(output.name), "BM");
}

// The first full buffer that reaches a full disk fails, and so does a completion that loses the
// last partial buffer.
TEST(OutputFile, FullDiskFailsAtTheFirstBufferOrAtCompletion) {
    OutputFile output;
    output.name = "/dev/full";
    output.stopOnEscape = false;
    ASSERT_EQ(output.open(), 0);
    const unsigned char row[1000] = {};
    int firstFailure = -1;
    for (int i = 0; i < 10 && firstFailure < 0; ++i) {
        if (output.write(row, sizeof(row)) != 0) firstFailure = i;
    }
    EXPECT_EQ(firstFailure, 4);  // the fifth row fills the 4096-byte buffer
    output.abandon();

    ASSERT_EQ(output.open(), 0);
    EXPECT_EQ(output.write(row, 10), 0);
    EXPECT_EQ(output.write(nullptr, 0), -1);
}

// The output reached through a link to the script or the input (made after the names were
// compared) is refused with the message of the name check, before a byte of it changes.
TEST(OutputFile, LinkToAFileTheRunReadsIsRefusedUntouched) {
    TempDir dir;
    dir.write("s.txt", "BC 1,2,3");
    dir.write("in.bmp", "BM picture");
    const ReadFile script = readWholeFile(dir.file("s.txt"), kMostScriptBytes);
    const ReadFile input = readWholeFile(dir.file("in.bmp"), kMostScriptBytes);
    struct Case {
        const char* target;
        const char* message;
    };
    for (const Case& c : {Case{"s.txt", "\nOutput file would overwrite the script : "},
                          Case{"in.bmp", "\nOutput file would overwrite the input BMP : "}}) {
        SCOPED_TRACE(c.target);
        const std::string link = dir.file(std::string("out-") + c.target + ".bmp");
        std::filesystem::create_symlink(dir.file(c.target), link);
        OutputFile output;
        output.name = link;
        output.script = &script;
        output.input = &input;
        ConsoleCapture console(output.console);
        EXPECT_EQ(output.open(), -2);
        EXPECT_EQ(console.text(), c.message + link + "\n");
    }
    EXPECT_EQ(readFileBytes(dir.file("s.txt")), "BC 1,2,3");
    EXPECT_EQ(readFileBytes(dir.file("in.bmp")), "BM picture");
}

// A FIFO without a reader would block the open for ever: it cannot be made.
TEST(OutputFile, FifoWithoutReaderIsRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("out.bmp").c_str(), 0600), 0);
    OutputFile output;
    output.name = dir.file("out.bmp");
    EXPECT_EQ(output.open(), -1);
}

}  // namespace
}  // namespace plovane
