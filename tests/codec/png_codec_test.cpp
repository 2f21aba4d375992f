// Tests of the PNG writer: its pixels as another library (libpng) reads them, and the text chunks
// that carry the script and the version.
#include "codec/png_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plovane {
namespace {

// A 6 x 5 picture, red on blue with an F, rows \a stride bytes apart (the fill bytes 0xEE).
std::vector<uint8_t> tinyPicture(size_t stride) {
    const char* rows[] = {"FFFF..", "F.....", "FFF...", "F.....", "F....."};
    std::vector<uint8_t> rgb(stride * 5, 0xEE);
    for (size_t y = 0; y < 5; ++y) {
        for (size_t x = 0; x < 6; ++x) {
            const bool ink = rows[y][x] == 'F';
            uint8_t* p = rgb.data() + y * stride + x * 3;
            p[0] = ink ? 230 : uint8_t(10 + x);
            p[1] = ink ? 20 : uint8_t(30 + y);
            p[2] = ink ? 40 : 200;
        }
    }
    return rgb;
}

// The pixels as libpng reads them, 3 bytes each, rows top first.
std::vector<uint8_t> readWithLibpng(const std::vector<uint8_t>& png, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

// Keyword and text of every tEXt chunk.
std::vector<std::pair<std::string, std::string>> textChunks(const std::vector<uint8_t>& png) {
    std::vector<std::pair<std::string, std::string>> texts;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        const std::string type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        if (type == "tEXt") {
            const std::string data(reinterpret_cast<const char*>(png.data() + at + 8), length);
            const size_t end = data.find('\0');
            texts.emplace_back(data.substr(0, end), data.substr(end + 1));
        }
        at += 12 + length;
    }
    return texts;
}

TEST(PngEncoder, AnotherLibraryReadsTheSamePixels) {
    for (size_t stride : {size_t{18}, size_t{24}}) {
        SCOPED_TRACE(stride);
        const std::vector<uint8_t> rgb = tinyPicture(stride);
        std::vector<uint8_t> png;
        std::string reason;
        ASSERT_EQ(encodePng(rgb.data(), 6, 5, stride, "BC 1,2,3\n", png, &reason), 0) << reason;
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> read = readWithLibpng(png, width, height);
        ASSERT_EQ(width, 6);
        ASSERT_EQ(height, 5);
        std::vector<uint8_t> expected;
        for (size_t y = 0; y < 5; ++y) {
            expected.insert(expected.end(), rgb.begin() + long(y * stride),
                            rgb.begin() + long(y * stride + 18));
        }
        EXPECT_EQ(read, expected);
    }
}

TEST(PngEncoder, CarriesTheScriptAndTheVersion) {
    const std::vector<uint8_t> rgb = tinyPicture(18);
    // Bytes a script may hold: line ends of both kinds, a tab, a double-byte character.
    const std::string script = "BC 10,20,30\r\nLC 200,100,0\t\x93\xfa\nD G2C,30%\n";
    std::vector<uint8_t> png;
    ASSERT_EQ(encodePng(rgb.data(), 6, 5, 18, script, png), 0);
    EXPECT_THAT(
        textChunks(png),
        testing::ElementsAre(std::pair<std::string, std::string>("Software", "Plovaner V1.93a"),
                             std::pair<std::string, std::string>("Plovane script", script)));
    // libpng checks every chunk's CRC as it reads.
    int width = 0;
    int height = 0;
    EXPECT_FALSE(readWithLibpng(png, width, height).empty());
}

TEST(PngEncoder, DecodesBackThroughOurOwnDecoder) {
    const std::vector<uint8_t> rgb = tinyPicture(18);
    std::vector<uint8_t> png;
    ASSERT_EQ(encodePng(rgb.data(), 6, 5, 18, "", png), 0);
    DecodedPicture picture;
    ASSERT_EQ(decodePng(png, picture, nullptr, DecodeLimits{}), 0);
    EXPECT_EQ(picture.shownBits, 24);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(picture.sample(x, y, c), rgb[size_t(y) * 18 + size_t(x) * 3 + size_t(c)]);
            }
            EXPECT_EQ(picture.sample(x, y, 3), 255);
        }
    }
}

}  // namespace
}  // namespace plovane
