// BMP reader: checks the file and information headers, computes the row layout, reads the colour
// table.
#include "bmp/bmp_reader.h"

#include <array>
#include <bit>
#include <cstdint>

#include "base/console.h"

namespace plovane {

namespace {

// Largest row size a 32-bit rowBytes holds that is still a whole number of dwords. Only widths
// beyond 1431655764 (24 bits) or 1073741823 (32 bits) reach it, and the driver refuses those.
constexpr uint64_t kMaxRowBytes = 0xFFFFFFFCu;

void printKind(BmpInput& bmp, uint32_t headerSize) {
    switch (headerSize) {
        case 124:
            consolePrintf(*bmp.console, "Win 98 Type\n");
            break;
        case 108:
            consolePrintf(*bmp.console, "Win 95 Type\n");
            break;
        case 40:
        case 52:
        case 56:
            consolePrintf(*bmp.console, "Win 3.0 Type\n");
            break;
        case 12:
            consolePrintf(*bmp.console, "OS/2    Type\n");
            break;
        default:
            break;
    }
}

// The ten fields shared by the 40-, 108- and 124-byte forms, from width on.
void readWindowsFields(BmpInput& bmp, BmpInfo& info) {
    info.width = static_cast<int32_t>(bmp.reader.readDword());
    info.height = static_cast<int32_t>(bmp.reader.readDword());
    info.planes = bmp.reader.readWord();
    info.bitsPerPixel = bmp.reader.readWord();
    info.compression = bmp.reader.readDword();
    info.imageSize = bmp.reader.readDword();
    info.xPelsPerMeter = bmp.reader.readDword();
    info.yPelsPerMeter = bmp.reader.readDword();
    info.colorsUsed = bmp.reader.readDword();
    info.colorsImportant = bmp.reader.readDword();
}

// Compressions the reader knows: none, run-length 8 and 4 bits, bit-field masks without and with
// an alpha mask.
bool isKnownCompression(uint32_t compression) {
    return compression == 0 || compression == 1 || compression == 2 || compression == 3 ||
           compression == 6;
}

// Masks of 16- and 32-bit pixels, R, G, B, A, as the file gives them.
using RawMasks = std::array<uint32_t, 4>;

// The bit-field masks follow a 40-byte header: three (compression 3) or four with alpha
// (compression 6). Only 16- and 32-bit files have them.
// A 40-byte form's compression must be one the reader knows and its planes 1: 0, or the code
// with the reader closed.
int checkCompressionAndPlanes(BmpInput& bmp, const BmpInfo& info) {
    if (!isKnownCompression(info.compression)) {
        bmp.reader.close();
        return 10;
    }
    if (info.planes != 1) {
        bmp.reader.close();
        return 13;
    }
    return 0;
}

int readHeader40(BmpInput& bmp, BmpInfo& info, RawMasks& masks) {
    readWindowsFields(bmp, info);
    if (bmp.reader.isClosed()) return 11;
    const int code = checkCompressionAndPlanes(bmp, info);
    if (code != 0) return code;
    const bool maskedDepth = info.bitsPerPixel == 16 || info.bitsPerPixel == 32;
    if (maskedDepth && (info.compression == 3 || info.compression == 6)) {
        const int count = info.compression == 6 ? 4 : 3;
        for (int i = 0; i < count; ++i) masks[static_cast<size_t>(i)] = bmp.reader.readDword();
        if (bmp.reader.isClosed()) return 11;
    }
    return 0;
}

// The 52- and 56-byte forms other programs write: the 40-byte form with its bit-field masks
// inside the header, red, green, blue (52) and alpha (56). They are read as the 40-byte form.
int readHeaderWithMasks(BmpInput& bmp, BmpInfo& info, RawMasks& masks) {
    readWindowsFields(bmp, info);
    const size_t count = info.headerSize == 56 ? 4 : 3;
    for (size_t i = 0; i < count; ++i) masks[i] = bmp.reader.readDword();
    if (bmp.reader.isClosed()) return 11;
    return checkCompressionAndPlanes(bmp, info);
}

// The OS/2 form: 16-bit unsigned sizes, so no top-down rows, and none of the later fields.
int readHeader12(BmpInput& bmp, BmpInfo& info) {
    info.width = bmp.reader.readWord();
    info.height = bmp.reader.readWord();
    info.planes = bmp.reader.readWord();
    info.bitsPerPixel = bmp.reader.readWord();
    if (bmp.reader.isClosed()) return 14;
    if (info.planes != 1) {
        bmp.reader.close();
        return 13;
    }
    clearCompressionFields(info);
    return 0;
}

// The colour-space types read, as the dwords the files store: the profile is never applied.
constexpr uint32_t kColorSpaceTypes[] = {
    0x73524742,  // "sRGB"
    0x00000000,  // calibrated RGB, with the end points and gammas of the header
    0x57696E20,  // "Win ": the system's colour space
    0x4C494E4B,  // "LINK": a profile in another file
    0x4D424544,  // "MBED": a profile inside the file
};

// The 108- and 124-byte forms. The masks are kept for bit-field compression; the end points,
// gammas and profile fields are read past.
int readHeader108Or124(BmpInput& bmp, BmpInfo& info, RawMasks& masks) {
    readWindowsFields(bmp, info);
    for (uint32_t& mask : masks) mask = bmp.reader.readDword();  // red, green, blue, alpha
    unsigned char type[4] = {};
    for (size_t i = 0; i < sizeof(type); ++i) {
        type[i] = static_cast<unsigned char>(bmp.reader.readByte());
    }
    const uint32_t typeValue = uint32_t{type[0]} | uint32_t{type[1]} << 8 |
                               uint32_t{type[2]} << 16 | uint32_t{type[3]} << 24;
    bool known = false;
    for (uint32_t accepted : kColorSpaceTypes) known = known || typeValue == accepted;
    // An unknown type (or one cut by the end of the file, whose bytes read as 0xFF) earns the code
    // of its first byte that differs from the sRGB tag, stored as "BGRs".
    constexpr unsigned char kSrgbTag[4] = {'B', 'G', 'R', 's'};
    for (int i = 0; i < 4 && !known; ++i) {
        if (type[i] != kSrgbTag[i]) {
            bmp.reader.close();
            return 20 + i;
        }
    }
    for (int i = 0; i < 9; ++i) bmp.reader.readDword();  // end points
    for (int i = 0; i < 3; ++i) bmp.reader.readDword();  // red, green and blue gammas
    if (info.headerSize == 124) {
        // Intent, profile offset, profile size and a reserved dword.
        for (int i = 0; i < 4; ++i) bmp.reader.readDword();
    }
    if (bmp.reader.isClosed()) return 11;
    if (info.planes != 1) {
        bmp.reader.close();
        return 13;
    }
    return 0;
}

int16_t colorCountFor(uint16_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return 2;
        case 2:
            return 4;
        case 4:
            return 16;
        case 8:
            return 256;
        case 16:
        case 24:
        case 32:
            return -1;
        default:
            return 0;
    }
}

// Rows are stored to a whole number of dwords. The sizes are computed in 64 bits so that no width
// overflows; a width of 0 or below gives an empty row (the driver refuses such sizes afterwards).
void computeRowLayout(BmpInfo& info) {
    const uint64_t width = info.width > 0 ? static_cast<uint64_t>(info.width) : 0;
    info.pixelsPerWord = static_cast<uint16_t>(32 / info.bitsPerPixel);
    const uint64_t rowBytes = storedRowBytes(info.width, info.bitsPerPixel);
    // The fill bytes that 24- and 16-bit rows read past after their last pixel.
    const uint64_t bytesPerPixel =
        info.bitsPerPixel == 24 || info.bitsPerPixel == 16 ? info.bitsPerPixel / 8 : 0;
    info.rowPadding =
        bytesPerPixel != 0 ? static_cast<uint16_t>(rowBytes - bytesPerPixel * width) : 0;
    info.rowBytes = static_cast<uint32_t>(rowBytes < kMaxRowBytes ? rowBytes : kMaxRowBytes);
}

// A mask's bits form one run: shifted down to bit 0 it is a power of two minus one.
bool isContiguous(uint32_t mask) {
    const uint32_t low = mask >> std::countr_zero(mask);
    return (low & (low + 1)) == 0;
}

// Red, green and blue each need bits of their own, in one run, inside the pixel; alpha may be
// absent (0).
int checkMasks(const RawMasks& masks, uint16_t bitsPerPixel) {
    for (int i = kRed; i <= kBlue; ++i) {
        if (masks[static_cast<size_t>(i)] == 0) return 29;
    }
    for (uint32_t mask : masks) {
        if (bitsPerPixel == 16 && (mask >> 16) != 0) return 32;
    }
    for (uint32_t mask : masks) {
        if (mask != 0 && !isContiguous(mask)) return 30;
    }
    for (size_t i = 0; i < masks.size(); ++i) {
        for (size_t j = i + 1; j < masks.size(); ++j) {
            if ((masks[i] & masks[j]) != 0) return 31;
        }
    }
    return 0;
}

// A channel keeps at most its top 8 bits; narrower ones are spread by bit replication.
ChannelField channelField(uint32_t mask) {
    if (mask == 0) return ChannelField{};
    const int low = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const int kept = width < 8 ? width : 8;
    return ChannelField{mask, static_cast<uint8_t>(low + width - kept), static_cast<uint8_t>(kept)};
}

// Chooses how the rows are decoded, from the depth and the compression, and checks what that
// form needs. A 108- or 124-byte header with a compression the reader does not know is read as
// uncompressed, as those forms always were. Result 0, or a code with the reader closed.
int choosePixelForm(BmpInput& bmp, BmpInfo& info, const RawMasks& masks) {
    const uint32_t compression = info.headerSize == 12 ? 0 : info.compression;
    const uint16_t bits = info.bitsPerPixel;
    const bool bitFields = compression == 3 || compression == 6;
    const bool fits = (compression != 1 || bits == 8) && (compression != 2 || bits == 4) &&
                      (!bitFields || bits == 16 || bits == 32);
    int code = 0;
    if (!fits) {
        code = 24;
    } else if (compression == 1 || compression == 2) {
        // The stream's end of line and delta move up the picture, so it has no top-down form.
        info.pixelForm = compression == 1 ? PixelForm::kRunLength8 : PixelForm::kRunLength4;
        if (info.height < 0) code = 25;
    } else if (bits == 24) {
        info.pixelForm = PixelForm::kBgr24;
    } else if (bits == 16 || bits == 32) {
        info.pixelForm = bits == 16 ? PixelForm::kBitFields16 : PixelForm::kBitFields32;
        // Without masks: 5-5-5 with the top bit unused, or the bytes B, G, R and a fourth one
        // whose use as alpha the look over the pixel data decides.
        RawMasks fields = bits == 16 ? RawMasks{0x7C00, 0x03E0, 0x001F, 0}
                                     : RawMasks{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        if (bitFields) fields = masks;
        code = checkMasks(fields, bits);
        for (size_t i = 0; i < fields.size(); ++i) info.channels[i] = channelField(fields[i]);
    } else {
        info.pixelForm = PixelForm::kIndexed;
    }
    if (code != 0) bmp.reader.close();
    return code;
}

// Reads up to colorCount entries, never past dataOffset; entries the file does not supply keep
// their contents. The table is 3 bytes an entry after a 12-byte header, 4 after the others.
void readColorTable(BmpInput& bmp, const BmpInfo& info) {
    const uint32_t entrySize = info.headerSize == 12 ? 3 : 4;
    const bool alphaFromFile = info.headerSize == 108 || info.headerSize == 124;
    const int64_t room = int64_t{info.dataOffset} - int64_t{bmp.reader.bytesRead()};
    if (room < int64_t{info.colorCount} * entrySize)
        consolePrintf(*bmp.console, " (Shortened Palette Table) \n");
    int stored = 0;
    bool fourthBytesSet = false;
    for (int i = 0; i < info.colorCount; ++i) {
        if (uint64_t{bmp.reader.bytesRead()} + entrySize > info.dataOffset) break;
        PaletteEntry entry;
        entry.b = static_cast<uint8_t>(bmp.reader.readByte());
        entry.g = static_cast<uint8_t>(bmp.reader.readByte());
        entry.r = static_cast<uint8_t>(bmp.reader.readByte());
        entry.a = entrySize == 4 ? static_cast<uint8_t>(bmp.reader.readByte()) : uint8_t{255};
        // An entry cut off by the end of the file was not supplied; the skip below reports it.
        if (bmp.reader.isClosed()) break;
        bmp.palette.entries[static_cast<size_t>(i)] =
            alphaFromFile ? entry : PaletteEntry{entry.r, entry.g, entry.b, 255};
        fourthBytesSet = fourthBytesSet || entry.a != 0;
        stored = i + 1;
    }
    // Tables whose fourth bytes are all 0, as most programs write them, carry no alpha: their
    // pixels are opaque. One non-zero fourth byte makes the table's alpha real.
    if (alphaFromFile && !fourthBytesSet) {
        for (int i = 0; i < stored; ++i) bmp.palette.entries[static_cast<size_t>(i)].a = 255;
    }
}

// A run-length file has no fixed row size, so its stream stands in for the stored rows that
// keep a tiny file from claiming a huge picture: an encoded run paints at most 255 pixels with
// 2 bytes, and a delta moves at most 255 rows with 4. A stream below those rates for the width or
// the height is not believed. Ending the picture early stays possible: only files whose stream
// is tiny for their size are refused.
constexpr int64_t kMaxColumnsPerStreamByte = 128;
constexpr int64_t kMaxRowsPerStreamByte = 64;

// Walks the whole run-length stream once, without pixels, from the reader's place: every run and
// delta must stay inside its stored row (fill pixels included) and the picture, every escape must
// be whole. The stream ends at
// its end-of-picture mark, or where the file ends between two commands. Sets streamEnd. Result 0,
// or a code with the reader closed; the reader is back where it started.
int checkRunLengthStream(BmpInput& bmp, BmpInfo& info) {
    BufReader& in = bmp.reader;
    const bool fourBit = info.pixelForm == PixelForm::kRunLength4;
    const int64_t width = info.width > 0 ? info.width : 0;
    const int64_t rowEnd = storedRowPixels(info);
    const int64_t height = info.height > 0 ? info.height : 0;
    const uint32_t start = in.bytesRead();
    int64_t x = 0;
    int64_t y = 0;
    int code = 0;
    for (;;) {
        const uint32_t commandStart = in.bytesRead();
        const int first = in.scanByte();
        if (first < 0) {
            info.streamEnd = commandStart;
            break;
        }
        const int second = in.scanByte();
        if (second < 0) {
            code = 28;
            break;
        }
        if (first > 0) {  // an encoded run of `first` pixels
            if (y >= height || x + first > rowEnd) {
                code = 26;
                break;
            }
            x += first;
        } else if (second == 0) {  // end of line
            ++y;
            x = 0;
        } else if (second == 1) {  // end of picture
            info.streamEnd = in.bytesRead();
            break;
        } else if (second == 2) {  // delta: right and up
            const int dx = in.scanByte();
            const int dy = in.scanByte();
            if (dx < 0 || dy < 0) {
                code = 28;
                break;
            }
            if (x + dx > rowEnd || y + dy > height) {
                code = 26;
                break;
            }
            x += dx;
            y += dy;
        } else {  // an absolute run of `second` pixels, its bytes padded to a 16-bit boundary
            if (y >= height || x + second > rowEnd) {
                code = 26;
                break;
            }
            const int bytes = fourBit ? (second + 1) / 2 : second;
            bool whole = true;
            for (int i = 0; i < bytes + (bytes & 1) && whole; ++i) whole = in.scanByte() >= 0;
            if (!whole) {
                code = 28;
                break;
            }
            x += second;
        }
    }
    const int64_t streamBytes = int64_t{info.streamEnd} - start;
    if (code == 0 && (width > kMaxColumnsPerStreamByte * streamBytes ||
                      height > kMaxRowsPerStreamByte * streamBytes)) {
        code = -2;
    }
    if (code != 0) {
        in.close();
        return code;
    }
    return in.seekTo(start) == 0 ? 0 : -2;
}

// True when a fourth byte of the 32-bit pixels from the reader's place is not 0. Reads until the
// first such byte or the end of the stored rows, and comes back.
bool fourthBytesCarryAlpha(BmpInput& bmp, const BmpInfo& info, bool* seekFailed) {
    BufReader& in = bmp.reader;
    const uint32_t start = in.bytesRead();
    const int64_t height = info.height;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    const uint64_t bytes = rows * info.rowBytes;
    bool alpha = false;
    for (uint64_t i = 0; i < bytes && !alpha; ++i) {
        const int c = in.scanByte();
        if (c < 0) break;
        alpha = (i & 3) == 3 && c != 0;
    }
    *seekFailed = in.seekTo(start) != 0;
    return alpha;
}

// The decisions that need the pixel data, made once per file before the first row.
int lookOverPixelData(BmpInput& bmp, BmpInfo& info, uint32_t compression) {
    if (isRunLength(info)) return checkRunLengthStream(bmp, info);
    if (info.pixelForm == PixelForm::kBitFields32 && compression != 3 && compression != 6) {
        // Most programs write 32-bit pixels without masks with the fourth byte 0: no alpha there,
        // and the pixels are opaque. One non-zero fourth byte makes it a real alpha channel.
        bool seekFailed = false;
        if (!fourthBytesCarryAlpha(bmp, info, &seekFailed)) info.channels[kAlpha] = ChannelField{};
        if (seekFailed) return -2;
    }
    return 0;
}

}  // namespace

int readBmpHeaders(BmpInput& bmp, bool printKindLine) {
    BmpInfo& info = bmp.info;
    if (bmp.reader.readByte() != 'B') {
        bmp.reader.close();
        return 1;
    }
    if (bmp.reader.readByte() != 'M') {
        bmp.reader.close();
        return 2;
    }
    info.fileSize = bmp.reader.readDword();
    info.reserved1 = bmp.reader.readWord();
    info.reserved2 = bmp.reader.readWord();
    info.dataOffset = bmp.reader.readDword();
    info.headerSize = bmp.reader.readDword();
    if (bmp.reader.isClosed()) return 5;
    if (printKindLine) printKind(bmp, info.headerSize);

    info.pixelForm = PixelForm::kNone;
    info.channels = {};
    info.streamEnd = 0;
    RawMasks masks{};
    int code;
    switch (info.headerSize) {
        case 40:
            code = readHeader40(bmp, info, masks);
            break;
        case 52:
        case 56:
            code = readHeaderWithMasks(bmp, info, masks);
            break;
        case 12:
            code = readHeader12(bmp, info);
            break;
        case 108:
        case 124:
            code = readHeader108Or124(bmp, info, masks);
            break;
        default:
            consolePrintf(*bmp.console, "Cannot treat %04X-type BMP.\n", info.headerSize & 0xFFFFu);
            bmp.reader.close();
            return 6;
    }
    if (code != 0) return code;

    info.colorCount = colorCountFor(info.bitsPerPixel);
    // The OS/2 form has no 16-bit pixels.
    if (info.colorCount == 0 || (info.headerSize == 12 && info.bitsPerPixel == 16)) return 15;
    code = choosePixelForm(bmp, info, masks);
    if (code != 0) return code;
    computeRowLayout(info);
    if (info.colorCount > 0) readColorTable(bmp, info);

    // A dataOffset inside the headers or the table means no skip at all.
    while (bmp.reader.bytesRead() < info.dataOffset) {
        if (bmp.reader.readByte() == -1) return -2;
    }
    return lookOverPixelData(bmp, info, info.headerSize == 12 ? 0 : info.compression);
}

int readBmpInfo(BmpInput& bmp, const uint8_t* data, size_t size) {
    bmp.reader.open(data, size);
    const int code = readBmpHeaders(bmp, false);
    if (code == 0) bmp.reader.close();
    return code;
}

void BmpPixelDecoder::decodeRow(PaletteEntry* pixels, int32_t width) {
    startRow();
    // One test of the form per row; the loops are the per-pixel steps of nextPixel().
    switch (info_.pixelForm) {
        case PixelForm::kBgr24:
            for (int32_t i = 0; i < width; ++i) pixels[i] = nextBgr24();
            break;
        case PixelForm::kBitFields16:
            for (int32_t i = 0; i < width; ++i) pixels[i] = fromBitFields(in_.readWord());
            break;
        case PixelForm::kBitFields32:
            for (int32_t i = 0; i < width; ++i) pixels[i] = fromBitFields(in_.readDword());
            break;
        default:
            for (int32_t i = 0; i < width; ++i) pixels[i] = nextPixel();
            break;
    }
    endRow();
}

void BmpPixelDecoder::readRunLengthCommands() {
    BufReader& in = in_;
    const BmpInfo& info = info_;
    const int64_t width = info.width > 0 ? info.width : 0;
    const int64_t rowEnd = storedRowPixels(info);
    while (runLeft == 0 && !streamEnded &&
           (cursorRow < row || (cursorRow == row && cursorX <= x))) {
        if (in.bytesRead() >= info.streamEnd) {
            streamEnded = true;
            return;
        }
        const int first = in.readByte();
        const int second = in.readByte();
        // A byte missing inside the checked stream: the file changed since the check.
        if (second < 0) {
            streamEnded = true;
            return;
        }
        if (first > 0 || second >= 3) {
            const int count = first > 0 ? first : second;
            if (cursorX + count > rowEnd) {
                streamEnded = true;
                return;
            }
            runLeft = static_cast<uint32_t>(count);
            runDone = 0;
            runAbsolute = first == 0;
            runByte = static_cast<uint8_t>(runAbsolute ? 0 : second);
            const int bytes = info.pixelForm == PixelForm::kRunLength4 ? (count + 1) / 2 : count;
            runPadded = runAbsolute && (bytes & 1) != 0;
            // A run of fill pixels only, after the row's last pixel.
            if (cursorX >= width) {
                dropRunRest();
                continue;
            }
            // Otherwise a checked stream starts a run exactly at the pixel asked for.
            if (cursorRow != row || cursorX != x) {
                runLeft = 0;
                streamEnded = true;
            }
            return;
        }
        if (second == 0) {  // end of line
            ++cursorRow;
            cursorX = 0;
        } else if (second == 1) {  // end of picture
            streamEnded = true;
        } else {  // delta
            const int dx = in.readByte();
            const int dy = in.readByte();
            if (dy < 0) {
                streamEnded = true;
                return;
            }
            cursorX += dx;
            cursorRow += dy;
        }
    }
}

void BmpPixelDecoder::dropRunRest() {
    const bool fourBit = info_.pixelForm == PixelForm::kRunLength4;
    for (; runLeft > 0; --runLeft) {
        if (runAbsolute && (!fourBit || (runDone & 1) == 0)) in_.readByte();
        ++runDone;
        ++cursorX;
    }
    if (runPadded) in_.readByte();
}

PaletteEntry BmpPixelDecoder::runPixel() {
    const bool fourBit = info_.pixelForm == PixelForm::kRunLength4;
    const bool lowHalf = (runDone & 1) != 0;  // 4 bits: high half first, then low, alternately
    uint32_t index;
    if (!runAbsolute) {
        index = runByte;
    } else if (!fourBit) {
        index = static_cast<uint8_t>(in_.readByte());
    } else {
        if (!lowHalf) runByte = static_cast<uint8_t>(in_.readByte());
        index = runByte;
    }
    if (fourBit) index = lowHalf ? index & 0x0F : index >> 4;
    ++runDone;
    ++cursorX;
    --runLeft;
    // The rest of a run that reaches into the row's fill pixels is read past at once.
    if (runLeft > 0 && cursorX >= info_.width) {
        dropRunRest();
    } else if (runLeft == 0 && runPadded) {
        in_.readByte();
    }
    return palette_.entries[index & 0xFF];
}

}  // namespace plovane
