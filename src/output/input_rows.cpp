// Input rows: a BMP row through its decoder's fixed-row path, a decoded picture's row from its
// samples.
#include "output/input_rows.h"

#include "bmp/bmp_reader.h"

namespace plovane {

namespace {

// Stored rows go bottom row first; a decoded picture holds its rows top row first.
void fillDecodedRow(const DecodedPicture& picture, ColorF* colours, int32_t width,
                    int32_t storedRow) {
    const int32_t y = picture.height - 1 - storedRow;
    if (picture.bitsPerChannel == 8) {
        for (int32_t x = 0; x < width; ++x) {
            colours[x] = ColorF{float(picture.sample(x, y, 0)), float(picture.sample(x, y, 1)),
                                float(picture.sample(x, y, 2)), float(picture.sample(x, y, 3))};
        }
        return;
    }
    // 65535 / 257 = 255: the 16-bit scale onto the 8-bit one, as a float division.
    for (int32_t x = 0; x < width; ++x) {
        colours[x] =
            ColorF{float(picture.sample(x, y, 0)) / 257, float(picture.sample(x, y, 1)) / 257,
                   float(picture.sample(x, y, 2)) / 257, float(picture.sample(x, y, 3)) / 257};
    }
}

}  // namespace

void InputRows::fill(ColorF* colours, int32_t width, int32_t storedRow) const {
    if (info == nullptr) {
        fillDecodedRow(*picture, colours, width, storedRow);
        return;
    }
    decodeFixedRow(*info, *palette, rows, size, storedRow, [colours](int32_t x, PaletteEntry p) {
        colours[x] = ColorF{float(p.r), float(p.g), float(p.b), float(p.a)};
    });
}

}  // namespace plovane
