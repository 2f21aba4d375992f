// Rows on several threads and at every vector level: the real binary renders every example, a
// seeded set of generated scripts and the runs that stop early at 1, 2, 7 and 16 threads and at
// each PLOVANE_SIMD level the processor runs, and every run must give the same file, the same
// standard output and the same exit code as one thread without vectors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bmp/bmp_info.h"
#include "output/strip_diffusion.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

namespace fs = std::filesystem;

constexpr int kThreadCounts[] = {1, 2, 7, 16};

// The PLOVANE_SIMD levels this processor runs, lowest first.
std::vector<std::string> vectorLevels() {
    std::vector<std::string> levels = {"off", "sse2"};
    if (processorVectorLevel() >= VectorLevel::Avx2) levels.push_back("avx2");
    if (processorVectorLevel() >= VectorLevel::Avx512) levels.push_back("avx512");
    return levels;
}

// What one run leaves behind, held in memory so that the next run can reuse the same directory and
// file name.
struct Outcome {
    RunResult run;
    std::string picture;  // the output file's bytes; "(none)" when there is none
};

// Runs \a args in \a dir with \a threads threads at vector level \a level and reads back
// \a output.
Outcome render(const TempDir& dir, const std::vector<std::string>& args, const std::string& output,
               int threads, const std::string& level = "off") {
    Outcome outcome;
    const std::string name = dir.file(output);
    std::error_code ignored;
    if (fs::is_regular_file(name)) fs::remove(name, ignored);
    outcome.run = runPlovane(
        args, dir.path(), {"PLOVANE_THREADS=" + std::to_string(threads), "PLOVANE_SIMD=" + level});
    outcome.picture = fs::is_regular_file(name) ? readFileBytes(name) : "(none)";
    return outcome;
}

// Every thread count at every level gives what one thread without vectors gives; the exit code
// of that run is returned.
int expectSameAtEveryThreadCount(const TempDir& dir, const std::vector<std::string>& args,
                                 const std::string& output) {
    const Outcome one = render(dir, args, output, 1);
    for (const std::string& level : vectorLevels()) {
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(level + ", threads " + std::to_string(threads));
            const Outcome many = render(dir, args, output, threads, level);
            EXPECT_EQ(many.run.exitCode, one.run.exitCode);
            EXPECT_EQ(many.run.output, one.run.output);
            EXPECT_EQ(many.run.errors, "");
            EXPECT_TRUE(many.picture == one.picture)
                << "the pictures differ (" << many.picture.size() << " and " << one.picture.size()
                << " bytes)";
        }
    }
    return one.run.exitCode;
}

std::vector<fs::path> scriptsIn(const fs::path& folder) {
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The iterator does not descend, so the convert folder inside examples is passed over
        // here, and the extension test leaves sample.bmp out.
        if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the order of runs and failures stable.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

TEST(RowThreads, ExamplesAreTheSameAtEveryThreadCount) {
    const fs::path examples = fs::path(PLOVANE_SOURCE_DIR) / "examples";
    for (const fs::path& script : scriptsIn(examples)) {
        SCOPED_TRACE(script.filename().string());
        TempDir dir;
        fs::copy_file(script, dir.file(script.filename()));
        expectSameAtEveryThreadCount(dir, {script.filename().string()},
                                     script.stem().string() + ".bmp");
    }
}

TEST(RowThreads, ConversionExamplesAreTheSameAtEveryThreadCount) {
    const fs::path folder = fs::path(PLOVANE_SOURCE_DIR) / "examples" / "convert";
    for (const fs::path& script : scriptsIn(folder)) {
        SCOPED_TRACE(script.filename().string());
        TempDir dir;
        fs::copy_file(script, dir.file(script.filename()));
        // The program runs inside the temporary directory, so the input picture must be there
        // under the bare name passed to it.
        fs::copy_file(folder / "sample.bmp", dir.file("sample.bmp"));
        // The output takes its name from the script, not from the input picture.
        expectSameAtEveryThreadCount(dir, {script.filename().string(), "sample.bmp"},
                                     script.stem().string() + ".bmp");
    }
}

// Small scripts of every operation family: blocks nested and closed, tiling and mirrors,
// periodic designators, quantiser levels, the input colour of a generated picture.
std::string generatedScript(uint32_t seed) {
    // Entries are picked by index, so adding, removing or moving one changes the scripts that the
    // seeds stand for, and with them the number that render completely. Single braces are drawn
    // independently and may stay unbalanced.
    static const char* const kParts[] = {
        "BC 20,10,50",
        "LC 255,120,40",
        "LC 40,200,255",
        "LP 10%,-5%",
        "LP -8,3",
        "D G2C,10%",
        "D G6C,20%,8%",
        "D R2C,10%,2%,1%",
        "D H2C,15%",
        "D M8C,12%,1%",
        "D B2H,5%",
        "D G2CP,1%,6%",
        "D S2C,10%",
        "D C3C,12%",
        "D Q1C,20%",
        "D F2C,10%",
        "D L1C,10%",
        "D I2C,10%",
        "D P3C,10%",
        "ID G2C,10%",
        "OD G2C,15%",
        "{",
        "}",
        "{ LC 90,255,90 D G2C,8% }",
        "CD 0.5",
        "MM",
        "PM",
        "NM",
        "OW",
        "CC 255,200,150",
        "UC 200,180,255",
        "WL 200,200,200",
        "LL 180,180,180",
        "LB 10,10,10",
        "TH 30,30,30",
        "EX 255,0,0",
        "ED 255,120,40,60",
        "RD 20,10,50,30",
        "BU 5,5,5",
        "BL 10,0,0",
        "C 10%,5%",
        "SS 0.5",
        "M 150%",
        "AR 0.7",
        "AA",
        "IA 0.3",
        "RX",
        "RY",
        "R 30",
        "CF 16,16",
        "CFX 10,30",
        "CFY 5,20",
        "G 1.0",
        "AG 2.2",
        "QL 8",
        "QLG 16",
        "QD 2",
        "OM 0.5",
        "PQ",
        "AC 10,20,30",
    };
    // The standard fixes this generator's sequence, and plain remainders are used instead of
    // library distributions, whose results may differ between implementations. A seed therefore
    // names the same script everywhere.
    std::mt19937 random(seed);
    std::string script = "S 64,40\n";
    // The remainder is 0 to 13, so a script has 3 to 16 lines after its size line.
    const int count = 3 + static_cast<int>(random() % 14);
    for (int i = 0; i < count; ++i) {
        script += kParts[random() % std::size(kParts)];
        script += '\n';
    }
    return script;
}

TEST(RowThreads, GeneratedScriptsAreTheSameAtEveryThreadCount) {
    TempDir dir;
    int complete = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const std::string script = generatedScript(seed);
        // The trace holds the whole script, so a failure can be replayed without the generator.
        SCOPED_TRACE(script);
        dir.write("gen.txt", script);
        // A script that ends with another exit code is still compared at every thread count; it is
        // only left out of the tally.
        if (expectSameAtEveryThreadCount(dir, {"gen.txt"}, "gen.bmp") == 0) ++complete;
    }
    // Most scripts must render whole pictures, or the comparison would prove little.
    EXPECT_GE(complete, 30);
}

TEST(RowThreads, RunsThatStopEarlyAreTheSameAtEveryThreadCount) {
    TempDir dir;
    // The traces all last until the test ends, so a failure in a later case lists the earlier
    // titles as well; the newest names the case.
    SCOPED_TRACE("an unknown function letter");
    dir.write("unknown.txt", "S 64,40\nBC 10,10,10\nLC 255,0,0 D Z2C,10%\n");
    // The returned exit code is dropped: this test asks only that the runs agree, not which code
    // they end with.
    expectSameAtEveryThreadCount(dir, {"unknown.txt"}, "unknown.bmp");

    SCOPED_TRACE("a write that fails within the rows");
    // At 3 bytes a pixel a row takes 6000 bytes and the picture 48000, enough to fill a small
    // output buffer before the last row.
    dir.write("full.txt", "S 2000,8\nLC 255,120,40 D G2C,10%\n");
    // Linux fails each write to this device with "no space left", so the error arises without
    // filling a disk.
    ASSERT_EQ(symlink("/dev/full", dir.file("full.bmp").c_str()), 0);
    expectSameAtEveryThreadCount(dir, {"full.txt"}, "full.bmp");

    SCOPED_TRACE("an input picture that ends before its last row");
    const fs::path sample = fs::path(PLOVANE_SOURCE_DIR) / "examples" / "convert" / "sample.bmp";
    const std::string bytes = readFileBytes(sample.string());
    dir.write("short.bmp", bytes.substr(0, bytes.size() / 3));
    dir.write("tint.txt", "FI\nCC 255,215,170\n");
    expectSameAtEveryThreadCount(dir, {"tint.txt", "short.bmp"}, "tint.bmp");
}

// Input rows are read by the threads that evaluate them: a palette picture and a 32-bit one of
// many strips, each ending within a pixel of a row halfway down, give the rows read (the missing
// bytes as 255) and exit code 1 at every thread count.
TEST(RowThreads, InputPicturesEndingWithinARowAreTheSameAtEveryThreadCount) {
    TempDir dir;
    dir.write("glow.txt", "FI\nLC 255,120,40 D G2C,10%\n");
    constexpr int kWidth = 96;
    constexpr int kHeight = 150;
    constexpr int kRowsRead = 71;  // the last of them cut short
    for (const int depth : {8, 32}) {
        const auto bits = static_cast<uint16_t>(depth);
        SCOPED_TRACE(std::to_string(bits) + " bits");
        BmpFileSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.bitsPerPixel = bits;
        for (int i = 0; bits == 8 && i < 256; ++i) {
            spec.palette.push_back(PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 3), 0});
        }
        const uint64_t rowBytes = storedRowBytes(kWidth, bits);
        for (uint64_t i = 0; i < rowBytes * kHeight; ++i) {
            spec.pixelData.push_back(static_cast<uint8_t>(i * 7 + i / rowBytes));
        }
        spec.truncateAt = headersEnd(spec) + (kRowsRead - 1) * rowBytes + 2 * bits / 8 + 1;
        dir.write("in.bmp", readFileBytes(writeBmpFile(spec)));
        EXPECT_EQ(expectSameAtEveryThreadCount(dir, {"glow.txt", "in.bmp"}, "glow.bmp"), 1);
        EXPECT_EQ(readFileBytes(dir.file("glow.bmp")).size(), 54u + kRowsRead * 3 * kWidth);
    }
}

TEST(RowThreads, ACountOutsideTheRuleOfTheOptionWarnsAndRendersAsUsual) {
    TempDir dir;
    dir.write("glow.txt", "S 32,20\nLC 255,120,40 D G2C,10%\n");
    const Outcome reference = render(dir, {"glow.txt"}, "glow.bmp", 1);
    // The rule of --threads: digits alone, from 1 to 256.
    for (const char* setting : {"", "0", "-3", "two", "4x", " 4", "+4", "257"}) {
        SCOPED_TRACE(setting);
        const RunResult run =
            runPlovane({"glow.txt"}, dir.path(), {std::string("PLOVANE_THREADS=") + setting});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, reference.run.output);
        EXPECT_THAT(run.errors,
                    testing::MatchesRegex("plovane: PLOVANE_THREADS=\"[^\n]*\" is "
                                          "not a whole number from 1 to 256; using [0-9]+\n"));
        EXPECT_EQ(readFileBytes(dir.file("glow.bmp")), reference.picture);
    }
}

// Blanks at either end of PLOVANE_SIMD are no part of the name; anything else that is no level's
// name warns.
TEST(RowThreads, AVectorLevelThatIsNoNameWarnsAndRendersAsUsual) {
    TempDir dir;
    dir.write("glow.txt", "S 32,20\nLC 255,120,40 D G2C,10%\n");
    const Outcome reference = render(dir, {"glow.txt"}, "glow.bmp", 1);
    for (const char* setting : {"", "AVX2", "neon", "sse 2"}) {
        SCOPED_TRACE(setting);
        const RunResult run =
            runPlovane({"glow.txt"}, dir.path(), {std::string("PLOVANE_SIMD=") + setting});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, reference.run.output);
        EXPECT_THAT(run.errors,
                    testing::MatchesRegex("plovane: PLOVANE_SIMD=\"[^\n]*\" is not off, "
                                          "sse2, avx2 or avx512; using [a-z0-9]+\n"));
        EXPECT_EQ(readFileBytes(dir.file("glow.bmp")), reference.picture);
    }
    for (const char* setting : {" sse2", "off\t", " off "}) {
        SCOPED_TRACE(setting);
        const RunResult run =
            runPlovane({"glow.txt"}, dir.path(), {std::string("PLOVANE_SIMD=") + setting});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(readFileBytes(dir.file("glow.bmp")), reference.picture);
    }
}

}  // namespace
}  // namespace plovane
