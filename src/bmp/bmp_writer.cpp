// BMP writer: the 24-bit header, the generation loop from the bottom row up, and the output stage
// (error diffusion onto the quantiser's levels, then the output table).
#include "bmp/bmp_writer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "base/platform.h"
#include "base/terminate.h"
#include "bmp/bmp_info.h"
#include "bmp/buf_file.h"
#include "engine/pixel_engine.h"
#include "program/image_settings.h"

namespace plovane {

constinit ErrorRows gErrorRows[3]{};
constinit OutputTable gOutputTable{};

namespace {

constexpr ChannelQuantizer kQuantizers[3] = {QuantizeR, QuantizeG, QuantizeB};
constexpr float kLowestLevelInput = static_cast<float>(-0.49);    // diffuseError's lower clamp
constexpr float kHighestLevelInput = static_cast<float>(255.49);  // and its upper one

// The three channels' level tables; read-only while a picture is written.
constinit LevelTable gLevelTables[3]{};

// Floats in their numeric order as integers, so that a search can step over every float.
int32_t orderedKey(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits >= 0 ? bits : -(bits & 0x7FFFFFFF);
}

float fromOrderedKey(int32_t key) {
    const int32_t bits = key >= 0 ? key : (-key) | static_cast<int32_t>(0x80000000u);
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

// Adds a whole share to a 16-bit entry, wrapping as the 16-bit format does.
inline void addToEntry(int16_t& entry, int32_t whole) {
    entry = static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint16_t>(entry) + static_cast<uint16_t>(whole)));
}

// floor(share) for any share: only a huge error factor (OM) needs this path.
inline int32_t floorOfShare(double share) { return truncToInt16Wrapped(floorExact(share)); }

// Every error a quantiser leaves (at most a step, 256) is far below this bound.
constexpr float kSmallError = 16384.0f;
constexpr double kFloorOffset = 1048576.0;  // 2^20

// floor(share) for a share of a small error: |share| < 2^19, and share is a float plus 0.5. Moved
// up by 2^20 the share stays exact unless it lies within 2^-33 below a whole number, which a float
// plus 0.5 of this size never does; truncating the positive sum is then the floor.
inline int32_t floorOfSmallShare(double share) {
    return static_cast<int32_t>(share + kFloorOffset) - static_cast<int32_t>(kFloorOffset);
}

extern "C" void releaseErrorRows() {
    for (ErrorRows& channel : gErrorRows) {
        std::free(channel.rows[0]);
        std::free(channel.rows[1]);
        channel = ErrorRows{};
    }
}

// Writes the 14-byte file header and the 40-byte information header of gBmpInfo.
int writeHeaders() {
    BufWriter& out = gBufWriter;
    const BmpInfo& info = gBmpInfo;
    const int fileHeader = writeFileHeader(info.fileSize,     // rowBytes * height + dataOffset
                                           0, 0,              // reserved1, reserved2
                                           info.dataOffset,   // 54 for 24 bits per pixel
                                           info.headerSize);  // 40
    if (fileHeader != 0) return fileHeader;
    out.writeDword(static_cast<uint32_t>(info.width));
    out.writeDword(static_cast<uint32_t>(info.height));
    out.writeWord(info.planes);        // 1
    out.writeWord(info.bitsPerPixel);  // 24
    out.writeDword(info.compression);  // 0: none
    out.writeDword(info.imageSize);
    out.writeDword(info.xPelsPerMeter);
    out.writeDword(info.yPelsPerMeter);
    out.writeDword(info.colorsUsed);
    out.writeDword(info.colorsImportant);
    if (out.isClosed()) {
        out.close();
        return 11;
    }
    return 0;
}

}  // namespace

int writeFileHeader(uint32_t fileSize, uint16_t reserved1, uint16_t reserved2, uint32_t dataOffset,
                    uint32_t headerSize) {
    BufWriter& out = gBufWriter;
    if (out.writeByte('B') != 0) {
        out.close();
        return 1;
    }
    if (out.writeByte('M') != 0) {
        out.close();
        return 2;
    }
    out.writeDword(fileSize);
    out.writeWord(reserved1);
    out.writeWord(reserved2);
    out.writeDword(dataOffset);  // first byte of the pixel rows
    out.writeDword(headerSize);  // first field of the information header
    if (out.isClosed()) {
        out.close();
        return 5;
    }
    return 0;
}

int setupOutputHeader(int colorCount, int32_t width, int32_t height) {
    BmpInfo& info = gBmpInfo;
    int c = colorCount;
    if (c == kColorCount24Bit || c == 0) c = -1;
    uint16_t bits;
    switch (c) {
        case 2:
            bits = 1;
            break;
        case 4:
            bits = 2;
            break;
        case 16:
            bits = 4;
            break;
        case 256:
            bits = 8;
            break;
        default:
            if (c > 0) return -1;
            bits = 24;
            break;
    }
    info.bitsPerPixel = bits;
    info.width = width;
    info.height = height;
    info.headerSize = 40;
    info.colorCount = static_cast<int16_t>(c);
    const uint64_t w = width > 0 ? static_cast<uint64_t>(width) : 0;
    if (bits == 24) {
        info.dataOffset = 54;
        const uint64_t rowBytes = (3 * w + 3) / 4 * 4;  // rows fill to a multiple of 4 bytes
        info.rowBytes = static_cast<uint32_t>(rowBytes);
        info.rowPadding = static_cast<uint16_t>(rowBytes - 3 * w);
    } else {
        info.dataOffset = static_cast<uint32_t>(54 + 4 * c);
        info.pixelsPerWord = static_cast<uint16_t>(32 / bits);
        info.rowBytes =
            static_cast<uint32_t>(4 * ((w + info.pixelsPerWord - 1) / info.pixelsPerWord));
        info.rowPadding = 0;
    }
    const uint64_t h = height > 0 ? static_cast<uint64_t>(height) : 0;
    info.fileSize = static_cast<uint32_t>(uint64_t{info.rowBytes} * h + info.dataOffset);
    info.planes = 1;
    info.reserved1 = 0;
    info.reserved2 = 0;
    clearCompressionFields(info);
    return 0;
}

void prepareErrorRows(int32_t width) {
    static bool releaseRegistered = false;
    // Column x + 1 of the last pixel is written too.
    const int32_t length = (width > 0 ? width : 0) + 2;
    for (ErrorRows& channel : gErrorRows) {
        if (channel.length >= length) continue;
        for (int16_t*& row : channel.rows) {
            std::free(row);
            row = static_cast<int16_t*>(std::calloc(static_cast<size_t>(length), sizeof(int16_t)));
            if (row == nullptr) {
                consolePrintf("\nMemory getting failed.\n");
                terminateProgram(1);
            }
        }
        channel.length = length;
    }
    if (!releaseRegistered) {
        std::atexit(releaseErrorRows);
        releaseRegistered = true;
    }
}

void clearErrorRow(int32_t y) {
    const size_t parity = static_cast<size_t>(y & 1);
    for (ErrorRows& channel : gErrorRows) {
        if (channel.rows[parity] != nullptr) {
            std::memset(channel.rows[parity], 0,
                        static_cast<size_t>(channel.length) * sizeof(int16_t));
        }
    }
}

void buildOutputTable() {
    const float gamma = gImageSettings.gammaPG;
    if (gamma == 1.0f) {
        for (int i = 0; i < 256; ++i) gOutputTable.entries[i] = static_cast<int16_t>(i);
        return;
    }
    const float k = 1 / gamma;
    for (int i = 0; i < 256; ++i) {
        const double value = 255.0 * std::pow(double(i) / 255.0, double(k)) + 0.5;
        gOutputTable.entries[i] = truncToInt16Wrapped(value);
    }
}

void LevelTable::build(ChannelQuantizer channelQuantizer) {
    quantizer = channelQuantizer;
    for (int slot = 0; slot < kSlots; ++slot) {
        const float first = slot == 0 ? kLowestLevelInput : static_cast<float>(slot - 1);
        const float end = slot == 0 ? 0.0f : static_cast<float>(slot);
        const int32_t firstKey = orderedKey(first);
        const int32_t lastKey = orderedKey(end) - 1;
        const int16_t low = channelQuantizer(first);
        const int16_t high = channelQuantizer(fromOrderedKey(lastKey));
        below[slot] = low;
        above[slot] = high;
        direct[slot] = false;
        if (low == high) {
            threshold[slot] = end;
            continue;
        }
        // The first float of the interval whose level is no longer the lowest one.
        int32_t lo = firstKey;
        int32_t hi = lastKey;
        while (lo + 1 < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (channelQuantizer(fromOrderedKey(mid)) == low) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        threshold[slot] = fromOrderedKey(hi);
        // More than two levels in one interval cannot be told by one threshold.
        if (channelQuantizer(threshold[slot]) != high) direct[slot] = true;
    }
}

int16_t LevelTable::level(float t) const {
    int slot;
    if (t >= 0.0f) {
        slot = static_cast<int>(t) + 1;
    } else if (t < 0.0f) {
        slot = 0;
    } else {
        return quantizer(t);  // NaN
    }
    if (slot >= kSlots || direct[slot]) return quantizer(t);
    // Dithered values hover about a threshold, so the choice is made without a branch.
    const int16_t low = below[slot];
    const int16_t high = above[slot];
    const int16_t mask = static_cast<int16_t>(-static_cast<int16_t>(t >= threshold[slot]));
    return static_cast<int16_t>(low ^ ((low ^ high) & mask));
}

void prepareLevelTables() {
    for (int c = 0; c < 3; ++c) gLevelTables[c].build(kQuantizers[c]);
}

namespace {

// The steps of diffuseError after the quantiser: the remainder, scaled, spread to the right and
// to the next row, each share floored.
// The four shares of f = e x (OM + 1), each floored: 7, 3, 5 and 1 sixteenths of f x 4 x 16. The
// scaling by 4 is exact, so (f x 4) x 7 rounds as f x 28 does, which keeps one product off the
// chain from pixel to pixel.
template <int32_t (*floorOf)(double)>
inline void spreadShares(int16_t* cur, int16_t* next, float f, int32_t x) {
    addToEntry(cur[x + 1], floorOf(f * 28 + 0.5));
    if (x > 0) addToEntry(next[x - 1], floorOf(f * 12 + 0.5));
    addToEntry(next[x], floorOf(f * 20 + 0.5));
    addToEntry(next[x + 1], floorOf(f * 4 + 0.5));
}

inline void spreadError(int16_t* cur, int16_t* next, float t, int16_t q, int32_t x) {
    const float e = t - float(q);
    const float f = e * (gImageSettings.valueOM + 1);
    if (std::fabs(f) < kSmallError) {
        spreadShares<floorOfSmallShare>(cur, next, f, x);
    } else {
        spreadShares<floorOfShare>(cur, next, f, x);
    }
    cur[x] = 0;
}

// The value that reaches the quantiser: the pixel plus the error carried to it, clamped.
inline float carriedValue(const int16_t* cur, float v, int32_t x) {
    float t = v + float(cur[x]) / 64;
    if (t < -0.49) t = kLowestLevelInput;
    if (t > 255.49) t = kHighestLevelInput;
    return t;
}

}  // namespace

float diffuseError(ChannelQuantizer quantizer, ErrorRows& rows, float v, int32_t x, int32_t y) {
    int16_t* cur = rows.rows[y & 1];
    int16_t* next = rows.rows[(y & 1) ^ 1];
    const float t = carriedValue(cur, v, x);
    const int16_t q = quantizer(t);
    spreadError(cur, next, t, q, x);
    return float(q);
}

void outputPixel(const float rgb[3], int32_t x, int32_t y, uint8_t bgr[3]) {
    const size_t parity = static_cast<size_t>(y & 1);
    for (int c = 0; c < 3; ++c) {
        ErrorRows& rows = gErrorRows[c];
        int16_t* cur = rows.rows[parity];
        int16_t* next = rows.rows[parity ^ 1];
        const float t = carriedValue(cur, rgb[c], x);
        const int16_t q = gLevelTables[c].level(t);
        spreadError(cur, next, t, q, x);
        // The clamp keeps the level within 0..255; the low byte indexes the table all the same.
        const int16_t entry = gOutputTable.entries[static_cast<uint8_t>(q & 0xFF)];
        bgr[2 - c] = static_cast<uint8_t>(entry & 0xFF);
    }
}

int generateImage(const char* name) {
    const BmpInfo& info = gBmpInfo;
    const int32_t width = info.width;
    const int32_t height = info.height;
    prepareErrorRows(width);
    BufWriter& out = gBufWriter;
    if (out.open(name) != 0) return -1;
    const int headerResult = writeHeaders();
    if (headerResult != 0) return headerResult;
    buildOutputTable();
    prepareLevelTables();
    if (out.bytesWritten() != info.dataOffset) consolePrintf("Assert fail : bmpstart!=fptr \n");
    clearErrorRow(0);
    clearErrorRow(1);
    const ColorF initial = gImageSettings.initialColor;
    int result = 0;
    beginKeyPolling();
    for (int32_t y = height - 1; y >= 0; --y) {
        if (pollKey() == kKeyEscape) {
            out.close();
            result = kGenerateStopped;
            break;
        }
        if (out.isClosed()) {
            endKeyPolling();
            return -2;
        }
        consolePrintf("\rLeft%5d lines  ", static_cast<int>(y));
        consoleFlush();
        for (int32_t x = 0; x < width; ++x) writeEnginePixel(initial, x, y);
        for (uint16_t i = 0; i < info.rowPadding; ++i) out.writeByte(0);
        clearErrorRow(y);
    }
    endKeyPolling();
    if (result == 0) out.close();
    consolePrintf("\n");
    return result;
}

}  // namespace plovane
