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
        ASSERT_EQ(setupOutputHeader(kColorCount24Bit, c.width, c.height), 0);
        EXPECT_EQ(gBmpInfo.bitsPerPixel, 24);
        EXPECT_EQ(gBmpInfo.colorCount, -1);
        EXPECT_EQ(gBmpInfo.dataOffset, 54u);
        EXPECT_EQ(gBmpInfo.headerSize, 40u);
        EXPECT_EQ(gBmpInfo.rowBytes, c.rowBytes);
        EXPECT_EQ(gBmpInfo.rowPadding, c.rowPadding);
        EXPECT_EQ(gBmpInfo.fileSize, c.fileSize);
    }
}

TEST_F(BmpWriterTest, HeaderColourCounts) {
    EXPECT_EQ(setupOutputHeader(0, 8, 1), 0);
    EXPECT_EQ(gBmpInfo.bitsPerPixel, 24);
    EXPECT_EQ(setupOutputHeader(-5, 8, 1), 0);
    EXPECT_EQ(gBmpInfo.bitsPerPixel, 24);
    EXPECT_EQ(setupOutputHeader(16, 9, 1), 0);
    EXPECT_EQ(gBmpInfo.bitsPerPixel, 4);
    EXPECT_EQ(gBmpInfo.dataOffset, 54u + 64);
    EXPECT_EQ(gBmpInfo.rowBytes, 8u);
    EXPECT_EQ(setupOutputHeader(3, 8, 1), -1);
    EXPECT_EQ(gBmpInfo.bitsPerPixel, 4);
}

}  // namespace
}  // namespace plovane
