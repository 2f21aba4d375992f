// Tests of the image data compressed in groups: the same stream at every thread count, whole
// rows filtered by "sub", and nearly the size of one stream over the same bytes.
#include "codec/png_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace plovane {
namespace {

// A picture with smooth glows under noise, as error diffusion leaves them, rows \a stride bytes
// apart (the fill bytes 0xEE).
std::vector<uint8_t> noisyPicture(int32_t width, int32_t height, size_t stride) {
    std::vector<uint8_t> rgb(stride * size_t(height), 0xEE);
    std::mt19937 random(7);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = rgb.data() + size_t(y) * stride + size_t(x) * 3;
            for (int c = 0; c < 3; ++c) {
                const int base = (x * (c + 1) + y * (3 - c)) / 8 % 200;
                p[c] = static_cast<uint8_t>(base + int(random() % 4));
            }
        }
    }
    return rgb;
}

// The rows each behind filter byte 1, as "sub" leaves them.
std::vector<uint8_t> subFiltered(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                 size_t stride) {
    std::vector<uint8_t> filtered;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = rgb.data() + size_t(y) * stride;
        filtered.push_back(1);
        for (size_t i = 0; i < size_t(width) * 3; ++i)
            filtered.push_back(static_cast<uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0)));
    }
    return filtered;
}

// The stream inflated; empty when zlib finds it broken (its Adler-32 included).
std::vector<uint8_t> inflated(const std::vector<uint8_t>& stream, size_t size) {
    std::vector<uint8_t> out(size + 1);
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

struct PictureCase {
    int32_t width;
    int32_t height;
    size_t stride;
};

TEST(PngDeflate, SameStreamAtEveryThreadCountThatInflatesToTheFilteredRows) {
    // Many groups with a row fill; one row wider than a group; a single pixel.
    for (const PictureCase& c :
         {PictureCase{700, 600, 2104}, PictureCase{100000, 3, 300000}, PictureCase{1, 1, 3}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<uint8_t> rgb = noisyPicture(c.width, c.height, c.stride);
        const std::vector<uint8_t> filtered = subFiltered(rgb, c.width, c.height, c.stride);
        std::vector<uint8_t> one;
        std::string reason;
        ASSERT_EQ(deflatePngRows(rgb.data(), c.width, c.height, c.stride, 1, one, &reason), 0)
            << reason;
        EXPECT_EQ(inflated(one, filtered.size()), filtered);
        for (int threads : {2, 3, 16}) {
            SCOPED_TRACE(threads);
            std::vector<uint8_t> many;
            ASSERT_EQ(deflatePngRows(rgb.data(), c.width, c.height, c.stride, threads, many), 0);
            EXPECT_TRUE(many == one);
        }
    }
}

// Each group starts from the bytes before it, so the cuts cost little against one stream.
TEST(PngDeflate, WithinOnePercentOfOneStream) {
    const int32_t width = 700;
    const int32_t height = 600;
    const std::vector<uint8_t> rgb = noisyPicture(width, height, size_t(width) * 3);
    const std::vector<uint8_t> filtered = subFiltered(rgb, width, height, size_t(width) * 3);
    ASSERT_GT(filtered.size(), 4 * kDeflateGroupBytes);
    std::vector<uint8_t> grouped;
    ASSERT_EQ(deflatePngRows(rgb.data(), width, height, size_t(width) * 3, 4, grouped), 0);

    z_stream whole{};
    ASSERT_EQ(deflateInit2(&whole, 4, Z_DEFLATED, 15, 8, Z_FILTERED), Z_OK);
    std::vector<uint8_t> single(deflateBound(&whole, uLong(filtered.size())));
    whole.next_in = const_cast<Bytef*>(filtered.data());
    whole.avail_in = static_cast<uInt>(filtered.size());
    whole.next_out = single.data();
    whole.avail_out = static_cast<uInt>(single.size());
    ASSERT_EQ(deflate(&whole, Z_FINISH), Z_STREAM_END);
    const size_t singleSize = whole.total_out;
    deflateEnd(&whole);
    // The header bytes are the same: deflate, the 32 KiB window, level 4's class.
    EXPECT_EQ(grouped[0], single[0]);
    EXPECT_EQ(grouped[1], single[1]);
    EXPECT_LE(grouped.size(), singleSize + singleSize / 100);
}

// Stored rows, blue first, as a BMP holds them (bottom row first, or top row first), given one
// row at a time: every group must wait for its rows and its dictionary's, so the rows not yet in
// hold bytes that would show in the stream. A run that ends early keeps what it has.
TEST(PngRowDeflater, RowsComingInOneByOneGiveTheStreamOfTheWholePicture) {
    const int32_t width = 500;
    const int32_t height = 700;
    const size_t rowBytes = size_t(width) * 3;
    const size_t storedRowBytes = rowBytes + 4;  // a fill to a multiple of four
    const std::vector<uint8_t> rgb = noisyPicture(width, height, rowBytes);
    for (bool bottomUp : {true, false}) {
        for (int32_t arrived : {height, height / 3}) {
            SCOPED_TRACE(std::string(bottomUp ? "bottom up, " : "top down, ") +
                         std::to_string(arrived) + " rows");
            // Storage row r holds picture row y.
            auto pictureRow = [&](int32_t r) { return bottomUp ? height - 1 - r : r; };
            std::vector<uint8_t> picture(rowBytes * size_t(height), 0xA5);
            for (int32_t r = 0; r < arrived; ++r) {
                const size_t at = size_t(pictureRow(r)) * rowBytes;
                std::copy_n(rgb.begin() + long(at), rowBytes, picture.begin() + long(at));
            }
            std::vector<uint8_t> expected;
            ASSERT_EQ(deflatePngRows(picture.data(), width, height, rowBytes, 1, expected), 0);

            std::vector<uint8_t> stored(storedRowBytes * size_t(height), 0xA5);
            const ptrdiff_t stride = static_cast<ptrdiff_t>(storedRowBytes);
            PngRowDeflater deflater(
                bottomUp ? stored.data() + size_t(height - 1) * storedRowBytes : stored.data(),
                bottomUp ? -stride : stride, width, height, PixelOrder::kBgr, 4, 3);
            for (int32_t r = 0; r < arrived; ++r) {
                uint8_t* out = stored.data() + size_t(r) * storedRowBytes;
                const uint8_t* in = rgb.data() + size_t(pictureRow(r)) * rowBytes;
                for (size_t x = 0; x < size_t(width); ++x) {
                    out[x * 3] = in[x * 3 + 2];
                    out[x * 3 + 1] = in[x * 3 + 1];
                    out[x * 3 + 2] = in[x * 3];
                }
                deflater.rowsArrived(r + 1);
            }
            std::vector<uint8_t> stream;
            ASSERT_EQ(deflater.finish(stream), 0);
            EXPECT_TRUE(stream == expected);
        }
    }
}

TEST(PngDeflate, APictureWithoutPixelsFails) {
    std::vector<uint8_t> stream;
    std::string reason;
    const uint8_t pixel[3] = {1, 2, 3};
    EXPECT_NE(deflatePngRows(pixel, 0, 1, 3, 1, stream, &reason), 0);
    EXPECT_EQ(reason, "the picture has no pixels");
}

}  // namespace
}  // namespace plovane
