// End-to-end: the real binary on real script files in a temporary folder, standard input from
// /dev/null; standard output, exit code and the bytes of the BMP it wrote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::HasSubstr;

const std::string kBanner = "Plovaner V1.93a\n";
const std::string kPrompt = "\n<< Hit any key to quit >> ";

std::string progressLines(int height) {
    std::string text;
    char line[32];
    for (int y = height - 1; y >= 0; --y) {
        std::snprintf(line, sizeof(line), "\rLeft%5d lines  ", y);
        text += line;
    }
    return text + "\n";
}

// The 54 header bytes of a 24-bit picture of w x h pixels.
std::string header24(uint32_t width, uint32_t height) {
    const uint32_t rowBytes = (3 * width + 3) / 4 * 4;
    std::string bytes = "BM";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    put32(rowBytes * height + 54);
    put16(0);
    put16(0);
    put32(54);
    put32(40);
    put32(width);
    put32(height);
    put16(1);
    put16(24);
    for (int i = 0; i < 6; ++i) put32(0);
    return bytes;
}

class EndToEnd : public testing::Test {
   protected:
    RunResult run(const std::vector<std::string>& args) { return runPlovane(args, dir_.path()); }
    std::string picture(const std::string& name) { return readFileBytes(dir_.file(name)); }
    TempDir dir_;
};

TEST_F(EndToEnd, CommentOnlyScriptRendersTheExactBlackDefaultPicture) {
    dir_.write("black.txt", "' nothing here\r\n// nor here\n{ /* a block */ }\n");
    const RunResult result = run({"black.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output,
              kBanner + "black.txt \n\n/{ / }\n \n(2 func.) => black.bmp \n" + progressLines(400));
    const std::string expected = header24(640, 400) + std::string(640 * 400 * 3, '\0');
    EXPECT_EQ(picture("black.bmp"), expected);
}

TEST_F(EndToEnd, NoArgumentShowsTheUsageAndEndsWithZero) {
    const RunResult result = run({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, testing::StartsWith(kBanner + "Usage \n"));
    EXPECT_THAT(result.output,
                testing::EndsWith("(See HTML-Manual Files for details.) \n" + kPrompt));
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1 + 14 + 1);
}

TEST_F(EndToEnd, OptionGroups) {
    dir_.write("a.txt", "");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"-k", "a.txt", "/K", "-kK/-"}, 0, "=> a.bmp \n"},
        {{"/x", "a.txt"}, 1, "\nOption Error. <x> 78\n" + kPrompt},
        {{"a.txt", "-kx"}, 1, "\nOption Error. <x> 78\n" + kPrompt},
        {{"-\x82"}, 1, "\nOption Error. <\x82> FF82\n" + kPrompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.output, HasSubstr(c.message));
    }
}

TEST_F(EndToEnd, FileNamesGiveScriptAndOutputNames) {
    dir_.write("glow.txt", "");
    dir_.write("glow.", "");
    dir_.write("b.txt", "");
    std::filesystem::create_directory(dir_.file("sub"));
    dir_.write("sub/c.ini", "");
    struct Case {
        std::vector<std::string> args;
        std::string echo;
        std::string output;
    };
    const Case cases[] = {
        {{"glow"}, "glow.txt \n", "glow.bmp"},
        {{"glow."}, "glow. \n", "glow.bmp"},
        {{"a.txt", "b.txt"}, "b.txt \n", "b.bmp"},
        {{"sub/c.ini"}, "sub/c.ini \n", "sub/c.bmp"},
        {{dir_.file("b.txt")}, dir_.file("b.txt") + " \n", dir_.file("b.bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echo);
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_THAT(result.output, HasSubstr(kBanner + c.echo));
        EXPECT_THAT(result.output, HasSubstr("=> " + c.output + " \n"));
        EXPECT_TRUE(fileExists(c.output[0] == '/' ? c.output : dir_.file(c.output)));
    }
}

TEST_F(EndToEnd, ScriptsThatCannotBeOpened) {
    const RunResult missing = run({"nothere"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output,
              kBanner + "nothere.txt \n\nCannot open source file (RD) : nothere.txt\n" + kPrompt);
    // A name spelt .Bmp is a script, not a picture.
    const RunResult oddCase = run({"photo.Bmp"});
    EXPECT_EQ(oddCase.exitCode, 1);
    EXPECT_THAT(oddCase.output, HasSubstr("Cannot open source file (RD) : photo.Bmp\n"));
    const RunResult optionsOnly = run({"-k"});
    EXPECT_EQ(optionsOnly.exitCode, 1);
    EXPECT_THAT(optionsOnly.output, HasSubstr("\nCannot open source file (RD) : \n"));
}

TEST_F(EndToEnd, ScriptErrorEndsWithItsLineAndWritesNothing) {
    dir_.write("bad.txt", "BC 1,2,3\n{\n  XY\n}\n");
    const RunResult result = run({"bad.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(
        result.output,
        testing::EndsWith("\nSyntax: Unexpected Command or String : X  <line 3>\n" + kPrompt));
    EXPECT_FALSE(fileExists(dir_.file("bad.bmp")));
}

// A colour cut short on the script's last line is reported on that line, whether or not a line
// break (LF or CR LF) ends the file.
TEST_F(EndToEnd, ValueMissingAtTheEndIsReportedOnTheLastLine) {
    for (const char* script :
         {"BC 1,2,3\nLC 255,128", "BC 1,2,3\nLC 255,128\n", "BC 1,2,3\r\nLC 255,128\r\n\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(script));
        dir_.write("short.txt", script);
        const RunResult result = run({"short.txt"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output,
                    testing::EndsWith("\n3rd parameter not found. <line 2>\n" + kPrompt));
        EXPECT_FALSE(fileExists(dir_.file("short.bmp")));
    }
}

// The compiler takes any capital as a function letter; the first evaluation of the record finds
// that it names none and ends the program there, without a prompt. That is the first pixel, after
// the header and the first progress line; or, when the record is the script's first, the run of
// that record right after compiling, before the picture is opened.
TEST_F(EndToEnd, UnknownFunctionLetterEndsAtItsFirstEvaluation) {
    struct Case {
        const char* script;
        const char* tail;
        bool headerWritten;
    };
    for (const Case& c : {
             Case{"BC 0,0,0 D Z2C,10%\n",
                  "=> unknown.bmp \n\rLeft  399 lines  No corresponding function <Z2C>\n", true},
             Case{"LC 255,0,0 D G2C,10% ID Z12VP,5%,3% BU 9,9,9\n",
                  "=> unknown.bmp \n\rLeft  399 lines  No corresponding function <Z12VP>\n", true},
             Case{"D Z2C,10%\n", "(1 func.) No corresponding function <Z2C>\n", false},
         }) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(dir_.file("unknown.bmp"));
        dir_.write("unknown.txt", c.script);
        const RunResult result = run({"unknown.txt"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, testing::EndsWith(c.tail));
        if (c.headerWritten) {
            EXPECT_EQ(picture("unknown.bmp"), header24(640, 400));
        } else {
            EXPECT_FALSE(fileExists(dir_.file("unknown.bmp")));
        }
    }
}

TEST_F(EndToEnd, PictureSizes) {
    // A 1 x 1 picture is the header, one pixel and one fill byte.
    dir_.write("one.txt", "S 1,1 BC 255,255,255\n");
    RunResult result = run({"one.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(picture("one.bmp"), header24(1, 1) + std::string("\xFF\xFF\xFF\0", 4));

    // Sizes are truncated toward zero; below 1 x 1 nothing is written.
    dir_.write("frac.txt", "S 3.9,2.2\n");
    result = run({"frac.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(picture("frac.bmp").substr(0, 54), header24(3, 2));
    for (const char* size : {"0,10", "10,0.5", "-3,4", "1e30,1", "1e10,1e10", "100000,100000"}) {
        SCOPED_TRACE(size);
        dir_.write("zero.txt", std::string("S ") + size + "\n");
        result = run({"zero.txt"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, HasSubstr("\nInvalid picture size ("));
        EXPECT_FALSE(fileExists(dir_.file("zero.bmp")));
    }
}

// 128 at gamma 1.8 is linear 73.75...; the output step brings it back to 128, a level of every
// channel's default quantiser, so no error is left to diffuse.
TEST_F(EndToEnd, GreyBackgroundComesBackExactly) {
    dir_.write("grey.txt", "S 7,3\nBC 128,128,128\n");
    const RunResult result = run({"grey.txt"});
    EXPECT_EQ(result.exitCode, 0);
    const uint32_t rowBytes = 24;
    std::string rows;
    for (int y = 0; y < 3; ++y) rows += std::string(21, '\x80') + std::string(3, '\0');
    EXPECT_EQ(picture("grey.bmp"), header24(7, 3) + rows);
    EXPECT_EQ(rowBytes * 3 + 54, picture("grey.bmp").size());
}

TEST_F(EndToEnd, FallbackScriptBesideTheBmpAndTheConversionName) {
    const std::string bmp = readFileBytes(tinyBmp());
    dir_.write("SUNSET01.BMP", bmp);
    dir_.write("plovane.txt", "FI\n");
    const RunResult result = run({"SUNSET01.BMP"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("Substituting Script : plovane.txt \n"));
    EXPECT_THAT(result.output, HasSubstr("=> SUNSET0-cnv.bmp \n"));
    EXPECT_TRUE(fileExists(dir_.file("SUNSET0-cnv.bmp")));
}

TEST_F(EndToEnd, NoFallbackScriptFound) {
    dir_.write("photo.bmp", readFileBytes(tinyBmp()));
    const RunResult result = run({"photo.bmp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("\nCannot open source file (RD) : plovane.txt\n"));
    EXPECT_THAT(result.output,
                HasSubstr("plovane.ini\nNo Source Script (PLOVANER.TXT/.INI) Found.\n" + kPrompt));
}

TEST_F(EndToEnd, OutputThatWouldOverwriteTheInputIsRefused) {
    const std::string bmp = readFileBytes(tinyBmp());
    dir_.write("glow.bmp", bmp);
    // Both a converting script and one that would generate a new picture.
    for (const char* script : {"FI\n", "BC 1,2,3\n"}) {
        dir_.write("glow.txt", script);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"glow.txt", "glow.bmp"}, {"glow", "./glow.bmp"}}) {
            SCOPED_TRACE(script + args[1]);
            const RunResult result = run(args);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_THAT(
                result.output,
                HasSubstr("\nOutput file would overwrite the input BMP : glow.bmp\n" + kPrompt));
            EXPECT_EQ(picture("glow.bmp"), bmp);
        }
    }
}

TEST_F(EndToEnd, ScriptWithoutInputReferenceGeneratesAPictureOfTheBmpsSize) {
    dir_.write("photo.bmp", readFileBytes(tinyBmp()));
    dir_.write("plain.txt", "BC 255,255,255\n");
    const RunResult result = run({"photo.bmp", "plain.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("size(6,5) 24-bit BMP \nOK.\nplain.txt \n"));
    EXPECT_THAT(result.output, HasSubstr("size(6,5) 24bit-BMP\n=> plain.bmp \n"));
    std::string rows;
    for (int y = 0; y < 5; ++y) rows += std::string(18, '\xFF') + std::string(2, '\0');
    EXPECT_EQ(picture("plain.bmp"), header24(6, 5) + rows);
}

// Input pictures the reader refuses: the driver shows the code, and nothing is written.
TEST_F(EndToEnd, RejectedInputPicturesEndWithTheirCode) {
    dir_.write("fi.txt", "FI\n");
    // Each case changes the tiny picture's file so; the reader must refuse it with the message.
    struct Case {
        const char* label;
        void (*change)(BmpFileSpec& s);
        std::string message;
    };
    // clang-format off
    const Case cases[] = {
        {"signature", [](BmpFileSpec& s) { s.signature[0] = 'P'; }, "\nErrCode=1\n"},
        {"second byte", [](BmpFileSpec& s) { s.signature[1] = 'A'; }, "\nErrCode=2\n"},
        {"file header cut", [](BmpFileSpec& s) { s.truncateAt = 12; }, "\nErrCode=5\n"},
        {"header size",
         [](BmpFileSpec& s) { s.headerSize = 64; },
         "Cannot treat 0040-type BMP.\n\nErrCode=6\n"},
        {"compression", [](BmpFileSpec& s) { s.compression = 4; }, "\nErrCode=10\n"},
        {"run-length at 24 bits", [](BmpFileSpec& s) { s.compression = 1; }, "\nErrCode=24\n"},
        {"info header cut", [](BmpFileSpec& s) { s.truncateAt = 40; }, "\nErrCode=11\n"},
        {"planes", [](BmpFileSpec& s) { s.planes = 2; }, "\nErrCode=13\n"},
        {"os2 header cut",
         [](BmpFileSpec& s) { s.headerSize = 12; s.truncateAt = 22; },
         "\nErrCode=14\n"},
        {"depth", [](BmpFileSpec& s) { s.bitsPerPixel = 48; }, "\nErrCode=15\n"},
        {"colour space",
         [](BmpFileSpec& s) { s.headerSize = 108; s.colorSpace = {'X', 'Y', 'Z', ' '}; },
         "\nErrCode=20\n"},
        // 8-bit run-length rows: a run of 7 pixels in a row of 6 (8 with its fill pixels) and 3
        // more.
        {"run past the row",
         [](BmpFileSpec& s) {
             s.bitsPerPixel = 8;
             s.compression = 1;
             s.palette = {kTinyBlue, kTinyRed};
             s.pixelData = {7, 1, 3, 0, 0, 1};
         },
         "\nErrCode=26\n"},
        {"bit-field mask of zero width",
         [](BmpFileSpec& s) {
             s.bitsPerPixel = 16;
             s.compression = 3;
             s.masksAfterHeader = {0xF800, 0, 0x001F};
             s.pixelData.assign(60, 0);
         },
         "\nErrCode=29\n"},
        // A run-length stream of two bytes cannot stand for a row of 1000 pixels.
        {"wide run-length picture in a tiny stream",
         [](BmpFileSpec& s) {
             s.bitsPerPixel = 8;
             s.compression = 1;
             s.palette = {kTinyBlue, kTinyRed};
             s.width = 1000;
             s.pixelData = {0, 1};
         },
         "\nErrCode=-2\n"},
        {"data offset beyond the end",
         [](BmpFileSpec& s) { s.dataOffset = 100000; s.truncateAt = 200; },
         "\nErrCode=-2\n"},
        {"zero width", [](BmpFileSpec& s) { s.width = 0; }, "\nInvalid picture size (0,5).\n"},
        {"oversized",
         [](BmpFileSpec& s) { s.width = 100000; s.height = 100000; },
         "\nInvalid picture size (100000,100000).\n"},
        // A size the BMP fields can hold, claimed by a file far too small for even one row.
        {"huge in a tiny file",
         [](BmpFileSpec& s) { s.width = 30000; s.height = 30000; },
         "\nErrCode=-2\n"},
        {"wide one-bit in a tiny file",
         [](BmpFileSpec& s) {
             s.bitsPerPixel = 1;
             s.palette = {PaletteEntry{0, 0, 0, 0}, PaletteEntry{255, 255, 255, 0}};
             s.width = 100000000;
             s.height = 1;
         },
         "\nErrCode=-2\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BmpFileSpec spec = tinyBmpSpec();
        c.change(spec);
        dir_.write("in.bmp", readFileBytes(writeBmpFile(spec)));
        std::filesystem::remove(dir_.file("fi.bmp"));
        const RunResult result = run({"fi.txt", "in.bmp"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, HasSubstr("Reading BMP Info. ... "));
        EXPECT_THAT(result.output, testing::EndsWith(c.message + kPrompt));
        EXPECT_FALSE(fileExists(dir_.file("fi.bmp")));
    }
    const RunResult missing = run({"fi.txt", "none.bmp"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.output,
                testing::EndsWith("Cannot open RD file : none.bmp\n\nErrCode=-1\n" + kPrompt));
}

// A file that holds only some of its rows converts up to where it ends (and the run fails); a
// new picture of the size its header claims is made in full, since its pixels are not read.
TEST_F(EndToEnd, TruncatedInputConvertsItsRowsAndSizesANewPicture) {
    BmpFileSpec spec = tinyBmpSpec();
    spec.height = 1000;
    dir_.write("tall.bmp", readFileBytes(writeBmpFile(spec)));
    dir_.write("fi.txt", "FI\n");
    dir_.write("plain.txt", "BC 1,2,3\n");
    const RunResult converted = run({"fi.txt", "tall.bmp"});
    EXPECT_EQ(converted.exitCode, 1);
    EXPECT_EQ(picture("fi.bmp").size(), 54u + 6 * 20);
    const RunResult generated = run({"plain.txt", "tall.bmp"});
    EXPECT_EQ(generated.exitCode, 0);
    EXPECT_THAT(generated.output, HasSubstr("size(6,1000) 24bit-BMP\n=> plain.bmp \n"));
    EXPECT_EQ(picture("plain.bmp").substr(0, 54), header24(6, 1000));
    EXPECT_EQ(picture("plain.bmp").size(), 54u + 1000 * 20);
}

// The recorded digest of an example's picture, a line in the form `sha256sum -c` reads:
// the 64 hex digits, two spaces and the picture's file name. Empty when the file is missing or
// names another picture.
std::string recordedDigest(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path file = folder / "expected" / (name + ".sha256");
    if (!std::filesystem::exists(file)) return "";
    const std::string line = readFileBytes(file.string());
    if (line != line.substr(0, 64) + "  " + name + ".bmp\n") return "";
    return line.substr(0, 64);
}

// Every bundled example renders without error and gives exactly its recorded picture.
TEST_F(EndToEnd, ExamplesRender) {
    const std::filesystem::path examples = std::filesystem::path(PLOVANE_SOURCE_DIR) / "examples";
    int rendered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string name = entry.path().stem().string();
        dir_.write(name + ".txt", readFileBytes(entry.path().string()));
        const RunResult result = run({name + ".txt"});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_THAT(result.output, testing::Not(HasSubstr("Restart Reading")));
        const std::string digest = recordedDigest(examples, name);
        ASSERT_FALSE(digest.empty()) << "no digest line for " << name << ".bmp";
        EXPECT_EQ(sha256Hex(picture(name + ".bmp")), digest);
        ++rendered;
    }
    EXPECT_GE(rendered, 20);
}

// The conversion examples run over the sample picture, which the scene script renders.
TEST_F(EndToEnd, ConversionExamplesRunOverTheSamplePicture) {
    const std::filesystem::path examples =
        std::filesystem::path(PLOVANE_SOURCE_DIR) / "examples" / "convert";
    const std::string sample = readFileBytes((examples / "sample.bmp").string());
    dir_.write("scene.txt", readFileBytes((examples / "scene.txt").string()));
    ASSERT_EQ(run({"scene.txt"}).exitCode, 0);
    EXPECT_TRUE(picture("scene.bmp") == sample) << "sample.bmp is no longer what scene.txt renders";
    EXPECT_EQ(sha256Hex(sample), recordedDigest(examples, "scene"));
    dir_.write("sample.bmp", sample);
    int converted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".txt" || name == "scene") continue;
        SCOPED_TRACE(name);
        dir_.write(name + ".txt", readFileBytes(entry.path().string()));
        const RunResult result = run({name + ".txt", "sample.bmp"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_THAT(result.output, HasSubstr("Win 3.0 Type\n"));
        const std::string copy = picture(name + ".bmp");
        EXPECT_EQ(copy.size(), sample.size());
        EXPECT_EQ(copy.substr(0, 54), sample.substr(0, 54));
        const std::string digest = recordedDigest(examples, name);
        ASSERT_FALSE(digest.empty()) << "no digest line for " << name << ".bmp";
        EXPECT_EQ(sha256Hex(copy), digest);
        ++converted;
    }
    EXPECT_GE(converted, 5);
}

}  // namespace
}  // namespace plovane
