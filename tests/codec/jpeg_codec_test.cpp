// Tests of the EXIF orientation reader on hand-made APP1 data.
#include "codec/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plovane {
namespace {

// "Exif\0\0", a TIFF header of either byte order and one directory of \a entries entries whose
// first is (tag, type, value).
std::vector<uint8_t> exif(bool bigEndian, uint16_t tag, uint16_t type, uint16_t value,
                          uint16_t entries = 1) {
    std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Big-endian puts the highest byte first: for two bytes the shifts are 8, then 0, so
            // 0x0112 goes out as 01 12, and little-endian as 12 01.
            const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            out.push_back(static_cast<uint8_t>(v >> shift));
        }
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    // The directory's offset counts from the byte order letters, not from the "Exif" prefix, so 8
    // is the byte right behind this header.
    put(8, 4);
    put(entries, 2);
    put(tag, 2);
    put(type, 2);
    put(1, 4);
    // The value field is four bytes wide for either branch. A long fills it; any other type puts
    // two bytes first and pads, so a big-endian 6 becomes 00 06 00 00.
    if (type == 4) {
        put(value, 4);
    } else {
        put(value, 2);
        put(0, 2);
    }
    return out;
}

TEST(ExifOrientation, ReadsTheTagOrFallsBackToUpright) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int orientation;
    };
    std::vector<uint8_t> badOrder = exif(false, 0x0112, 3, 6);
    // The prefix takes bytes 0 to 5, so this is the first byte order letter.
    badOrder[6] = 'X';
    std::vector<uint8_t> cut = exif(true, 0x0112, 3, 6);
    // The data ends with the entry's value field, so only the first of its four bytes stays.
    cut.resize(cut.size() - 3);
    // The case of 4000 entries uses another tag, so that the search has to go on past the single
    // entry present.
    const Case cases[] = {
        {"little-endian 6", exif(false, 0x0112, 3, 6), 6},
        {"big-endian 8", exif(true, 0x0112, 3, 8), 8},
        {"big-endian 1", exif(true, 0x0112, 3, 1), 1},
        {"out of range", exif(true, 0x0112, 3, 9), 1},
        {"zero", exif(false, 0x0112, 3, 0), 1},
        {"other tag", exif(false, 0x0110, 3, 6), 1},
        {"little-endian long 6", exif(false, 0x0112, 4, 6), 6},
        {"big-endian long 8", exif(true, 0x0112, 4, 8), 8},
        {"neither short nor long", exif(false, 0x0112, 9, 6), 1},
        {"unknown byte order", badOrder, 1},
        {"entry cut short", cut, 1},
        {"more entries than bytes", exif(false, 0x0110, 3, 6, 4000), 1},
        {"no exif header", std::vector<uint8_t>{'J', 'F', 'I', 'F', 0, 0}, 1},
        {"empty", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exifOrientation(c.data), c.orientation);
    }
}

}  // namespace
}  // namespace plovane
