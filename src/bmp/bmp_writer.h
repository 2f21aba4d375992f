// BMP writer: the headers of a 24-bit picture, for a new picture and for a converted copy.
#pragma once

#include <cstdint>

#include "bmp/bmp_info.h"
#include "bmp/buf_file.h"

namespace plovane {

/// How a 24-bit picture is stored: its headers and the size of its rows.
struct BmpHeaderForm {
    uint32_t headerSize = 40;  // 40, or 12 for the OS/2 form
    uint32_t dataOffset = 54;  // 54, or 26 after a 12-byte header
    uint32_t fileSize = 0;     // rowBytes * rows + dataOffset, cut to 32 bits
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    int32_t width = 0;
    int32_t height = 0;  // as written: negative for rows stored top row first
    uint16_t planes = 1;
    uint32_t rowBytes = 0;  // bytes per stored row, fill included
    uint32_t rows = 0;      // |height|
    uint16_t rowFill = 0;   // fill bytes after the pixels of a row
};

/// The form of a new picture of \a width x \a height: 24 bits, a 40-byte header, rows bottom
/// first, the reserved words 0.
BmpHeaderForm newPictureForm(int32_t width, int32_t height);

/// The form of the converted copy of the input picture \a input: a 12-byte header stays 12 bytes,
/// every other form is written with 40; the reserved words are copied.
BmpHeaderForm convertedForm(const BmpInfo& input);

/// Writes the file header and the information header of \a form to \a writer, which stands at
/// byte 0: 0, or when a write fails (the file is then closed) 1 or 2 (the first or second byte),
/// 5 (the rest of the file header), 11 (a 40-byte header) or 14 (a 12-byte header).
int writeBmpHeaders(BufWriter& writer, const BmpHeaderForm& form);

}  // namespace plovane
