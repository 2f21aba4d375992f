// End-to-end: the options of the command line with the real binary, the PNG it writes read back
// by libpng (a library other than the writer's), and standard output as the picture's target.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace plovane {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Runs the real program in a temporary folder and judges it by its exit code, its printed text and
// the files it leaves. Pictures are compared by bringing both formats to one form, packed RGB with
// the top row first: pngPixels goes through libpng, bmpPixels reads the bytes by hand. Runs within
// one test share a folder, so a picture from an earlier run stays until it is removed or written
// over, and several checks depend on that order. The watch tests run the program beside the test
// itself, in a thread or a forked child, and poll for the picture between saves of the script.
const char kGlow[] = "BC 10,20,40\nLC 255,180,60\nLP 50%,50%\nD G4C,30%,30%\n";
// The space at the end counts, since ErrorsSayWhichAndWriteNothing compares the whole output with
// this text as its last part.
const char kPrompt[] = "<< Hit any key to quit >> ";

// The pixels of a PNG as libpng reads them, 3 bytes each, rows top first; empty when it fails.
std::string pngPixels(const std::string& png, int* width = nullptr, int* height = nullptr) {
    png_image image;
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    // The format is set between the two calls: the first fills in the file's own format, and this
    // makes the second convert to 3 bytes a pixel. PNG_IMAGE_SIZE depends on it, so the buffer is
    // sized only afterwards.
    image.format = PNG_FORMAT_RGB;
    std::string rgb(PNG_IMAGE_SIZE(image), '\0');
    // A row stride of 0 means packed rows without fill, the same layout bmpPixels builds. On
    // failure width and height keep the caller's values.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    if (width) *width = int(image.width);
    if (height) *height = int(image.height);
    return rgb;
}

// Reads a little-endian number from its highest byte down: 80 02 00 00 goes 0, 0, 2, 0x280, which
// is 640. The cast to uint8_t keeps a byte such as 80 from being sign-extended over the upper
// bits. Four bytes must exist from at on, as nothing is checked here.
uint32_t u32At(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + size_t(i)]);
    return v;
}

// The pixels of a 24-bit BMP with a 40-byte header as RGB, top row first (a negative height:
// stored top row first).
std::string bmpPixels(const std::string& bmp) {
    const uint32_t width = u32At(bmp, 18);
    // The height field is signed: FFFFFE6F is -401, a picture of 401 rows stored top row first.
    const int32_t storedHeight = static_cast<int32_t>(u32At(bmp, 22));
    const uint32_t height = static_cast<uint32_t>(storedHeight < 0 ? -storedHeight : storedHeight);
    // Rows are padded to a multiple of 4 bytes: 641 pixels take 1923 bytes, stored as 1924, while
    // 640 pixels take 1920 and need no fill.
    const size_t rowBytes = (3 * size_t(width) + 3) / 4 * 4;
    std::string rgb;
    for (uint32_t y = 0; y < height; ++y) {
        // The pixels begin after 14 + 40 = 54 bytes of headers. With a positive height, y = 0
        // reads the row stored last, at index height - 1.
        const size_t row = 54 + size_t(storedHeight < 0 ? y : height - 1 - y) * rowBytes;
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = row + 3 * size_t(x);
            // A BMP stores blue, green, red, so the three bytes are taken in reverse.
            rgb += {bmp[at + 2], bmp[at + 1], bmp[at]};
        }
    }
    return rgb;
}

class CommandLineOptions : public testing::Test {
   protected:
    void SetUp() override { dir_.write("glow.txt", kGlow); }
    // Runs in dir_, so relative names in args mean the same files that file(), exists() and
    // files() look at. The 60 is the timeout, which the watch tests set to 4.
    RunResult run(const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {}) {
        return runPlovane(args, dir_.path(), environment, 60);
    }
    std::string file(const std::string& name) const { return readFileBytes(dir_.file(name)); }
    bool exists(const std::string& name) const { return fileExists(dir_.file(name)); }
    // Sorted, because a directory iterator gives its entries in no fixed order and the tests
    // compare whole lists. Subfolders are listed by name too, but not entered.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
};

TEST_F(CommandLineOptions, HelpAndVersion) {
    // In -kh the h has to be found inside a group of one-letter options.
    for (const char* option : {"-h", "--help", "-kh"}) {
        SCOPED_TRACE(option);
        const RunResult result = run({option});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_THAT(result.output, StartsWith("Plovaner V1.93a\nUsage \n"));
        for (const char* line :
             {"   -o FILE, --output FILE", "   --format FORMAT", "   --quality N",
              "   --recipe PICTURE", "   -q, --quiet", "   --threads N", "   --watch",
              "   -h, --help", "   --version", "   -k, /K"}) {
            // The line break in front ties the option to the start of a line, so a mention inside
            // another option's text does not count.
            EXPECT_THAT(result.output, HasSubstr(std::string("\n") + line));
        }
        EXPECT_THAT(result.output, testing::Not(HasSubstr(kPrompt)));
        // The options name the input pictures and end with where the manual is.
        EXPECT_THAT(
            result.output,
            HasSubstr("\n   PICTURE                 The input picture: a BMP, PNG or JPEG"));
        EXPECT_THAT(result.output,
                    testing::EndsWith("share/doc/plovane/manual/index.html under the installation "
                                      "prefix \n(/usr/local by default); the man page is "
                                      "plovane(1): man plovane \n"));
    }
    const RunResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Plovaner V1.93a\n");
}

TEST_F(CommandLineOptions, QuietPrintsOnlyWhenTheRunFails) {
    RunResult result = run({"-q", "glow.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(exists("glow.bmp"));
    dir_.write("bad.txt", "BC 10,20,40\nZZ\n");
    // The same failure without --quiet supplies the text to compare with, so the check covers the
    // whole message, prompt included, whatever its wording.
    const RunResult loud = run({"bad.txt"});
    result = run({"--quiet", "bad.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, loud.output);
    EXPECT_THAT(result.output, HasSubstr(kPrompt));
}

TEST_F(CommandLineOptions, ThreadsOptionWinsOverTheEnvironment) {
    const RunResult reference = run({"glow.txt"}, {"PLOVANE_THREADS=1"});
    // Kept in memory, since the runs below write glow.bmp again.
    const std::string bmp = file("glow.bmp");
    RunResult result = run({"--threads", "7", "glow.txt"}, {"PLOVANE_THREADS=many"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");  // the variable is not read, so not warned about
    EXPECT_EQ(result.output, reference.output);
    EXPECT_EQ(file("glow.bmp"), bmp);
    result = run({"--threads=2", "glow.txt"});
    EXPECT_EQ(file("glow.bmp"), bmp);
}

TEST_F(CommandLineOptions, OutputNameAndFormat) {
    // The system looks up "out" before it applies "..", so the path fails while that folder is
    // absent, although it leads to x.PNG in the current folder. The capital ending must select PNG
    // just as .png does.
    RunResult result = run({"-o", "out/../x.PNG", "glow.txt"});
    ASSERT_EQ(result.exitCode, 1);  // no such folder: the file cannot be made
    std::filesystem::create_directory(dir_.file("out"));
    result = run({"-o", "out/../x.PNG", "glow.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The name is printed as it was given, not shortened to x.PNG.
    EXPECT_THAT(result.output, HasSubstr("=> out/../x.PNG \n"));
    EXPECT_FALSE(exists("glow.bmp"));
    // This run makes glow.bmp under its default name, so it must come after the check that -o
    // alone did not make one.
    ASSERT_EQ(run({"glow.txt"}).exitCode, 0);
    const std::string bmp = file("glow.bmp");
    EXPECT_EQ(pngPixels(file("x.PNG")), bmpPixels(bmp));

    // Removed so that the check below can tell whether --format png writes a BMP as well.
    std::filesystem::remove(dir_.file("glow.bmp"));
    result = run({"--format", "png", "glow.txt"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("=> glow.png \n"));
    EXPECT_FALSE(exists("glow.bmp"));
    // Equal bytes, not just equal pixels: neither the output name nor the way the format was
    // chosen may change the file.
    EXPECT_EQ(file("glow.png"), file("x.PNG"));

    result = run({"--output=y.bmp", "glow.txt"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(file("y.bmp"), bmp);
    // No temporary file is left beside the pictures.
    EXPECT_EQ(files(), (std::vector<std::string>{"glow.png", "glow.txt", "out", "x.PNG", "y.bmp"}));
}

TEST_F(CommandLineOptions, PngCarriesTheScriptAndTheVersion) {
    ASSERT_EQ(run({"-o", "g.png", "glow.txt"}).exitCode, 0);
    const std::string png = file("g.png");
    // The lengths are given because a string built from a bare literal would stop at the NUL that
    // a tEXt chunk puts between keyword and text. Here it is 12 + 1 + 15 = 28, and for the script
    // 4 + 14 + 1 = 19.
    EXPECT_THAT(png, HasSubstr(std::string("tEXtSoftware\0Plovaner V1.93a", 28)));
    EXPECT_THAT(png, HasSubstr(std::string("tEXtPlovane script\0", 19) + kGlow));
}

TEST_F(CommandLineOptions, StandardOutputTakesThePicture) {
    ASSERT_EQ(run({"glow.txt"}).exitCode, 0);
    const std::string bmp = file("glow.bmp");
    // Removed so that the file list at the end shows that "-" wrote nothing into the folder.
    std::filesystem::remove(dir_.file("glow.bmp"));
    RunResult result = run({"-o", "-", "glow.txt"});
    ASSERT_EQ(result.exitCode, 0);
    // Standard output must hold the picture's bytes and nothing else, so the banner and progress
    // text go to standard error. With no name to take a format from, the picture is a BMP unless
    // --format says otherwise.
    EXPECT_EQ(result.output, bmp);
    EXPECT_THAT(result.errors, StartsWith("Plovaner V1.93a\n"));
    EXPECT_THAT(result.errors, HasSubstr("=> - \n"));
    result = run({"-o", "-", "--format", "png", "glow.txt"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(pngPixels(result.output), bmpPixels(bmp));
    result = run({"-q", "-o", "-", "glow.txt"});
    EXPECT_EQ(result.output, bmp);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(files(), std::vector<std::string>{"glow.txt"});
}

TEST_F(CommandLineOptions, ErrorsSayWhichAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case also names the valid script, so the refusal comes from the option alone, wherever
    // it stands. The last two report an unknown letter with its code in hexadecimal: n is 6E and x
    // is 78; in -kx the k is accepted and the x refused.
    const Case cases[] = {
        {{"-o", "x.gif", "glow.txt"},
         "\nOption Error. the output name must end in .bmp, .png, .jpg, .jpeg or .webp : x.gif\n"},
        {{"-o", "x.jpg", "--lossless", "glow.txt"},
         "\nOption Error. --lossless is for WebP output only : x.jpg\n"},
        {{"--quality", "0", "-o", "x.jpg", "glow.txt"},
         "\nOption Error. --quality takes a whole number from 1 to 100 : 0\n"},
        {{"-o", "x.png", "--format=bmp", "glow.txt"},
         "\nOption Error. --format bmp does not match the output name : x.png\n"},
        {{"--format", "gif", "glow.txt"},
         "\nOption Error. --format takes bmp, png, jpg or webp : gif\n"},
        {{"--threads", "0", "glow.txt"},
         "\nOption Error. --threads takes a whole number from 1 to 256 : 0\n"},
        {{"glow.txt", "-o"}, "\nOption Error. -o needs a file name\n"},
        {{"glow.txt", "--output"}, "\nOption Error. --output needs a value\n"},
        {{"--version=2", "glow.txt"}, "\nOption Error. --version takes no value\n"},
        {{"--no-such-option", "glow.txt"}, "\nOption Error. <n> 6E\n"},
        {{"glow.txt", "-kx"}, "\nOption Error. <x> 78\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, std::string("Plovaner V1.93a\n") + c.message + "\n" + kPrompt);
        // Checked after each case, so a leftover file is reported under the arguments that made
        // it.
        EXPECT_EQ(files(), std::vector<std::string>{"glow.txt"});
    }
}

TEST_F(CommandLineOptions, OldOptionGroupsStillChangeNothing) {
    ASSERT_EQ(run({"glow.txt"}).exitCode, 0);
    const std::string bmp = file("glow.bmp");
    // Apart from the script, each word is made only of k, K, slashes and dashes. /K must be taken
    // as an option, not as a path to a file, and the bare -- must not be refused.
    const RunResult result = run({"-k", "/K", "glow.txt", "-kK/-", "--K", "--"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(file("glow.bmp"), bmp);
}

// Every example at one thread and at seven: the PNG holds exactly the BMP's pixels, and its
// bytes are the same at both counts.
TEST(ExamplesAsPng, PixelIdenticalToTheBmp) {
    const std::filesystem::path examples = std::filesystem::path(PLOVANE_SOURCE_DIR) / "examples";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        // The iterator does not enter subfolders, so scripts below examples are not counted or
        // run.
        if (entry.path().extension() != ".txt") continue;
        ++count;
        const std::string name = entry.path().filename().string();
        // Filled in the first round, which is the one at a single thread; the order of the list
        // below matters for that.
        std::string oneThread;
        for (const char* threads : {"1", "7"}) {
            SCOPED_TRACE(name + " at " + threads);
            // A new folder for each round, so a picture from the round before cannot stand in for
            // one that was not written.
            TempDir dir;
            dir.write(name, readFileBytes(entry.path().string()));
            ASSERT_EQ(runPlovane({"--threads", threads, "-o", "p.bmp", name}, dir.path()).exitCode,
                      0);
            ASSERT_EQ(runPlovane({"--threads", threads, "-o", "p.png", name}, dir.path()).exitCode,
                      0);
            int width = 0;
            int height = 0;
            const std::string bmp = readFileBytes(dir.file("p.bmp"));
            const std::string png = readFileBytes(dir.file("p.png"));
            EXPECT_EQ(pngPixels(png, &width, &height), bmpPixels(bmp));
            EXPECT_EQ(uint32_t(width), u32At(bmp, 18));
            EXPECT_EQ(uint32_t(height), u32At(bmp, 22));
            if (oneThread.empty()) oneThread = png;
            // Compared inside EXPECT_TRUE, so a failure prints the short message and not two whole
            // files.
            EXPECT_TRUE(png == oneThread) << "the PNG differs from the one of one thread";
        }
    }
    // Without a least count, an empty examples folder would pass with nothing compared.
    EXPECT_GE(count, 10);
}

// Stored rows of 641 pixels end in a byte of fill, which the PNG leaves out.
TEST(ExamplesAsPng, RowsWithFillHoldTheBmpsPixels) {
    TempDir dir;
    dir.write("odd.txt", "S 641,401\nBC 10,20,40\nLC 255,120,40 D G2C,10%\n");
    for (const char* threads : {"1", "7"}) {
        SCOPED_TRACE(threads);
        // Without -o the picture takes the script's name, hence odd.bmp below.
        ASSERT_EQ(runPlovane({"--threads", threads, "odd.txt"}, dir.path()).exitCode, 0);
        ASSERT_EQ(
            runPlovane({"--threads", threads, "-o", "odd.png", "odd.txt"}, dir.path()).exitCode, 0);
        EXPECT_TRUE(pngPixels(readFileBytes(dir.file("odd.png"))) ==
                    bmpPixels(readFileBytes(dir.file("odd.bmp"))))
            << "the PNG's pixels differ from the BMP's";
    }
}

// A converted copy of a picture stored top row first is written top row first, and its rows come
// to the PNG writer in that order: the PNG holds the BMP's pixels, the same bytes at every
// thread count.
TEST(ExamplesAsPng, ConversionOfAPictureStoredTopRowFirst) {
    const std::string sample = readFileBytes(
        (std::filesystem::path(PLOVANE_SOURCE_DIR) / "examples" / "convert" / "sample.bmp")
            .string());
    const uint32_t width = u32At(sample, 18);
    const uint32_t height = u32At(sample, 22);
    // The copying below and bmpPixels both take the pixels to start at byte 54.
    ASSERT_EQ(u32At(sample, 10), 54u);
    const size_t rowBytes = (3 * size_t(width) + 3) / 4 * 4;
    std::string topDown = sample.substr(0, 54);
    // Two's complement negation done in unsigned arithmetic: a height of 400 becomes FFFFFE70,
    // which reads as -400. The loop stores it lowest byte first, at bytes 22 to 25.
    const uint32_t negative = ~height + 1;
    for (int i = 0; i < 4; ++i) topDown[size_t(22 + i)] = char(negative >> (8 * i));
    // Rows are copied whole, fill bytes included, from the last stored to the first, which turns
    // the bottom-first sample into the same picture stored top row first.
    for (uint32_t r = 0; r < height; ++r)
        topDown += sample.substr(54 + size_t(height - 1 - r) * rowBytes, rowBytes);
    TempDir dir;
    dir.write("tint.txt", "FI\nCC 255,215,170\n");
    dir.write("down.bmp", topDown);
    std::string oneThread;
    for (const char* threads : {"1", "7"}) {
        SCOPED_TRACE(threads);
        ASSERT_EQ(
            runPlovane({"--threads", threads, "-o", "p.bmp", "tint.txt", "down.bmp"}, dir.path())
                .exitCode,
            0);
        ASSERT_EQ(
            runPlovane({"--threads", threads, "-o", "p.png", "tint.txt", "down.bmp"}, dir.path())
                .exitCode,
            0);
        const std::string bmp = readFileBytes(dir.file("p.bmp"));
        // bmpPixels evens out both row orders, so comparing pixels alone would not show that the
        // output kept the top row first.
        EXPECT_EQ(static_cast<int32_t>(u32At(bmp, 22)), -static_cast<int32_t>(height));
        const std::string png = readFileBytes(dir.file("p.png"));
        EXPECT_TRUE(pngPixels(png) == bmpPixels(bmp)) << "the PNG's pixels differ from the BMP's";
        if (oneThread.empty()) oneThread = png;
        EXPECT_TRUE(png == oneThread) << "the PNG differs from the one of one thread";
    }
}

// --watch renders again after each change of the script, shows an error and goes on; the run is
// ended by the test's timeout (SIGALRM), as Ctrl-C would end it.
TEST(Watch, RendersAgainAfterEachChange) {
    TempDir dir;
    dir.write("glow.txt", kGlow);
    const std::string changed = "BC 40,10,10\nLC 60,180,255\nLP 30%,60%\nD G4C,20%,20%\n";
    // Declared before the thread, which writes to it by reference; it may be read only after
    // join().
    RunResult result;
    std::thread watcher([&] { result = runPlovane({"--watch", "glow.txt"}, dir.path(), {}, 4); });
    auto waitFor = [&](auto condition) {
        // Polls for about 3 seconds at most, 300 times 10 ms. The program runs for 4, so all the
        // steps of the test have to fit into that time.
        for (int i = 0; i < 300 && !condition(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    };
    const std::string picture = dir.file("glow.bmp");
    // EXPECT and not ASSERT while the thread runs: a fatal check returns from the test, and
    // destroying a thread that was not joined ends the whole test program.
    EXPECT_TRUE(waitFor([&] { return fileExists(picture); }));
    const std::string first = readFileBytes(picture);
    // The watch starts once the first picture is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    dir.write("glow.txt", changed);
    EXPECT_TRUE(waitFor([&] { return readFileBytes(picture) != first; }));
    const std::string second = readFileBytes(picture);
    // Gives the watch time to be waiting again before the next save.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A script that fails changes no picture, so there is nothing to poll for; join() waits until
    // the timeout ends the run.
    dir.write("glow.txt", "ZZ\n");
    watcher.join();
    // 14 is SIGALRM, reported as 128 plus the signal's number. An exit code of 1 would mean that
    // the script's error had ended the watch.
    EXPECT_EQ(result.exitCode, 128 + 14);
    EXPECT_THAT(result.output, HasSubstr("<line 1>"));
    // A watch waits for no key, so it shows no prompt.
    EXPECT_THAT(result.output, testing::Not(HasSubstr(kPrompt)));
    EXPECT_EQ(readFileBytes(picture), second);  // the failed render left the picture
    // An ordinary run of the same script in a clean folder must give the same bytes as the watch's
    // second picture.
    TempDir plain;
    plain.write("glow.txt", changed);
    ASSERT_EQ(runPlovane({"glow.txt"}, plain.path()).exitCode, 0);
    EXPECT_EQ(second, readFileBytes(plain.file("glow.bmp")));
}

// A script named by a symbolic link is watched where the link leads too: saving it through the
// link, or at its real place in another folder, renders again.
TEST(Watch, FollowsAScriptNamedByALink) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    dir.write("real/glow.txt", kGlow);
    // A relative target is resolved from the link's own folder, so this leads to real/glow.txt
    // inside dir.
    std::filesystem::create_symlink("real/glow.txt", dir.file("link.txt"));
    RunResult result;
    std::thread watcher([&] { result = runPlovane({"--watch", "link.txt"}, dir.path(), {}, 4); });
    auto waitFor = [&](auto condition) {
        for (int i = 0; i < 300 && !condition(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    };
    // The picture is named after the link and lies beside it, not beside the real script.
    const std::string picture = dir.file("link.bmp");
    EXPECT_TRUE(waitFor([&] { return fileExists(picture); }));
    std::string last = readFileBytes(picture);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char* through : {"link.txt", "real/glow.txt"}) {
        SCOPED_TRACE(through);
        // Each save uses another colour, 40 and then 90, because the wait below ends only when the
        // picture differs from the last one.
        dir.write(through, std::string("BC ") + (through[0] == 'l' ? "40" : "90") + ",10,10\n");
        EXPECT_TRUE(waitFor([&] { return readFileBytes(picture) != last; }));
        last = readFileBytes(picture);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    watcher.join();
    EXPECT_EQ(result.exitCode, 128 + 14);
}

// Changes wait in the kernel's queue while the program does not read them (here it is stopped);
// when more come than the queue holds (thousands of other files made in the folder, then the
// script saved), the queue overflows and says only that: the watch renders again, since the
// script may be among the changes lost.
TEST(Watch, RendersAgainWhenChangesWereLost) {
    std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
    int queued = 0;
    limit >> queued;
    // If the limit cannot be read, queued stays 0 and the test is skipped. It is skipped for very
    // large queues too, since one file is made for each event the queue holds.
    if (queued <= 0 || queued > 100000) GTEST_SKIP() << "the queue holds " << queued << " events";
    TempDir dir;
    dir.write("glow.txt", "S 8,8\n");
    // Forked here and not run through runPlovane, because the test needs the process id to stop,
    // continue and end the program.
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        // _exit leaves at once, so the child does not run the cleanup that belongs to the parent's
        // test.
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        // A pending alarm survives exec, so the child ends after 60 seconds even if the test
        // returns before it sends SIGTERM.
        alarm(60);
        execPlovaneAsAJob({"--watch", "glow.txt"});
    }
    ASSERT_GT(child, 0);
    auto waitFor = [&](auto condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    };
    const std::string picture = dir.file("glow.bmp");
    EXPECT_TRUE(waitFor([&] { return fileExists(picture); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGSTOP);
    // The names differ because the kernel merges identical events that follow each other. This
    // many creations fill the queue, so the script must be saved after them, while the program is
    // still stopped, for its change to be lost.
    for (int i = 0; i < queued; ++i) dir.write("other-" + std::to_string(i), "");
    dir.write("glow.txt", "S 8,8\nBC 200,0,0\n");
    kill(child, SIGCONT);
    TempDir plain;
    plain.write("red.txt", "S 8,8\nBC 200,0,0\n");
    ASSERT_EQ(runPlovane({"red.txt"}, plain.path()).exitCode, 0);
    const std::string red = readFileBytes(plain.file("red.bmp"));
    // Waits for the exact picture of the new script, not just for any change.
    EXPECT_TRUE(waitFor([&] { return readFileBytes(picture) == red; }));
    kill(child, SIGTERM);
    int status = 0;
    // Collects the ended child so that no zombie is left. How it ended is not checked, since the
    // signal above ends it.
    EXPECT_EQ(waitpid(child, &status, 0), child);
}

}  // namespace
}  // namespace plovane
