// BMP reader: header checks, the colour table and the decoding of pixel rows of every depth.
#pragma once

#include <cstdint>

#include "bmp/bmp_info.h"
#include "bmp/buf_file.h"

namespace plovane {

/// Opens \a name, reads its headers and colour table into gBmpInfo and gBmpPalette, and closes it:
/// 0, or -1 when it cannot be opened, or the error code of readBmpHeaders (the file left as that
/// code leaves it).
int readBmpInfo(const char* name);

/// Reads the headers and the colour table from gBufReader, which stands at byte 0, and leaves it at
/// dataOffset. When \a printKind is true, prints the kind line ("Win 98 Type\n", "Win 95 Type\n",
/// "Win 3.0 Type\n", "OS/2    Type\n") after the file header is read and before the header size is
/// tested. Result 0, or an error code:
///   -2  the file ends before dataOffset       1, 2  the first or second byte is not B, M
///    5  the file ends within the file header     6  unsupported header size (message printed)
///   10  compressed 40-byte form                 11  the file ends within a 40/108/124-byte header
///   13  planes other than 1                     14  the file ends within a 12-byte header
///   15  a depth other than 1, 2, 4, 8, 24, 32   20..23  the colour-space tag is not B, G, R, s
int readBmpHeaders(bool printKind);

/// Decodes the pixel rows of gBmpInfo's depth from gBufReader, left to right. Call startRow() at
/// the first byte of every row, nextPixel() once per pixel and endRow() after the last: a row then
/// consumes exactly its rowBytes bytes. A byte past the end of the file reads as 255.
struct BmpPixelDecoder {
    uint32_t store = 0;  // packed palette indices, the next one in the top bits
    int bitsLeft = 0;

    /// Rows start on a dword of their own, so spare bits of the previous row are dropped.
    void startRow() {
        store = 0;
        bitsLeft = 0;
    }

    /// R, G, B, A of the next pixel: from the bytes for 24 (A 255) and 32 bits, from gBmpPalette
    /// for 1, 2, 4 and 8 bits. Any other depth gives 0, 0, 0, 0 and reads nothing.
    PaletteEntry nextPixel() {
        PaletteEntry p;
        switch (gBmpInfo.bitsPerPixel) {
            case 24:
            case 32:
                p.b = static_cast<uint8_t>(gBufReader.readByte());
                p.g = static_cast<uint8_t>(gBufReader.readByte());
                p.r = static_cast<uint8_t>(gBufReader.readByte());
                p.a = gBmpInfo.bitsPerPixel == 32 ? static_cast<uint8_t>(gBufReader.readByte())
                                                  : uint8_t{255};
                return p;
            case 1:
            case 2:
            case 4:
            case 8:
                return nextIndexedPixel(gBmpInfo.bitsPerPixel);
            default:
                return p;
        }
    }

    /// 24 bits: reads and drops the row's fill bytes. Other depths have consumed their row already.
    void endRow() {
        if (gBmpInfo.bitsPerPixel != 24) return;
        for (int i = 0; i < gBmpInfo.rowPadding; ++i) gBufReader.readByte();
    }

   private:
    // Pixels come from the high bits of each byte first, bytes in file order: a big-endian dword
    // puts the first pixel at the top of the store.
    PaletteEntry nextIndexedPixel(int bits) {
        if (bitsLeft <= 0) {
            store = gBufReader.readDwordBigEndian();
            bitsLeft = 32;
        }
        const uint32_t index =
            (store >> (32 - bits)) & static_cast<uint32_t>(gBmpInfo.colorCount - 1);
        store <<= bits;
        bitsLeft -= bits;
        return gBmpPalette.entries[index & 0xFF];
    }
};

}  // namespace plovane
