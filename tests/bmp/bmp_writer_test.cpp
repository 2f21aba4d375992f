// BMP writer: the header values of a new picture.
#include "bmp/bmp_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "bmp/bmp_info.h"
#include "engine/quantiser.h"
#include "program/image_settings.h"
#include "support/test_support.h"

namespace plovane {
namespace {

class BmpWriterTest : public testing::Test {
   protected:
    void SetUp() override { resetGlobals(); }
};

// A new picture is 24 bits per pixel whatever gBmpInfo held before, here the header of an
// indexed, run-length input picture.
TEST_F(BmpWriterTest, HeaderOf24BitPictures) {
    struct Case {
        int32_t width;
        int32_t height;
        uint32_t rowBytes;
        uint16_t rowPadding;
        uint32_t fileSize;
    };
    const Case cases[] = {
        {640, 400, 1920, 0, 1920 * 400 + 54},
        {641, 400, 1924, 1, 1924 * 400 + 54},
        {1, 1, 4, 1, 58},
        {2, 3, 8, 2, 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        gBmpInfo.bitsPerPixel = 8;
        gBmpInfo.colorCount = 256;
        gBmpInfo.dataOffset = 1078;
        gBmpInfo.headerSize = 124;
        gBmpInfo.compression = 1;
        gBmpInfo.colorsUsed = 256;
        gBmpInfo.reserved1 = 7;
        setupOutputHeader(c.width, c.height);
        EXPECT_EQ(gBmpInfo.bitsPerPixel, 24);
        EXPECT_EQ(gBmpInfo.colorCount, -1);
        EXPECT_EQ(gBmpInfo.dataOffset, 54u);
        EXPECT_EQ(gBmpInfo.headerSize, 40u);
        EXPECT_EQ(gBmpInfo.compression, 0u);
        EXPECT_EQ(gBmpInfo.colorsUsed, 0u);
        EXPECT_EQ(gBmpInfo.reserved1, 0);
        EXPECT_EQ(gBmpInfo.planes, 1);
        EXPECT_EQ(gBmpInfo.rowBytes, c.rowBytes);
        EXPECT_EQ(gBmpInfo.rowPadding, c.rowPadding);
        EXPECT_EQ(gBmpInfo.fileSize, c.fileSize);
    }
}

// The colour count form knows only the count of 24 bits per pixel.
TEST_F(BmpWriterTest, ColourCountFormKnowsOnly24Bits) {
    ASSERT_EQ(setupOutputHeader(kColorCount24Bit, 9, 1), 0);
    EXPECT_EQ(gBmpInfo.bitsPerPixel, 24);
    EXPECT_EQ(gBmpInfo.rowBytes, 28u);
    for (int count : {0, -1, 2, 16, 256}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(setupOutputHeader(count, 8, 1), -1);
        EXPECT_EQ(gBmpInfo.rowBytes, 28u);  // nothing filled
    }
}

}  // namespace
}  // namespace plovane
