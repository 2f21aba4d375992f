// BMP reader: header checks, the colour table and the decoding of pixel rows of every depth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/console.h"
#include "bmp/bmp_info.h"
#include "bmp/buf_file.h"

namespace plovane {

/// The input picture of a render: the reader over its bytes, its header and its colour table,
/// and the console the reader's messages go to.
struct BmpInput {
    BufReader reader{};
    BmpInfo info{};
    BmpPalette palette{};
    Console* console = nullptr;
};

/// Reads the headers and colour table of the file of \a size bytes at \a data into the info and
/// the palette of \a bmp, through its reader, and closes it: 0, or the error code of readBmpHeaders
/// (the reader left as that code leaves it).
int readBmpInfo(BmpInput& bmp, const uint8_t* data, size_t size);

/// Reads the headers and the colour table from the reader of \a bmp, which stands at byte 0, and
/// leaves it at dataOffset. The information header is one of 12, 40, 52, 56, 108 or 124 bytes; the
/// 52- and 56-byte forms are the 40-byte one with its bit-field masks inside the header (red,
/// green, blue, and alpha in the 56-byte one). When \a printKind is true, prints the kind line
/// ("Win 98 Type\n", "Win 95 Type\n", "Win 3.0 Type\n" for 40, 52 and 56, "OS/2    Type\n") after
/// the file header is read and before the header size is tested. Before it returns, it looks once
/// over the pixel data where a decision needs it (the run-length stream check, the alpha rule of
/// 32-bit pixels) and comes back to dataOffset. Result 0, or an error code:
///   -2  the file ends before dataOffset, or a run-length stream too short for the picture's size
///       (under one byte per 128 pixels of width or per 64 rows)
///    1, 2  the first or second byte is not B, M     5  the file ends within the file header
///    6  unsupported header size (message printed)
///   10  a 40-, 52- or 56-byte header with a compression other than 0, 1, 2, 3, 6
///   11  the file ends within a 40/52/56/108/124-byte header or the masks after a 40-byte header
///   13  planes other than 1                     14  the file ends within a 12-byte header
///   15  a depth other than 1, 2, 4, 8, 16, 24, 32 (16 not in the 12-byte form)
///   20..23  a colour-space type none of sRGB, calibrated (0), Windows, linked, embedded: the
///       first, second, third, fourth byte differs from B, G, R, s
///   24  compression and depth do not fit: 1 not at 8 bits, 2 not at 4, 3 or 6 not at 16 or 32
///   25  a run-length picture stored top-down
///   26  a run or delta of the run-length stream goes past the end of a row or of the picture
///   28  the run-length stream ends inside a run or an escape
///   29  a red, green or blue mask of zero width
///   30  a mask whose bits are not contiguous
///   31  two masks that share bits
///   32  a mask with bits beyond a 16-bit pixel
int readBmpHeaders(BmpInput& bmp, bool printKind);

/// byteOfBits[n][v]: the n-bit value v spread over 0..255 by repeating its bits from the top,
/// as decoders scale a narrow channel (5 bits: v << 3 | v >> 2). Row 0 is the missing channel: 255.
struct BitReplication {
    uint8_t byteOfBits[9][256];
};
constexpr BitReplication makeBitReplication() {
    BitReplication table{};
    for (int v = 0; v < 256; ++v) table.byteOfBits[0][v] = 255;
    for (int n = 1; n <= 8; ++n) {
        for (int v = 0; v < (1 << n); ++v) {
            int value = 0;
            int filled = 0;
            while (filled < 8) {
                value = value << n | v;
                filled += n;
            }
            table.byteOfBits[n][v] = static_cast<uint8_t>(value >> (filled - 8));
        }
    }
    return table;
}
inline constexpr BitReplication kBitReplication = makeBitReplication();

/// Decodes the pixel rows of a picture's form from its reader, left to right, in stored order.
/// Call startRow() at the first byte of every row, nextPixel() once per pixel and endRow() after
/// the last, or decodeRow() for the three at once. A fixed-size row then consumes exactly its
/// rowBytes bytes, and a byte past the end of the file reads as 255. A run-length picture is one
/// stream for all its rows, already checked by readBmpHeaders: pixels it skips (a delta, an end of
/// line or of the picture) are colour table entry 0 with A 0, and the decoder never reads past the
/// checked stream. A stream that changed since the check ends where it stops making sense.
struct BmpPixelDecoder {
    /// Decodes the rows of the picture \a info describes, with its colour table \a palette, from
    /// \a in, which stands at the picture's first row.
    BmpPixelDecoder(const BmpInfo& info, const BmpPalette& palette, BufReader& in)
        : info_(info), palette_(palette), in_(in) {}
    /// The rows of the input picture \a bmp.
    explicit BmpPixelDecoder(BmpInput& bmp) : BmpPixelDecoder(bmp.info, bmp.palette, bmp.reader) {}

    uint32_t store = 0;  // packed palette indices, the next one in the top bits
    int bitsLeft = 0;

    // Run-length state. The stream's cursor never falls behind the pixel asked for, except at a
    // row's end (x = width), which stands for the start of the next row.
    int64_t row = -1;       // the row being decoded, in stored order
    int64_t x = 0;          // its next pixel
    int64_t cursorRow = 0;  // where the stream's next pixel goes
    int64_t cursorX = 0;
    uint32_t runLeft = 0;  // pixels of the current run still to come
    uint32_t runDone = 0;  // pixels of it delivered: their parity picks a 4-bit half
    uint8_t runByte = 0;   // encoded run: its value; absolute 4-bit run: the byte in hand
    bool runAbsolute = false;
    bool runPadded = false;  // an absolute run's data ends with a byte to a 16-bit boundary
    bool streamEnded = false;

    /// Rows start on a dword of their own, so spare bits of the previous row are dropped.
    void startRow() {
        store = 0;
        bitsLeft = 0;
        ++row;
        x = 0;
    }

    /// R, G, B, A of the next pixel. Any form the reader refuses gives 0, 0, 0, 0 and reads
    /// nothing.
    PaletteEntry nextPixel() {
        switch (info_.pixelForm) {
            case PixelForm::kBgr24:
                return nextBgr24();
            case PixelForm::kIndexed:
                return nextIndexedPixel(info_.bitsPerPixel);
            case PixelForm::kBitFields16:
                return fromBitFields(in_.readWord());
            case PixelForm::kBitFields32:
                return fromBitFields(in_.readDword());
            case PixelForm::kRunLength8:
            case PixelForm::kRunLength4:
                return nextRunLengthPixel();
            case PixelForm::kNone:
                break;
        }
        return PaletteEntry{};
    }

    /// 24 and 16 bits: reads and drops the row's fill bytes. Other forms have consumed their row
    /// already (or, run-length, keep their place in the stream).
    void endRow() {
        for (int i = 0; i < info_.rowPadding; ++i) in_.readByte();
    }

    /// One whole row of \a width pixels into \a pixels: startRow(), nextPixel() for each, endRow().
    void decodeRow(PaletteEntry* pixels, int32_t width);

    /// R, G, B, A of the 16- or 32-bit pixel \a pixel of a picture of \a info.
    static PaletteEntry bitFieldsPixel(const BmpInfo& info, uint32_t pixel) {
        const std::array<ChannelField, 4>& c = info.channels;
        return PaletteEntry{channelOf(pixel, c[kRed]), channelOf(pixel, c[kGreen]),
                            channelOf(pixel, c[kBlue]), channelOf(pixel, c[kAlpha])};
    }

   private:
    PaletteEntry nextBgr24() {
        PaletteEntry p;
        p.b = static_cast<uint8_t>(in_.readByte());
        p.g = static_cast<uint8_t>(in_.readByte());
        p.r = static_cast<uint8_t>(in_.readByte());
        p.a = 255;
        return p;
    }

    // Pixels come from the high bits of each byte first, bytes in file order: a big-endian dword
    // puts the first pixel at the top of the store.
    PaletteEntry nextIndexedPixel(int bits) {
        if (bitsLeft <= 0) {
            store = in_.readDwordBigEndian();
            bitsLeft = 32;
        }
        const uint32_t index = (store >> (32 - bits)) & static_cast<uint32_t>(info_.colorCount - 1);
        store <<= bits;
        bitsLeft -= bits;
        return palette_.entries[index & 0xFF];
    }

    static uint8_t channelOf(uint32_t pixel, const ChannelField& field) {
        // The reader keeps bits at most 8 and shift below 32; the limits here only keep a field
        // set by hand inside the table.
        return kBitReplication.byteOfBits[field.bits > 8 ? 8 : field.bits]
                                         [((pixel & field.mask) >> (field.shift & 31)) & 0xFF];
    }

    PaletteEntry fromBitFields(uint32_t pixel) const { return bitFieldsPixel(info_, pixel); }

    PaletteEntry nextRunLengthPixel() {
        if (runLeft == 0) readRunLengthCommands();
        const bool inRun = runLeft != 0 && cursorRow == row && cursorX == x;
        ++x;
        if (!inRun) return skippedPixel();
        return runPixel();
    }

    PaletteEntry skippedPixel() const {
        PaletteEntry p = palette_.entries[0];
        p.a = 0;
        return p;
    }

    /// Reads commands until a run starts at the pixel asked for, the cursor passes it, or the
    /// stream ends.
    void readRunLengthCommands();
    PaletteEntry runPixel();
    /// Reads past the pixels of the current run that fall into the row's fill, and its padding.
    void dropRunRest();

    const BmpInfo& info_;
    const BmpPalette& palette_;
    BufReader& in_;
};

/// True when every stored row of the picture \a info describes takes the same bytes, rowBytes, as
/// BmpPixelDecoder reads them: every form but the run-length ones (and none the reader refuses).
inline bool hasFixedRows(const BmpInfo& info) {
    return info.pixelForm != PixelForm::kNone && !isRunLength(info) &&
           storedRowBytes(info.width, info.bitsPerPixel) == info.rowBytes;
}

/// Stored row \a row of a picture with fixed rows (hasFixedRows), read straight from the \a size
/// bytes at \a rows, where its first stored row begins: pixel x goes to put(x, pixel), as a
/// BmpPixelDecoder reading the rows in order from a reader over those bytes gives it (a byte past
/// the end reads as 255). The rows are independent: any thread may decode any of them.
template <typename Put>
void decodeFixedRow(const BmpInfo& info, const BmpPalette& palette, const uint8_t* rows,
                    size_t size, int64_t row, Put&& put) {
    const int32_t width = info.width > 0 ? info.width : 0;
    const uint64_t start = static_cast<uint64_t>(row) * info.rowBytes;
    const uint64_t left = start < size ? size - start : 0;
    const size_t available = static_cast<size_t>(left < info.rowBytes ? left : info.rowBytes);
    const uint8_t* bytes = available > 0 ? rows + start : rows;
    const uint64_t pixels = static_cast<uint64_t>(width);
    // The common forms of a whole row straight from its bytes.
    switch (info.pixelForm) {
        case PixelForm::kBgr24:
            if (3 * pixels > available) break;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = bytes + 3 * static_cast<size_t>(x);
                put(x, PaletteEntry{p[2], p[1], p[0], 255});
            }
            return;
        case PixelForm::kBitFields32:
            if (4 * pixels > available) break;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = bytes + 4 * static_cast<size_t>(x);
                const uint32_t pixel = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                       uint32_t{p[3]} << 24;
                put(x, BmpPixelDecoder::bitFieldsPixel(info, pixel));
            }
            return;
        case PixelForm::kIndexed:
            if (info.bitsPerPixel != 8 || pixels > available) break;
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t index =
                    bytes[x] & static_cast<uint32_t>(info.colorCount - 1) & 0xFFu;
                put(x, palette.entries[index]);
            }
            return;
        default:
            break;
    }
    // Any other form, or a row the file ends in: through the decoder, over this row's bytes.
    BufReader in;
    in.open(bytes, available);
    BmpPixelDecoder decoder(info, palette, in);
    decoder.startRow();
    for (int32_t x = 0; x < width; ++x) put(x, decoder.nextPixel());
}

}  // namespace plovane
