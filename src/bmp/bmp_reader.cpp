// BMP reader: checks the file and information headers, computes the row layout, reads the colour
// table.
#include "bmp/bmp_reader.h"

#include <cstdint>

#include "base/console.h"

namespace plovane {

constinit BmpInfo gBmpInfo{};
constinit BmpPalette gBmpPalette{};

namespace {

// Largest row size a 32-bit rowBytes holds that is still a whole number of dwords. Only widths
// beyond 1431655764 (24 bits) or 1073741823 (32 bits) reach it, and the driver refuses those.
constexpr uint64_t kMaxRowBytes = 0xFFFFFFFCu;

void printKind(uint32_t headerSize) {
    switch (headerSize) {
        case 124:
            consolePrintf("Win 98 Type\n");
            break;
        case 108:
            consolePrintf("Win 95 Type\n");
            break;
        case 40:
            consolePrintf("Win 3.0 Type\n");
            break;
        case 12:
            consolePrintf("OS/2    Type\n");
            break;
        default:
            break;
    }
}

// The ten fields shared by the 40-, 108- and 124-byte forms, from width on.
void readWindowsFields(BmpInfo& info) {
    info.width = static_cast<int32_t>(gBufReader.readDword());
    info.height = static_cast<int32_t>(gBufReader.readDword());
    info.planes = gBufReader.readWord();
    info.bitsPerPixel = gBufReader.readWord();
    info.compression = gBufReader.readDword();
    info.imageSize = gBufReader.readDword();
    info.xPelsPerMeter = gBufReader.readDword();
    info.yPelsPerMeter = gBufReader.readDword();
    info.colorsUsed = gBufReader.readDword();
    info.colorsImportant = gBufReader.readDword();
}

int readHeader40(BmpInfo& info) {
    readWindowsFields(info);
    if (gBufReader.isClosed()) return 11;
    if (info.compression != 0) {
        gBufReader.close();
        return 10;
    }
    if (info.planes != 1) {
        gBufReader.close();
        return 13;
    }
    return 0;
}

// The OS/2 form: 16-bit unsigned sizes, so no top-down rows, and none of the later fields.
int readHeader12(BmpInfo& info) {
    info.width = gBufReader.readWord();
    info.height = gBufReader.readWord();
    info.planes = gBufReader.readWord();
    info.bitsPerPixel = gBufReader.readWord();
    if (gBufReader.isClosed()) return 14;
    if (info.planes != 1) {
        gBufReader.close();
        return 13;
    }
    clearCompressionFields(info);
    return 0;
}

// The 108- and 124-byte forms. Bit-field compression is accepted: its pixels are read as plain
// B, G, R(, A) bytes. The masks, end points, gammas and profile fields are read past.
int readHeader108Or124(BmpInfo& info) {
    readWindowsFields(info);
    for (int i = 0; i < 4; ++i) gBufReader.readDword();  // red, green, blue and alpha masks
    // Only the sRGB tag is taken; the tag is stored as its little-endian dword, "BGRs".
    constexpr unsigned char kSrgbTag[4] = {'B', 'G', 'R', 's'};
    for (int i = 0; i < 4; ++i) {
        if (gBufReader.readByte() != kSrgbTag[i]) {
            gBufReader.close();
            return 20 + i;
        }
    }
    for (int i = 0; i < 9; ++i) gBufReader.readDword();  // end points
    for (int i = 0; i < 3; ++i) gBufReader.readDword();  // red, green and blue gammas
    if (info.headerSize == 124) {
        // Intent, profile offset, profile size and a reserved dword.
        for (int i = 0; i < 4; ++i) gBufReader.readDword();
    }
    if (gBufReader.isClosed()) return 11;
    if (info.planes != 1) {
        gBufReader.close();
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
    info.rowPadding = info.bitsPerPixel == 24 ? static_cast<uint16_t>(rowBytes - 3 * width) : 0;
    info.rowBytes = static_cast<uint32_t>(rowBytes < kMaxRowBytes ? rowBytes : kMaxRowBytes);
}

// Reads up to colorCount entries, never past dataOffset; entries the file does not supply keep
// their contents. The table is 3 bytes an entry after a 12-byte header, 4 after the others.
void readColorTable(const BmpInfo& info) {
    const uint32_t entrySize = info.headerSize == 12 ? 3 : 4;
    const bool alphaFromFile = info.headerSize == 108 || info.headerSize == 124;
    const int64_t room = int64_t{info.dataOffset} - int64_t{gBufReader.bytesRead()};
    if (room < int64_t{info.colorCount} * entrySize) consolePrintf(" (Shortened Palette Table) \n");
    for (int i = 0; i < info.colorCount; ++i) {
        if (uint64_t{gBufReader.bytesRead()} + entrySize > info.dataOffset) break;
        PaletteEntry entry;
        entry.b = static_cast<uint8_t>(gBufReader.readByte());
        entry.g = static_cast<uint8_t>(gBufReader.readByte());
        entry.r = static_cast<uint8_t>(gBufReader.readByte());
        entry.a = entrySize == 4 ? static_cast<uint8_t>(gBufReader.readByte()) : uint8_t{255};
        // An entry cut off by the end of the file was not supplied; the skip below reports it.
        if (gBufReader.isClosed()) break;
        gBmpPalette.entries[static_cast<size_t>(i)] =
            alphaFromFile ? entry : PaletteEntry{entry.r, entry.g, entry.b, 255};
    }
}

}  // namespace

int readBmpHeaders(bool printKindLine) {
    BmpInfo& info = gBmpInfo;
    if (gBufReader.readByte() != 'B') {
        gBufReader.close();
        return 1;
    }
    if (gBufReader.readByte() != 'M') {
        gBufReader.close();
        return 2;
    }
    info.fileSize = gBufReader.readDword();
    info.reserved1 = gBufReader.readWord();
    info.reserved2 = gBufReader.readWord();
    info.dataOffset = gBufReader.readDword();
    info.headerSize = gBufReader.readDword();
    if (gBufReader.isClosed()) return 5;
    if (printKindLine) printKind(info.headerSize);

    int code;
    switch (info.headerSize) {
        case 40:
            code = readHeader40(info);
            break;
        case 12:
            code = readHeader12(info);
            break;
        case 108:
        case 124:
            code = readHeader108Or124(info);
            break;
        default:
            consolePrintf("Cannot treat %04X-type BMP.\n", info.headerSize & 0xFFFFu);
            gBufReader.close();
            return 6;
    }
    if (code != 0) return code;

    info.colorCount = colorCountFor(info.bitsPerPixel);
    if (info.colorCount == 0) return 15;
    computeRowLayout(info);
    if (info.colorCount > 0) readColorTable(info);

    // A dataOffset inside the headers or the table means no skip at all.
    while (gBufReader.bytesRead() < info.dataOffset) {
        if (gBufReader.readByte() == -1) return -2;
    }
    return 0;
}

int readBmpInfo(const char* name) {
    if (gBufReader.open(name) != 0) return -1;
    const int code = readBmpHeaders(false);
    if (code == 0) gBufReader.close();
    return code;
}

}  // namespace plovane
