// Row loop: new pictures, and input pictures of every form through the engine into 24-bit copies.
#include "output/row_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "bmp/bmp_info.h"
#include "bmp/bmp_writer.h"
#include "bmp/buf_file.h"
#include "engine/pixel_engine.h"
#include "program/image_settings.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::HasSubstr;

uint32_t u32At(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return v;
}

uint16_t u16At(const std::string& bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                                 static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

class ConvertTest : public RenderTest {
   protected:
    // Compiles \a script as the driver does for an input picture of \a width x \a height, and
    // converts \a input; returns the output file's bytes.
    std::string convert(const std::string& script, const std::string& input, int width, int height,
                        int* result = nullptr) {
        t.settings.width = static_cast<float>(width);
        t.settings.height = static_cast<float>(height);
        t.settings.referenceWidth = static_cast<float>(width);
        t.settings.inputImageLoaded = true;
        compileText(script);
        OutputFile file;
        file.name = output();
        file.stopOnEscape = false;
        t.writer.setTarget(fileTarget(file));
        const std::string bytes = readFileBytes(input);
        ConsoleCapture capture(t.console);
        const int code = convertImage(t.rows, output().c_str(),
                                      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        console_ = capture.text();
        if (result != nullptr) *result = code;
        // An early end leaves the output for the program to close.
        t.writer.close();
        t.input.reader.close();
        file.abandon();
        return readFileBytes(output());
    }
    std::string output() const { return dir_.file("out.bmp"); }

    TempDir dir_;
    std::string console_;
};

// With 256 levels a channel keeps its exact value, and FI with the default gammas gives every
// input pixel back: the output's pixel bytes are the input's.
constexpr const char* kCopy = "QL 256 FI\n";

TEST_F(ConvertTest, TinyPictureIsReproducedByteForByte) {
    const BmpFileSpec spec = tinyBmpSpec();
    const std::string out = convert(kCopy, writeBmpFile(spec), 6, 5);
    EXPECT_THAT(console_, testing::StartsWith("Win 3.0 Type\n"));
    ASSERT_EQ(out.size(), 54u + 5 * 20);
    const std::vector<uint8_t> expected = encodeRows24(tinyPicture());
    EXPECT_EQ(out.substr(54), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(u32At(out, 2), 154u);
    EXPECT_EQ(u32At(out, 10), 54u);
    EXPECT_EQ(u32At(out, 14), 40u);
}

TEST_F(ConvertTest, OS2InputKeepsItsTwelveByteHeader) {
    BmpFileSpec spec;
    spec.headerSize = 12;
    spec.width = 3;
    spec.height = 2;
    TestPicture picture{3, 2, std::vector<PaletteEntry>(6, PaletteEntry{10, 200, 30, 255})};
    spec.pixelData = encodeRows24(picture);
    const std::string out = convert(kCopy, writeBmpFile(spec), 3, 2);
    EXPECT_THAT(console_, testing::StartsWith("OS/2    Type\n"));
    ASSERT_EQ(out.size(), 50u);
    EXPECT_EQ(u32At(out, 2), 50u);   // file size
    EXPECT_EQ(u32At(out, 10), 26u);  // data offset
    EXPECT_EQ(u32At(out, 14), 12u);  // header size
    EXPECT_EQ(u16At(out, 18), 3);
    EXPECT_EQ(u16At(out, 20), 2);
    EXPECT_EQ(u16At(out, 22), 1);
    EXPECT_EQ(u16At(out, 24), 24);
    EXPECT_EQ(out.substr(26, 12), std::string("\x1E\xC8\x0A\x1E\xC8\x0A\x1E\xC8\x0A\0\0\0", 12));
}

TEST_F(ConvertTest, PaletteInputReachesTheEngineAsTableColours) {
    BmpFileSpec spec;
    spec.bitsPerPixel = 8;
    spec.width = 4;
    spec.height = 1;
    spec.palette = std::vector<PaletteEntry>(256, PaletteEntry{0, 0, 0, 0});
    spec.palette[1] = {255, 0, 0, 0};
    spec.palette[2] = {0, 128, 255, 0};
    spec.pixelData = encodeIndexRows(8, 4, 1, {1, 2, 2, 1});
    spec.reserved1 = 0x1234;
    spec.reserved2 = 0xABCD;
    spec.xPelsPerMeter = 2835;
    const std::string out = convert(kCopy, writeBmpFile(spec), 4, 1);
    ASSERT_EQ(out.size(), 54u + 12);
    EXPECT_EQ(u16At(out, 6), 0x1234);
    EXPECT_EQ(u16At(out, 8), 0xABCD);
    EXPECT_EQ(u32At(out, 38), 0u);  // resolution is not copied
    EXPECT_EQ(u16At(out, 28), 24);
    // After a 40-byte header the table's fourth byte is ignored: A is 255, the layer is opaque.
    EXPECT_EQ(out.substr(54), std::string("\0\0\xFF\xFF\x80\0\xFF\x80\0\0\0\xFF", 12));
}

TEST_F(ConvertTest, ThirtyTwoBitInputCarriesItsAlpha) {
    BmpFileSpec spec;
    spec.bitsPerPixel = 32;
    spec.width = 2;
    spec.height = 1;
    TestPicture picture{2, 1, {PaletteEntry{200, 200, 200, 255}, PaletteEntry{200, 200, 200, 0}}};
    spec.pixelData = encodeRows32(picture);
    const std::string out = convert(kCopy, writeBmpFile(spec), 2, 1);
    // An input A of 0 gives the input layer no weight: that pixel stays black.
    EXPECT_EQ(out.substr(54), std::string("\xC8\xC8\xC8\0\0\0\0\0", 8));
}

TEST_F(ConvertTest, LargeHeaderFormsAreWrittenInTheFortyByteForm) {
    for (uint32_t headerSize : {108u, 124u}) {
        SCOPED_TRACE(headerSize);
        BmpFileSpec spec = tinyBmpSpec();
        spec.headerSize = headerSize;
        const std::string out = convert(kCopy, writeBmpFile(spec), 6, 5);
        EXPECT_THAT(console_,
                    testing::StartsWith(headerSize == 108 ? "Win 95 Type\n" : "Win 98 Type\n"));
        EXPECT_EQ(u32At(out, 10), 54u);
        EXPECT_EQ(u32At(out, 14), 40u);
        const std::vector<uint8_t> expected = encodeRows24(tinyPicture());
        EXPECT_EQ(out.substr(54), std::string(expected.begin(), expected.end()));
    }
}

// A hard-edged light over the upper half of the picture: rows above the centre white, rows below
// black, whatever the order in which the rows are stored.
constexpr const char* kUpperHalfWhite = "QL 256 FI LC 255,255,255 D M2B,0,0.0001\n";

TEST_F(ConvertTest, TopDownInputKeepsItsOrientationAndTrueRows) {
    TestPicture picture{2, 4, std::vector<PaletteEntry>(8, PaletteEntry{0, 0, 0, 255})};
    BmpFileSpec bottomUp;
    bottomUp.width = 2;
    bottomUp.height = 4;
    bottomUp.pixelData = encodeRows24(picture);
    BmpFileSpec topDown = bottomUp;
    topDown.height = -4;
    const std::string white(6, '\xFF');
    const std::string black(6, '\0');
    const std::string fill(2, '\0');

    std::string out = convert(kUpperHalfWhite, writeBmpFile(bottomUp), 2, 4);
    EXPECT_EQ(out.substr(54), black + fill + black + fill + white + fill + white + fill);

    out = convert(kUpperHalfWhite, writeBmpFile(topDown), 2, 4);
    EXPECT_EQ(static_cast<int32_t>(u32At(out, 22)), -4);
    EXPECT_EQ(out.substr(54), white + fill + white + fill + black + fill + black + fill);
    EXPECT_EQ(console_,
              "Win 3.0 Type\n\rLeft    3 lines  \rLeft    2 lines  \rLeft    1 lines  "
              "\rLeft    0 lines  \n");
}

TEST_F(ConvertTest, InputEndingEarlyFinishesTheRowAndStops) {
    BmpFileSpec spec = tinyBmpSpec();
    spec.truncateAt = 54 + 20 + 7;  // one whole row and a part of the next
    int result = 0;
    const std::string out = convert(kCopy, writeBmpFile(spec), 6, 5, &result);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(out.size(), 54u + 2 * 20);
    // The missing bytes read as 255.
    EXPECT_EQ(out.substr(54 + 20 + 7, 11), std::string(11, '\xFF'));
    EXPECT_THAT(console_, testing::EndsWith("\rLeft    3 lines  "));
}

TEST_F(ConvertTest, RejectedHeadersWriteNothing) {
    BmpFileSpec spec = tinyBmpSpec();
    spec.compression = 4;  // a compression the reader does not know
    int result = 0;
    convert(kCopy, writeBmpFile(spec), 6, 5, &result);
    EXPECT_EQ(result, 10);
    EXPECT_FALSE(fileExists(output()));
}

class RowLoopTest : public RenderTest {
   protected:
    void TearDown() override {
        t.writer.close();
        file_.abandon();
    }

    // The loops' files go to \a name.
    void writeTo(const std::string& name) {
        file_.name = name;
        file_.stopOnEscape = false;
        t.writer.setTarget(fileTarget(file_));
    }

    OutputFile file_;
};

TEST_F(RowLoopTest, GeneratedFileOfOnePixel) {
    TempDir dir;
    writeTo(dir.file("one.bmp"));
    t.settings.outputGamma = 1.8f;
    ConsoleCapture console(t.console);
    EXPECT_EQ(generateImage(t.rows, dir.file("one.bmp").c_str(), 1, 1), 0);
    EXPECT_EQ(console.text(), "\rLeft    0 lines  \n");
    const std::string bytes = readFileBytes(dir.file("one.bmp"));
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(bytes.substr(54), std::string(4, '\0'));
}

TEST_F(RowLoopTest, UncreatableOutput) {
    writeTo("/nonexistent-dir/x.bmp");
    ConsoleCapture console(t.console);
    EXPECT_EQ(generateImage(t.rows, "/nonexistent-dir/x.bmp", 2, 2), -1);
    EXPECT_EQ(console.text(), "Cannot open WR file : /nonexistent-dir/x.bmp\n");
}

TEST_F(RowLoopTest, WriteFailureDuringTheRows) {
    // /dev/full takes the headers into its buffer and refuses the first full buffer.
    writeTo("/dev/full");
    t.settings.outputGamma = 1.8f;
    ConsoleCapture console(t.console);
    EXPECT_EQ(generateImage(t.rows, "/dev/full", 2000, 4), -2);
    // The failing row is finished; the next row stops at once, without the final line break.
    EXPECT_EQ(console.text(), "\rLeft    3 lines  File writing error.(or Disk full)\n");
}

}  // namespace
}  // namespace plovane
