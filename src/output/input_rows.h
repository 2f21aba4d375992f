// Input rows: the input colours of an input picture's stored rows, read straight from the picture
// in memory, so that whichever thread evaluates a row fills it in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp/bmp_info.h"
#include "codec/picture.h"
#include "program/color.h"

namespace plovane {

/// A BMP whose rows all have one size (from its first stored row to the end of the file), or a
/// picture decoded whole. Reading a row changes nothing: any thread may fill any row.
struct InputRows {
    const BmpInfo* info = nullptr;  // null: the decoded picture
    const BmpPalette* palette = nullptr;
    const uint8_t* rows = nullptr;  // the BMP's first stored row
    size_t size = 0;                // the bytes from there to the end of the file
    const DecodedPicture* picture = nullptr;

    /// The input colours of the \a width pixels of stored row \a storedRow into \a colours: a
    /// BMP's as its decoder reading the rows in order gives them, past the end of the file too.
    void fill(ColorF* colours, int32_t width, int32_t storedRow) const;
};

}  // namespace plovane
