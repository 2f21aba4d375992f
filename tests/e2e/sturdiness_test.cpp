// End-to-end: outputs and inputs that are not what they seem, a run that fails after its rows have
// begun, an output held by another run or one that would replace the script, and the width that
// the memory budget allows.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "output/output_stage.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

const std::string kPrompt = "\n<< Hit any key to quit >> ";

// Any run here that blocks this long is a fault (a FIFO opened for reading waits for a writer).
constexpr unsigned kTimeoutSeconds = 20;

class Sturdiness : public testing::Test {
   protected:
    RunResult run(const std::vector<std::string>& args) {
        return runPlovane(args, dir_.path(), {}, kTimeoutSeconds);
    }
    std::string file(const std::string& name) const { return readFileBytes(dir_.file(name)); }
    void link(const std::string& target, const std::string& name) const {
        std::filesystem::create_symlink(target, dir_.file(name));
    }
    TempDir dir_;
};

// Once the rows have begun, a failure ends the run with exit code 1, after the same message as
// before and without a key prompt, and the file keeps what was written. A full disk is /dev/full
// behind the output's name: within the rows (a picture above one 4096-byte buffer) or only in the
// last buffer, flushed at close.
TEST_F(Sturdiness, FailuresOfTheOutputEndWithOneWithoutAPrompt) {
    std::filesystem::create_directory(dir_.file("dir.bmp"));
    dir_.write("dir.txt", "S 2,2\n");
    dir_.write("big.txt", "S 40,40\n");
    dir_.write("small.txt", "S 2,2\n");
    dir_.write("null.txt", "S 40,40\n");
    link("/dev/full", "big.bmp");
    link("/dev/full", "small.bmp");
    link("/dev/null", "null.bmp");
    struct Case {
        const char* script;
        int exitCode;
        std::string ending;
    };
    const Case cases[] = {
        {"dir.txt", 1, "=> dir.bmp \nCannot open WR file : dir.bmp\n"},
        {"big.txt", 1, "\rLeft    6 lines  File writing error.(or Disk full)\n"},
        {"small.txt", 1, "\rLeft    0 lines  File writing error.(or Disk full)\n\n"},
        // Other outputs than regular files are written as before.
        {"null.txt", 0, "\rLeft    0 lines  \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult result = run({c.script});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.output, EndsWith(c.ending));
        EXPECT_THAT(result.output, Not(HasSubstr(kPrompt)));
    }
}

// A conversion whose input ends before its last row keeps the rows it made (the one past the end
// reads as 255) and ends with exit code 1, without a prompt; a conversion whose output cannot be
// created ends the same way.
TEST_F(Sturdiness, ConversionFailuresEndWithOneWithoutAPrompt) {
    BmpFileSpec spec = tinyBmpSpec();
    spec.height = 1000;
    dir_.write("tall.bmp", readFileBytes(writeBmpFile(spec)));
    dir_.write("cut.txt", "FI\n");
    RunResult result = run({"cut.txt", "tall.bmp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, EndsWith("\rLeft  994 lines  "));
    EXPECT_EQ(file("cut.bmp").size(), 54u + 6 * 20);

    dir_.write("tiny.bmp", readFileBytes(tinyBmp()));
    std::filesystem::create_directory(dir_.file("fi.bmp"));
    dir_.write("fi.txt", "FI\n");
    result = run({"fi.txt", "tiny.bmp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output,
                EndsWith("=> fi.bmp \nWin 3.0 Type\nCannot open WR file : fi.bmp\n"));
}

// A regular output is locked for the run that writes it: another run that names the same file
// (here the lock of this test) is refused as a file that cannot be created, and leaves the file
// as the holder has it.
TEST_F(Sturdiness, OutputHeldByAnotherRunIsRefused) {
    dir_.write("a.txt", "S 3,2\n");
    dir_.write("a.bmp", "held by another run");
    const int holder = ::open(dir_.file("a.bmp").c_str(), O_WRONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    RunResult result = run({"a.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, EndsWith("=> a.bmp \nCannot open WR file : a.bmp\n"));
    EXPECT_EQ(file("a.bmp"), "held by another run");
    ::close(holder);
    result = run({"a.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(file("a.bmp").size(), 54u + 2 * 12);
}

// The script and the input picture must be regular files; anything else is a file that cannot be
// opened, with the same message and code as a missing one. A FIFO without a writer once blocked
// the open for ever, a directory as the script once made a black picture.
TEST_F(Sturdiness, NamesThatAreNotRegularFilesCannotBeOpened) {
    std::filesystem::create_directory(dir_.file("folder.txt"));
    ASSERT_EQ(mkfifo(dir_.file("pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_.file("dir.bmp"));
    ASSERT_EQ(mkfifo(dir_.file("fifo.bmp").c_str(), 0600), 0);
    dir_.write("fi.txt", "FI\n");
    struct Case {
        std::vector<std::string> args;
        std::string ending;
        std::string output;  // must not exist afterwards
    };
    const Case cases[] = {
        {{"folder.txt"}, "\nCannot open source file (RD) : folder.txt\n" + kPrompt, "folder.bmp"},
        {{"pipe.txt"}, "\nCannot open source file (RD) : pipe.txt\n" + kPrompt, "pipe.bmp"},
        {{"fi.txt", "dir.bmp"},
         "Cannot open RD file : dir.bmp\n\nErrCode=-1\n" + kPrompt,
         "fi.bmp"},
        {{"fi.txt", "fifo.bmp"},
         "Cannot open RD file : fifo.bmp\n\nErrCode=-1\n" + kPrompt,
         "fi.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, EndsWith(c.ending));
        EXPECT_FALSE(fileExists(dir_.file(c.output)));
    }
}

// A directory called plovane.txt beside the picture is no script: the search goes on to
// plovane.ini, as for a missing plovane.txt.
TEST_F(Sturdiness, DirectoryDoesNotHideTheFallbackScript) {
    dir_.write("photo.bmp", readFileBytes(tinyBmp()));
    std::filesystem::create_directory(dir_.file("plovane.txt"));
    const RunResult result = run({"photo.bmp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("\nCannot open source file (RD) : plovane.txt\n"));
    EXPECT_THAT(result.output,
                HasSubstr("plovane.ini\nNo Source Script (PLOVANER.TXT/.INI) Found.\n" + kPrompt));
    EXPECT_THAT(result.output, Not(HasSubstr("Substituting Script")));
}

// An output name that reaches the script (here through a symbolic link) is refused before
// anything is written, in both modes and for a fallback script; the script stays as it was.
TEST_F(Sturdiness, OutputThatWouldOverwriteTheScriptIsRefused) {
    const std::string photo = readFileBytes(tinyBmp());
    dir_.write("photo.bmp", photo);
    dir_.write("self.txt", "S 3,2\n");
    link("self.txt", "self.bmp");
    dir_.write("fi.txt", "FI\n");
    link("fi.txt", "fi.bmp");
    dir_.write("plain.txt", "BC 1,2,3\n");
    link("./plain.txt", "plain.bmp");
    dir_.write("plovane.txt", "FI\n");
    link("plovane.txt", "photo-cnv.bmp");
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string output;
    };
    const Case cases[] = {
        {{"self.txt"}, "self.txt", "self.bmp"},
        {{"fi.txt", "photo.bmp"}, "fi.txt", "fi.bmp"},
        {{"photo.bmp", "plain"}, "plain.txt", "plain.bmp"},
        {{"photo.bmp"}, "plovane.txt", "photo-cnv.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string before = file(c.script);
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(
            result.output,
            EndsWith("\nOutput file would overwrite the script : " + c.output + "\n" + kPrompt));
        EXPECT_THAT(result.output, Not(HasSubstr("Reading BMP Info.")));
        EXPECT_EQ(file(c.script), before);
    }
    EXPECT_EQ(file("photo.bmp"), photo);
}

// The memory that grows with the width has a budget of 1 GiB, 31 bytes a column for one row at a
// time: a picture wider than 34,636,832 is refused before the output is created, as when the
// memory is refused, in both modes (a converted copy has the input's width). The script's width
// is a float: the next one is 4 more.
TEST_F(Sturdiness, PictureWiderThanTheMemoryBudgetIsRefused) {
    constexpr int32_t kTooWide = 34636836;
    static_assert(kTooWide == kWidestPicture + 4);
    dir_.write("broad.txt", "S " + std::to_string(kTooWide) + ",1\n");
    BmpFileSpec spec;
    spec.bitsPerPixel = 1;
    spec.palette = {PaletteEntry{0, 0, 0, 0}, PaletteEntry{255, 255, 255, 0}};
    spec.width = kTooWide;
    spec.height = 2;
    spec.pixelData.assign((kTooWide + 31) / 32 * 4, 0x55);
    dir_.write("wide.bmp", readFileBytes(writeBmpFile(spec)));
    dir_.write("fi.txt", "FI\n");
    dir_.write("new.txt", "BC 1,2,3\n");
    struct Case {
        std::vector<std::string> args;
        std::string output;
    };
    const Case cases[] = {
        {{"broad.txt"}, "broad.bmp"},
        {{"fi.txt", "wide.bmp"}, "fi.bmp"},
        {{"new.txt", "wide.bmp"}, "new.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output,
                    EndsWith("=> " + c.output + " \n\nMemory getting failed.\n" + kPrompt));
        EXPECT_FALSE(fileExists(dir_.file(c.output)));
    }
}

// A script or an input picture above its most bytes (64 MiB, 1 GiB) is refused from its size,
// before a byte of it is read: sparse files of 8 GB and 1 TB once took minutes or ended the
// program with an uncaught allocation failure.
TEST_F(Sturdiness, FilesTooLargeToReadAreRefusedFromTheirSize) {
    auto sparse = [this](const std::string& name, off_t size) {
        const int fd = ::open(dir_.file(name).c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        ::close(fd);
    };
    sparse("big.txt", off_t{8} << 30);
    sparse("huge.bmp", off_t{1} << 40);
    dir_.write("s.txt", "FI\n");
    RunResult result = run({"big.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output,
                EndsWith("\nSource file too large (more than 64 MiB) : big.txt\n" + kPrompt));
    result = run({"s.txt", "huge.bmp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output,
                EndsWith("\nPicture file too large (more than 1024 MiB) : huge.bmp\n" + kPrompt));
    EXPECT_FALSE(fileExists(dir_.file("s.bmp")));
}

// The names in \a directory, sorted.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Starts the program as a job in \a directory, standard input and output on /dev/null, with at
// most \a fileBytes bytes a file (0: no limit); its pid.
pid_t startJob(const std::string& directory, const std::vector<std::string>& args,
               rlim_t fileBytes = 0) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        if (chdir(directory.c_str()) != 0) _exit(126);
        if (fileBytes != 0) {
            const rlimit limit{fileBytes, fileBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        alarm(60);
        execPlovaneAsAJob(args);
    }
    return child;
}

// The signal that ended \a child, or -1 when it exited.
int endingSignal(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// A signal that ends the program while an output is made in a temporary file beside the target
// (a PNG, every output of --watch) removes that file first and still ends the program; the old
// output stays as it was. Here the signal comes once the temporary file exists, within the rows.
TEST_F(Sturdiness, EndingSignalsLeaveNoTemporaryFileBehind) {
    dir_.write("big.txt", "S 6000,6000\nLC 255,200,100\nD G6C,50%,50%\n");
    struct Case {
        int signalNumber;
        std::vector<std::string> args;
        const char* output;
    };
    const Case cases[] = {
        {SIGINT, {"big.txt", "--format", "png", "--threads", "1"}, "big.png"},
        {SIGTERM, {"big.txt", "-o", "big.png", "--threads", "1"}, "big.png"},
        {SIGHUP, {"big.txt", "--format", "png", "--threads", "2"}, "big.png"},
        {SIGQUIT, {"big.txt", "--format", "png", "--threads", "1"}, "big.png"},
        {SIGINT, {"big.txt", "--watch", "--threads", "1"}, "big.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signalNumber));
        dir_.write(c.output, "the old output");
        const pid_t child = startJob(dir_.path(), c.args);
        ASSERT_GT(child, 0);
        const std::string prefix = std::string(c.output) + ".";
        bool made = false;
        for (int wait = 0; wait < 4000 && !made; ++wait) {
            for (const std::string& name : namesIn(dir_.path())) made |= name.rfind(prefix, 0) == 0;
            if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(made);
        kill(child, c.signalNumber);
        EXPECT_EQ(endingSignal(child), c.signalNumber);
        EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{c.output, "big.txt"}));
        EXPECT_EQ(file(c.output), "the old output");
        std::remove(dir_.file(c.output).c_str());
    }
}

// A PNG that passes the file-size limit is ended by SIGXFSZ within its write, and leaves no
// temporary file either.
TEST_F(Sturdiness, FileSizeLimitLeavesNoTemporaryFileBehind) {
    dir_.write("s.txt", "S 200,200\nLC 255,200,100\nD G6C,50%,50%\n");
    const pid_t child = startJob(dir_.path(), {"s.txt", "--format", "png"}, 4096);
    ASSERT_GT(child, 0);
    EXPECT_EQ(endingSignal(child), SIGXFSZ);
    EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"s.txt"}));
}

// A PNG is written as a BMP is: an existing file keeps its permissions, and a symbolic link named
// as the output stays a link, the picture written to the file it leads to (also when that file
// does not exist yet).
TEST_F(Sturdiness, PngOutputKeepsThePermissionsAndWritesThroughALink) {
    dir_.write("s.txt", "S 3,2\n");
    std::filesystem::create_directory(dir_.file("real"));
    dir_.write("private.png", "old");
    ASSERT_EQ(chmod(dir_.file("private.png").c_str(), 0600), 0);
    dir_.write("real/target.png", "old");
    link("real/target.png", "link.png");
    link("real/new.png", "dangling.png");
    for (const char* output : {"private.png", "link.png", "dangling.png"}) {
        SCOPED_TRACE(output);
        EXPECT_EQ(run({"s.txt", "-o", output}).exitCode, 0);
    }
    struct stat status;
    ASSERT_EQ(stat(dir_.file("private.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(file("private.png").substr(1, 3), "PNG");
    for (const char* linkName : {"link.png", "dangling.png"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir_.file(linkName))) << linkName;
    }
    EXPECT_EQ(file("real/target.png"), file("private.png"));
    EXPECT_EQ(file("real/new.png"), file("private.png"));
    EXPECT_EQ(namesIn(dir_.file("real")), (std::vector<std::string>{"new.png", "target.png"}));
}

}  // namespace
}  // namespace plovane
