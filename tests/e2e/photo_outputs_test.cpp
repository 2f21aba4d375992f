// The program's JPEG and WebP outputs read back by their libraries against the BMP, what a
// converted photo carries (profile, EXIF), the script every picture holds (--recipe), and the
// whole PNG suite through a conversion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "codec/jpeg_writer.h"
#include "codec/metadata.h"
#include "support/test_support.h"

#ifndef PLOVANE_PNGSUITE_DIR
#define PLOVANE_PNGSUITE_DIR PLOVANE_SOURCE_DIR "/../shared/fixtures/pngsuite"
#endif

namespace plovane {
namespace {

using testing::HasSubstr;

struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 3 bytes a pixel, top row first
};

// A 24-bit BMP as the writer makes it: 54 bytes of headers, rows bottom first, padded to 4.
Rgb readBmp(const std::string& bytes) {
    Rgb rgb;
    auto field = [&](size_t at) {
        return int32_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 |
                       uint8_t(bytes[at + 2]) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24);
    };
    rgb.width = field(18);
    rgb.height = field(22);
    const size_t stride = (size_t(rgb.width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < rgb.height; ++y) {
        const size_t row = 54 + size_t(rgb.height - 1 - y) * stride;
        for (int x = 0; x < rgb.width; ++x) {
            for (int c = 2; c >= 0; --c)
                rgb.pixels.push_back(uint8_t(bytes[row + size_t(x) * 3 + size_t(c)]));
        }
    }
    return rgb;
}

Rgb readJpeg(const std::string& bytes) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Rgb rgb;
    rgb.width = int(info.output_width);
    rgb.height = int(info.output_height);
    rgb.pixels.resize(size_t(rgb.width) * size_t(rgb.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.pixels.data() + size_t(info.output_scanline) * size_t(rgb.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

Rgb readWebp(const std::string& bytes) {
    Rgb rgb;
    uint8_t* pixels = WebPDecodeRGB(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    &rgb.width, &rgb.height);
    if (pixels == nullptr) return rgb;
    rgb.pixels.assign(pixels, pixels + size_t(rgb.width) * size_t(rgb.height) * 3);
    WebPFree(pixels);
    return rgb;
}

double psnr(const Rgb& a, const Rgb& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        sum += d * d;
    }
    const double mse = sum / double(a.pixels.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class PhotoOutputs : public testing::Test {
   protected:
    void SetUp() override {
        dir_.write("glows.txt", readFileBytes(std::string(PLOVANE_SOURCE_DIR) +
                                              "/bench/scenes/three_glows.txt"));
    }
    RunResult render(std::vector<std::string> args) {
        args.insert(args.begin(), "glows.txt");
        return runPlovane(args, dir_.path());
    }
    std::string file(const std::string& name) const { return readFileBytes(dir_.file(name)); }
    TempDir dir_;
};

// At the default quality 92 the three glows, whose error diffusion leaves every pixel noisy, come
// back at 38.3 dB in JPEG and 37.4 dB in lossy WebP (ImageMagick's files of the same BMP at that
// quality: the same figures).
TEST_F(PhotoOutputs, EachFormatDecodesBackToTheBmp) {
    ASSERT_EQ(render({"-o", "g.bmp"}).exitCode, 0);
    const Rgb bmp = readBmp(file("g.bmp"));
    ASSERT_EQ(bmp.width, 640);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        Rgb (*read)(const std::string&);
        double leastPsnr;
    };
    const Case cases[] = {
        {"g.jpg", {}, readJpeg, 38},
        {"g.JPEG", {"--quality", "50"}, readJpeg, 33},
        {"g.webp", {}, readWebp, 37},
        {"l.webp", {"--lossless"}, readWebp, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", c.name});
        const RunResult result = render(args);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const Rgb read = c.read(file(c.name));
        ASSERT_EQ(read.width, 640);
        ASSERT_EQ(read.height, 400);
        EXPECT_GE(psnr(bmp, read), c.leastPsnr);
    }
}

TEST_F(PhotoOutputs, SameBytesAtOneAndSevenThreads) {
    for (const char* name : {"t.jpg", "t.webp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(render({"--threads", "1", "-o", name}).exitCode, 0);
        const std::string one = file(name);
        ASSERT_EQ(render({"--threads", "7", "-o", name}).exitCode, 0);
        EXPECT_EQ(file(name), one);
    }
}

TEST_F(PhotoOutputs, StandardOutputTakesTheSameFile) {
    for (const char* format : {"jpg", "webp"}) {
        SCOPED_TRACE(format);
        const std::string name = std::string("s.") + format;
        ASSERT_EQ(render({"-q", "-o", name}).exitCode, 0);
        const RunResult piped = render({"-o", "-", "--format", format});
        EXPECT_EQ(piped.exitCode, 0);
        EXPECT_EQ(piped.output, file(name));
    }
}

// A side above the format's limit is refused as the first rows arrive, and nothing is left behind.
TEST_F(PhotoOutputs, SidesAboveTheFormatsLimitAreRefused) {
    struct Case {
        const char* script;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"S 16384,1\n", "w.webp",
         "\nA WebP picture is at most 16383 pixels wide and high: write this one as PNG or BMP.\n"},
        {"S 1,65501\n", "w.jpg",
         "\nA JPEG picture is at most 65500 pixels wide and high: write this one as PNG or BMP.\n"},
        {"S 20000,20000\n", "w.jpg",
         "A JPEG or WebP is made from the picture held in memory whole, 1 GiB at most: write a "
         "picture this large as BMP."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write("wide.txt", c.script);
        const RunResult result = runPlovane({"wide.txt", "-o", c.name}, dir_.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, HasSubstr(c.message));
        int left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            left += entry.path().filename().string().rfind("w.", 0) == 0;
        }
        EXPECT_EQ(left, 0);
    }
}

// The refusal names the input's format.
TEST_F(PhotoOutputs, OverwriteRefusalNamesTheInputFormat) {
    std::vector<uint8_t> rgb(4 * 3 * 3, 90);
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(encodeJpeg(rgb.data(), 4, 3, 12, 92, "", nullptr, jpeg), 0);
    dir_.write("in.jpg", std::string(jpeg.begin(), jpeg.end()));
    const RunResult result = runPlovane({"glows.txt", "in.jpg", "-o", "in.jpg"}, dir_.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output,
                HasSubstr("\nOutput file would overwrite the input JPEG : in.jpg\n"));
}

TEST_F(PhotoOutputs, RecipeGivesTheScriptBackAndRendersTheSamePicture) {
    const std::string script = file("glows.txt");
    for (const char* name : {"r.png", "r.jpg", "r.webp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(render({"-q", "-o", name}).exitCode, 0);
        const RunResult recipe = runPlovane({"--recipe", name}, dir_.path());
        EXPECT_EQ(recipe.exitCode, 0);
        EXPECT_EQ(recipe.output, script);
        EXPECT_EQ(recipe.errors, "");
    }
    // The script read back renders the same picture.
    dir_.write("again.txt", runPlovane({"--recipe", "r.png"}, dir_.path()).output);
    ASSERT_EQ(runPlovane({"again.txt", "-q", "-o", "again.png"}, dir_.path()).exitCode, 0);
    ASSERT_EQ(render({"-q", "-o", "first.png"}).exitCode, 0);
    EXPECT_EQ(readFileBytes(dir_.file("again.png")), file("first.png"));

    ASSERT_EQ(render({"-q", "-o", "plain.bmp"}).exitCode, 0);
    const RunResult none = runPlovane({"--recipe", "plain.bmp"}, dir_.path());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.output, "");
    EXPECT_EQ(none.errors, "plovane: plain.bmp holds no script\n");
}

// Scripts that a text chunk or XML cannot hold as they are: a NUL byte, CR LF line ends, bytes
// that are no UTF-8.
TEST_F(PhotoOutputs, RecipeKeepsEveryByte) {
    const std::string scripts[] = {std::string("S 4,3\nBC 9,9,9\n' a \0 b\n", 22),
                                   "S 4,3\r\nBC 9,9,9\r\n' <&>\r\n",
                                   "S 4,3\nBC 9,9,9\n' \xE9\xFF\n"};
    for (const std::string& script : scripts) {
        dir_.write("odd.txt", script);
        for (const char* name : {"o.png", "o.jpg", "o.webp"}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(runPlovane({"odd.txt", "-q", "-o", name}, dir_.path()).exitCode, 0);
            EXPECT_EQ(runPlovane({"--recipe", name}, dir_.path()).output, script);
        }
    }
}

// A photo's EXIF block: orientation 6, a date out of line, an EXIF directory, a GPS directory and
// a thumbnail's directory after the first.
std::vector<uint8_t> photoExif() {
    std::vector<uint8_t> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) t.push_back(uint8_t(v >> (8 * i)));
    };
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        put(value, 4);
    };
    // IFD0 at 8: 4 entries (2 + 48 + 4 = 54 bytes), the date at 62, the EXIF directory at 82,
    // GPS at 100, the thumbnail's at 118.
    put(4, 2);
    entry(kOrientationTag, 3, 1, 6);
    entry(0x0132, 2, 20, 62);  // DateTime
    entry(kExifDirectoryTag, 4, 1, 82);
    entry(kGpsDirectoryTag, 4, 1, 100);
    put(118, 4);
    const char date[20] = "2026:05:04 12:00:00";
    t.insert(t.end(), date, date + 20);
    put(1, 2);
    entry(0x9000, 7, 4, 0x31333230);  // ExifVersion "0231"
    put(0, 4);
    put(1, 2);
    entry(0x0001, 2, 2, 'N');  // GPSLatitudeRef
    put(0, 4);
    put(1, 2);
    entry(0x0201, 4, 1, 0);  // the thumbnail's offset
    put(0, 4);
    return t;
}

std::vector<uint8_t> photoProfile() {
    std::vector<uint8_t> icc(300);
    for (size_t i = 0; i < icc.size(); ++i) icc[i] = uint8_t(i * 7);
    return icc;
}

std::vector<uint16_t> tagsOf(std::span<const uint8_t> tiff, uint32_t offset) {
    std::vector<uint16_t> tags;
    for (const ExifEntry& e : exifDirectory(tiff, offset)) tags.push_back(e.tag);
    return tags;
}

class CarriedMetadata : public testing::Test {
   protected:
    void SetUp() override {
        // An 8 x 6 photo to be turned a quarter clockwise.
        std::vector<uint8_t> rgb(8 * 6 * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 5);
        PictureMetadata carried{photoProfile(), photoExif()};
        std::vector<uint8_t> jpeg;
        ASSERT_EQ(encodeJpeg(rgb.data(), 8, 6, 24, 95, "", &carried, jpeg), 0);
        dir_.write("photo.jpg", std::string(jpeg.begin(), jpeg.end()));
        dir_.write("id.txt", "QL 0 FI\n");
    }
    PictureMetadata convert(const std::string& name, std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"id.txt", "photo.jpg", "-q", "-o", name});
        const RunResult result = runPlovane(options, dir_.path());
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return readPictureMetadata(bytesOf(readFileBytes(dir_.file(name))));
    }
    TempDir dir_;
};

TEST_F(CarriedMetadata, ProfileAndExifUprightWithoutLocationOrThumbnail) {
    for (const char* name : {"c.png", "c.jpg", "c.webp"}) {
        SCOPED_TRACE(name);
        const PictureMetadata found = convert(name);
        EXPECT_EQ(found.icc, photoProfile());
        const std::span<const uint8_t> exif(found.exif);
        ASSERT_FALSE(exif.empty());
        const std::vector<ExifEntry> first = exifDirectory(exif, 8);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[0].tag, kOrientationTag);
        EXPECT_EQ(first[0].value, 1u);
        EXPECT_EQ(first[1].tag, 0x0132);
        EXPECT_EQ(first[2].tag, kExifDirectoryTag);
        EXPECT_THAT(tagsOf(exif, first[2].value), testing::ElementsAre(0x9000));
        EXPECT_EQ(nextExifDirectory(exif, 8), 0u);  // no thumbnail
    }
    // The pixels were turned (6 wide, 8 high), and each library reads its file.
    for (const Rgb& turned : {readJpeg(readFileBytes(dir_.file("c.jpg"))),
                              readWebp(readFileBytes(dir_.file("c.webp")))}) {
        EXPECT_EQ(turned.width, 6);
        EXPECT_EQ(turned.height, 8);
    }
}

TEST_F(CarriedMetadata, LocationKeptWhenAskedAndNothingWhenStripped) {
    for (const char* name : {"k.png", "k.jpg", "k.webp"}) {
        SCOPED_TRACE(name);
        const PictureMetadata kept = convert(name, {"--keep-location"});
        const std::vector<ExifEntry> first = exifDirectory(kept.exif, 8);
        ASSERT_EQ(first.size(), 4u);
        EXPECT_EQ(first[3].tag, kGpsDirectoryTag);
        EXPECT_THAT(tagsOf(kept.exif, first[3].value), testing::ElementsAre(0x0001));
        const PictureMetadata stripped = convert(name, {"--strip"});
        EXPECT_TRUE(stripped.icc.empty());
        EXPECT_TRUE(stripped.exif.empty());
    }
}

// Every file of the suite: the corrupt ones (x*) refused with the PNG decoder's code and its
// reason, the others converted.
TEST(PngSuite, CorruptFilesRefusedTheOthersConverted) {
    const std::filesystem::path suite(PLOVANE_PNGSUITE_DIR);
    // The suite lies beside the repository where CI lays it out, not in the repository: a clone
    // without it has nothing to run this over.
    if (!std::filesystem::is_directory(suite)) {
        GTEST_SKIP() << "the PNG suite is not at " << suite;
    }
    TempDir dir;
    dir.write("id.txt", "QL 0 FI\n");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(name);
        ++files;
        dir.write("in.png", readFileBytes(entry.path().string()));
        const RunResult result = runPlovane({"id.txt", "in.png", "-o", "out.png"}, dir.path());
        if (name[0] == 'x') {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_THAT(result.output, HasSubstr("Cannot decode the picture : "));
            EXPECT_THAT(result.output, HasSubstr("\nErrCode=40\n"));
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.output;
        }
    }
    EXPECT_GE(files, 170);
}

}  // namespace
}  // namespace plovane
