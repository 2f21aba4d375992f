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

class BmpWriterTest : public testing::Test {};

TEST_F(BmpWriterTest, HeaderOf24BitPictures) {
    struct Case {
        int32_t width;
        int32_t height;
        uint32_t rowBytes;
        uint16_t rowPadding;
        uint32_t fileSize;
    };
    // Rows take three bytes a pixel, filled up to a multiple of four: 641 pixels need 1923 bytes,
    // so one fill byte makes 1924. The file size is that row times the height plus 54 bytes of
    // headers, so 2 x 3 pixels give 8 * 3 + 54 = 78.
    const Case cases[] = {
        {640, 400, 1920, 0, 1920 * 400 + 54},
        {641, 400, 1924, 1, 1924 * 400 + 54},
        {1, 1, 4, 1, 58},
        {2, 3, 8, 2, 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const BmpHeaderForm form = newPictureForm(c.width, c.height);
        // The 14-byte file header and the 40-byte info header come before the pixels.
        EXPECT_EQ(form.dataOffset, 54u);
        EXPECT_EQ(form.headerSize, 40u);
        EXPECT_EQ(form.rowBytes, c.rowBytes);
        EXPECT_EQ(form.rowFill, c.rowPadding);
        EXPECT_EQ(form.fileSize, c.fileSize);
        EXPECT_EQ(form.rows, uint32_t(c.height));
        EXPECT_EQ(form.planes, 1);
    }
}

}  // namespace
}  // namespace plovane
