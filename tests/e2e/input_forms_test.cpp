// End-to-end: BMP files in the forms other programs write, converted by the real binary. With the
// identity script "QL 0 FI" an opaque picture comes out unchanged, so the picture written must
// equal another decoder's reading of the input pixel for pixel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::HasSubstr;

uint32_t u32At(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + size_t(i)]);
    return v;
}

// The pixels of a bottom-up 24-bit BMP as raw RGB, top row first. The sizes are read from the
// 40-byte header, or from the 12-byte one when the rows start at 26.
std::string rgbOfPicture(const std::string& bmp) {
    const uint32_t dataOffset = u32At(bmp, 10);
    const bool os2 = dataOffset == 26;
    const uint32_t width = os2 ? u32At(bmp, 18) & 0xFFFF : u32At(bmp, 18);
    const uint32_t height = os2 ? u32At(bmp, 20) & 0xFFFF : u32At(bmp, 22);
    const uint32_t rowBytes = (3 * width + 3) / 4 * 4;
    std::string rgb;
    for (uint32_t y = 0; y < height; ++y) {
        const size_t row = dataOffset + size_t(height - 1 - y) * rowBytes;
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = row + 3 * size_t(x);
            rgb += {bmp[at + 2], bmp[at + 1], bmp[at]};
        }
    }
    return rgb;
}

class InputForms : public testing::Test {
   protected:
    void SetUp() override { dir_.write("id.txt", "QL 0 FI\n"); }

    // Converts \a bytes with the identity script: the run's console text; the picture is id.bmp.
    RunResult convert(const std::string& bytes) {
        dir_.write("in.bmp", bytes);
        std::filesystem::remove(dir_.file("id.bmp"));
        return runPlovane({"id.txt", "in.bmp"}, dir_.path());
    }
    std::string picture() const { return readFileBytes(dir_.file("id.bmp")); }

    TempDir dir_;
};

// Files written by ImageMagick 6 (tests/fixtures/bmp/make_fixtures.sh), each with ImageMagick's
// own decoding of it beside it.
struct ForeignCase {
    const char* name;
    const char* kindLine;
    int bitsPerPixel;
};

class ForeignFiles : public InputForms, public testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFiles, ConvertAsAnotherDecoderReadsThem) {
    const ForeignCase& c = GetParam();
    const std::filesystem::path fixtures =
        std::filesystem::path(PLOVANE_SOURCE_DIR) / "tests" / "fixtures" / "bmp";
    const RunResult result =
        convert(readFileBytes((fixtures / (std::string(c.name) + ".bmp")).string()));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.kindLine));
    EXPECT_THAT(result.output,
                HasSubstr("size(11,6) " + std::to_string(c.bitsPerPixel) + "-bit BMP \nOK.\n"));
    const std::string bmp = picture();
    ASSERT_EQ(bmp.size(), 54u + 6 * 36);
    EXPECT_EQ(u32At(bmp, 10), 54u);  // dataOffset
    EXPECT_EQ(u32At(bmp, 14), 40u);  // headerSize
    EXPECT_EQ(bmp[28], 24);          // bitsPerPixel
    EXPECT_EQ(rgbOfPicture(bmp),
              readFileBytes((fixtures / (std::string(c.name) + ".rgb")).string()));
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, ForeignFiles,
                         testing::Values(ForeignCase{"win3-24", "Win 3.0 Type\n", 24},
                                         ForeignCase{"win3-8", "Win 3.0 Type\n", 8},
                                         ForeignCase{"win3-rle8", "Win 3.0 Type\n", 8},
                                         ForeignCase{"v5-24", "Win 98 Type\n", 24},
                                         ForeignCase{"v5-8", "Win 98 Type\n", 8},
                                         ForeignCase{"v5-rle8", "Win 98 Type\n", 8},
                                         ForeignCase{"v5-565", "Win 98 Type\n", 16},
                                         ForeignCase{"v5-555", "Win 98 Type\n", 16},
                                         ForeignCase{"v5-32", "Win 98 Type\n", 32}),
                         [](const testing::TestParamInfo<ForeignCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

// The OS/2 file keeps its 12-byte form, so its rows start at 26.
TEST_F(InputForms, Os2FileFromAnotherProgram) {
    const std::filesystem::path fixtures =
        std::filesystem::path(PLOVANE_SOURCE_DIR) / "tests" / "fixtures" / "bmp";
    const RunResult result = convert(readFileBytes((fixtures / "os2-24.bmp").string()));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("OS/2    Type\n"));
    const std::string bmp = picture();
    ASSERT_EQ(bmp.size(), 26u + 6 * 36);
    EXPECT_EQ(rgbOfPicture(bmp), readFileBytes((fixtures / "os2-24.rgb").string()));
}

// A 52-byte information header (the 40-byte one with the three colour masks inside), as in the
// BMP Suite's rgb32h52.bmp, and the 56-byte one that adds the alpha mask: converted as the 40-byte
// form, into a 40-byte copy. The picture is the tiny "F" in 32 bits with bit fields.
TEST_F(InputForms, HeadersOf52And56BytesFromOtherPrograms) {
    const TestPicture tiny = tinyPicture();
    std::string rgb;
    for (int y = tiny.height - 1; y >= 0; --y) {
        for (int x = 0; x < tiny.width; ++x) {
            const PaletteEntry& p = tiny.pixels[size_t(y * tiny.width + x)];
            rgb += {char(p.r), char(p.g), char(p.b)};
        }
    }
    for (const uint32_t headerSize : {52u, 56u}) {
        SCOPED_TRACE(headerSize);
        BmpFileSpec spec = tinyBmpSpec();
        spec.headerSize = headerSize;
        spec.bitsPerPixel = 32;
        spec.compression = 3;
        spec.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, headerSize == 56 ? 0xFF000000 : 0};
        spec.pixelData = encodeRows32(tiny);
        const RunResult result = convert(readFileBytes(writeBmpFile(spec)));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_THAT(result.output, HasSubstr("size(6,5) 32-bit BMP \n"));
        EXPECT_THAT(result.output, HasSubstr("Win 3.0 Type\n"));
        const std::string bmp = picture();
        ASSERT_EQ(bmp.size(), 54u + 5 * 20);
        EXPECT_EQ(u32At(bmp, 14), 40u);
        EXPECT_EQ(rgbOfPicture(bmp), rgb);
    }
}

// The common 32-bit form, its fourth bytes all 0, once came out black.
TEST_F(InputForms, ThirtyTwoBitsWithUnusedFourthBytesAreNotBlack) {
    BmpFileSpec spec;
    spec.bitsPerPixel = 32;
    spec.width = 2;
    spec.pixelData = {10, 20, 30, 0, 200, 150, 100, 0};
    ASSERT_EQ(convert(readFileBytes(writeBmpFile(spec))).exitCode, 0);
    EXPECT_EQ(rgbOfPicture(picture()), std::string("\x1e\x14\x0a\x64\x96\xc8", 6));

    // One fourth byte set: they are alpha, and a pixel of A 0 gives nothing.
    spec.pixelData[7] = 255;
    ASSERT_EQ(convert(readFileBytes(writeBmpFile(spec))).exitCode, 0);
    EXPECT_EQ(rgbOfPicture(picture()), std::string("\0\0\0\x64\x96\xc8", 6));
}

// A 4-bit run-length file (no program at hand writes one): runs, an absolute run, a delta, and
// the pixels it skips, which have A 0 and so stay black.
TEST_F(InputForms, FourBitRunLengthFile) {
    BmpFileSpec spec;
    spec.bitsPerPixel = 4;
    spec.compression = 2;
    spec.width = 5;
    spec.height = 2;
    spec.palette = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    // Bottom row: 1 2 1; a delta up to (3, top row), where an absolute run writes 3 2 and a
    // third pixel into the row's fill.
    spec.pixelData = {3, 0x12, 0, 2, 0, 1, 0, 3, 0x32, 0x10, 0, 1};
    ASSERT_EQ(convert(readFileBytes(writeBmpFile(spec))).exitCode, 0);
    const std::string black(3, '\0');
    const std::string red("\xff\0\0", 3);
    const std::string green("\0\xff\0", 3);
    const std::string blue("\0\0\xff", 3);
    EXPECT_EQ(rgbOfPicture(picture()),
              black + black + black + blue + green + red + green + red + black + black);
}

}  // namespace
}  // namespace plovane
