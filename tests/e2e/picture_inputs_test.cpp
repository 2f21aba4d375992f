// End-to-end: PNG and JPEG input pictures converted by the real binary with the identity script
// "QL 0 FI". An 8-bit picture must give exactly the bytes that the same pixels give as a BMP (24
// bits when opaque, 32 when it has alpha); a 16-bit one its colours divided by 257, dithered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::HasSubstr;

// Each test feeds the program a stored picture and checks the id.bmp it makes against reference
// pixels kept beside the picture under the same stem. PictureInputs holds a temporary directory
// with the script; convert() puts an input there and runs the program, and picture() then reads
// the result, so it must follow the convert() it belongs to. The 8-bit cases run twice, first on a
// BMP built by bmpOfRgba() and then on the PNG, and compare whole files. The 16-bit opaque and
// JPEG cases unpack the result with channelsOf() and compare channel by channel.
std::string fixture(const std::string& name) {
    return readFileBytes(
        (std::filesystem::path(PLOVANE_SOURCE_DIR) / "tests/fixtures/pictures" / name).string());
}

// The expected decoding of a 13 x 9 fixture (raw RGBA, top row first) as a BMP: 24 bits when
// every pixel is opaque, else 32.
std::string bmpOfRgba(const std::string& rgba, int width, int height) {
    TestPicture picture;
    picture.width = width;
    picture.height = height;
    bool opaque = true;
    for (int row = 0; row < height; ++row) {
        const size_t y = size_t(height - 1 - row);  // stored rows go bottom row first
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel: for 13 x 9, row 0 takes y = 8 and starts at 4 * 8 * 13 = 416,
            // the last of the nine source rows. The raw data must hold 4 * width * height bytes,
            // here 468.
            const size_t at = 4 * (y * size_t(width) + size_t(x));
            const PaletteEntry p{uint8_t(rgba[at]), uint8_t(rgba[at + 1]), uint8_t(rgba[at + 2]),
                                 uint8_t(rgba[at + 3])};
            // A single pixel with alpha below 255 settles it for the whole picture, so the depth
            // can be chosen only after the loop.
            opaque = opaque && p.a == 255;
            picture.pixels.push_back(p);
        }
    }
    BmpFileSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitsPerPixel = opaque ? 24 : 32;
    spec.pixelData = opaque ? encodeRows24(picture) : encodeRows32(picture);
    const std::vector<uint8_t> bytes = buildBmpBytes(spec);
    return std::string(bytes.begin(), bytes.end());
}

class PictureInputs : public testing::Test {
   protected:
    void SetUp() override { dir_.write("id.txt", "QL 0 FI\n"); }

    // Converts \a bytes, written as \a name, with the identity script; the picture is id.bmp.
    RunResult convert(const std::string& name, const std::string& bytes) {
        dir_.write(name, bytes);
        // A test may convert several times in one directory. Without this, a run that writes
        // nothing would leave the previous picture to be read as its own. Removing a file that
        // does not exist is no error, so the first call works too.
        std::filesystem::remove(dir_.file("id.bmp"));
        return runPlovane({"id.txt", name}, dir_.path());
    }
    std::string picture() const { return readFileBytes(dir_.file("id.bmp")); }
    bool pictureWritten() const { return fileExists(dir_.file("id.bmp")); }

    // GoogleTest makes a new fixture object for every test, so files last from one convert() to
    // the next within a test but not between tests.
    TempDir dir_;
};

// The name is the stem shared by the .png and its .rgba reference. The size line keeps its line
// end, because the test expects "OK." directly after it.
struct EightBitCase {
    const char* name;
    const char* sizeLine;
};

class EightBitPng : public PictureInputs, public testing::WithParamInterface<EightBitCase> {};

TEST_P(EightBitPng, GivesTheBytesOfTheSamePixelsAsBmp) {
    const EightBitCase& c = GetParam();
    const RunResult bmpRun =
        convert("in.bmp", bmpOfRgba(fixture(std::string(c.name) + ".rgba"), 13, 9));
    ASSERT_EQ(bmpRun.exitCode, 0) << bmpRun.output;
    // Kept as a copy before the second run, since convert() deletes id.bmp.
    const std::string fromBmp = picture();
    const RunResult result = convert("in.png", fixture(std::string(c.name) + ".png"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr(std::string(c.sizeLine) + "OK.\n"));
    EXPECT_THAT(result.output, HasSubstr("\nPNG Type\n"));
    EXPECT_EQ(picture(), fromBmp);
}

// The depth in the size line counts the bits of a whole stored pixel: grey with alpha at 8 bits
// gives 2 * 8 = 16. Palette pictures show the depth of their index, and palette-trns and rgb-key
// report the same depth as palette-8 and rgb-8.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, EightBitPng,
    testing::Values(EightBitCase{"grey-1", "size(13,9) 1-bit PNG \n"},
                    EightBitCase{"grey-2", "size(13,9) 2-bit PNG \n"},
                    EightBitCase{"grey-4", "size(13,9) 4-bit PNG \n"},
                    EightBitCase{"grey-8", "size(13,9) 8-bit PNG \n"},
                    EightBitCase{"rgb-8", "size(13,9) 24-bit PNG \n"},
                    EightBitCase{"grey-alpha-8", "size(13,9) 16-bit PNG \n"},
                    EightBitCase{"rgba-8", "size(13,9) 32-bit PNG \n"},
                    EightBitCase{"palette-1", "size(13,9) 1-bit PNG \n"},
                    EightBitCase{"palette-2", "size(13,9) 2-bit PNG \n"},
                    EightBitCase{"palette-4", "size(13,9) 4-bit PNG \n"},
                    EightBitCase{"palette-8", "size(13,9) 8-bit PNG \n"},
                    EightBitCase{"palette-trns", "size(13,9) 8-bit PNG \n"},
                    EightBitCase{"rgb-key", "size(13,9) 24-bit PNG \n"},
                    EightBitCase{"grey-1-interlaced", "size(13,9) 1-bit PNG \n"},
                    EightBitCase{"rgb-8-interlaced", "size(13,9) 24-bit PNG \n"}),
    [](const testing::TestParamInfo<EightBitCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique; "grey-1-interlaced" becomes "grey_1_interlaced".
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == '-') ch = '_';
        }
        return name;
    });

// The pixel bytes of a bottom-up 24-bit BMP with a 40-byte header, top row first.
std::vector<int> channelsOf(const std::string& bmp, int width, int height) {
    // Rows are padded to a multiple of 4 bytes: 13 pixels take 39 bytes, stored as 40, and 23
    // pixels take 69, stored as 72. A wrong width would therefore shift every row after the first
    // stored one.
    const size_t rowBytes = (3 * size_t(width) + 3) / 4 * 4;
    std::vector<int> rgb;
    for (int y = 0; y < height; ++y) {
        // The pixels start after the 14-byte file header and the 40-byte one. For 13 x 9 the top
        // row is stored last, at 54 + 8 * 40 = 374, and the file must hold 54 + 9 * 40 = 414
        // bytes.
        const size_t row = 54 + size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const size_t at = row + 3 * size_t(x);
            // BMP stores blue, green, red; reading offsets 2, 1, 0 gives red first, as in the
            // references. The cast keeps values above 127 from turning negative where char is
            // signed.
            for (size_t c : {2, 1, 0}) rgb.push_back(uint8_t(bmp[at + c]));
        }
    }
    return rgb;
}

// 16 bits keep their precision into the engine: every byte written is the value / 257 rounded
// one way or the other by the error diffusion, which a plain 8-bit reduction would not give.
TEST_F(PictureInputs, SixteenBitChannelsAreValueOver257) {
    for (const char* name : {"grey-16", "rgb-16"}) {
        SCOPED_TRACE(name);
        const RunResult result = convert("in.png", fixture(std::string(name) + ".png"));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_THAT(result.output,
                    HasSubstr(std::string(name) == "grey-16" ? "size(13,9) 16-bit PNG \n"
                                                             : "size(13,9) 48-bit PNG \n"));
        const std::string rgba = fixture(std::string(name) + ".rgba");
        const std::vector<int> written = channelsOf(picture(), 13, 9);
        ASSERT_EQ(written.size(), 13u * 9 * 3);
        for (size_t i = 0; i < written.size(); ++i) {
            // The reference has four 16-bit channels, so 8 bytes per pixel, while the written list
            // has three channels. For i = 4, pixel 1 and channel 1, this is 8 + 2 = 10; the alpha
            // bytes are stepped over.
            const size_t at = 8 * (i / 3) + 2 * (i % 3);
            // The high byte comes first. Bytes 0x80 0x00 make 32768, and 32768 / 257 is about
            // 127.5, so 127 and 128 both pass the check below while 126 and 129 fail.
            const double value = (uint8_t(rgba[at]) << 8 | uint8_t(rgba[at + 1])) / 257.0;
            ASSERT_LE(std::fabs(written[i] - value), 1.0) << i;
        }
    }
    for (const char* name : {"grey-alpha-16", "rgba-16", "rgba-16-interlaced"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(convert("in.png", fixture(std::string(name) + ".png")).exitCode, 0);
        // The output has 24-bit rows even though these inputs have alpha: 54 + 9 * 40 = 414 bytes,
        // where 32-bit rows would give 54 + 9 * 52 = 522. Only the size is checked here, not the
        // colours.
        EXPECT_EQ(picture().size(), 54u + 9 * 40);
    }
}

TEST_F(PictureInputs, JpegComesUprightAsTheLibraryDecodesIt) {
    struct Case {
        const char* name;
        int width;
        int height;
        const char* sizeLine;
    };
    // The two orientation cases expect 23 x 37 where the others have 37 x 23, so the size line
    // must report the picture as turned upright.
    for (const Case& c : {Case{"baseline", 37, 23, "size(37,23) 24-bit JPEG \n"},
                          Case{"progressive", 37, 23, "size(37,23) 24-bit JPEG \n"},
                          Case{"grey", 37, 23, "size(37,23) 8-bit JPEG \n"},
                          Case{"orientation-6", 23, 37, "size(23,37) 24-bit JPEG \n"},
                          Case{"orientation-7", 23, 37, "size(23,37) 24-bit JPEG \n"}}) {
        SCOPED_TRACE(c.name);
        const RunResult result = convert("in.jpg", fixture(std::string(c.name) + ".jpg"));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_THAT(result.output, HasSubstr(c.sizeLine));
        EXPECT_THAT(result.output, HasSubstr("\nJPEG Type\n"));
        const std::vector<int> written = channelsOf(picture(), c.width, c.height);
        std::vector<int> expected;
        for (const char byte : fixture(std::string(c.name) + ".rgb")) {
            expected.push_back(uint8_t(byte));
        }
        // Equality is exact, with no rounding allowance as at 16 bits, and it covers the length
        // too: the reference needs three bytes per pixel even for the grey picture, 37 * 23 * 3 =
        // 2553.
        EXPECT_EQ(written, expected);
    }
}

TEST_F(PictureInputs, RefusedFilesLeaveNoPicture) {
    struct Case {
        const char* fixture;
        const char* name;
        const char* message;
    };
    // The input names also vary the extension and its case. The exit code is 1 for each of them;
    // the particular reason shows only in the ErrCode line.
    for (const Case& c :
         {Case{"bomb-budget.png", "in.png", "1024 MiB\n\nErrCode=41\n"},
          Case{"bomb-ratio.png", "in.PNG", "compressed data can hold\n\nErrCode=42\n"},
          Case{"truncated.jpg", "in.jpeg", "\n\nErrCode=50\n"},
          Case{"cmyk.jpg", "in.JPG", "CMYK pictures are not converted\n\nErrCode=52\n"}}) {
        SCOPED_TRACE(c.fixture);
        const RunResult result = convert(c.name, fixture(c.fixture));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, HasSubstr("Reading BMP Info. ... Cannot decode the picture : "));
        EXPECT_THAT(result.output, HasSubstr(c.message));
        EXPECT_FALSE(pictureWritten());
    }
}

// The bytes decide the format; the name only marks an input picture.
TEST_F(PictureInputs, FormatBySignatureNotByName) {
    RunResult result = convert("png-named.bmp", fixture("rgb-8.png"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("PNG Type\n"));
    result = convert("bmp-named.png", readFileBytes(tinyBmp()));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("Win 3.0 Type\n"));
    // The text is a valid script, but under a .jpeg name it is taken as the input picture and
    // fails for lack of a known signature.
    result = convert("text.jpeg", "QL 0 FI\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("\nErrCode=1\n"));
    // The picture extensions but BMP's are recognised in any case; "Bmp" stays a script's.
    result = convert("in.Jpg", fixture("rgb-8.png"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("PNG Type\n"));
    // Runs without convert(), as the name has to stand alone as the script. No such file was
    // written, so the run fails and its output names it.
    result = runPlovane({"in.Bmp"}, dir_.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("in.Bmp \n"));
}

}  // namespace
}  // namespace plovane
