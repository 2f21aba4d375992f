// BMP writer: the 24-bit header, the generation loop from the bottom row up, and the output stage
// (error diffusion onto the quantiser's levels, then the output table).
#include "bmp/bmp_writer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bmp/bmp_info.h"
#include "bmp/buf_file.h"
#include "driver/console.h"
#include "driver/image_settings.h"
#include "driver/platform.h"
#include "driver/terminate.h"
#include "engine/numeric_cast.h"
#include "engine/pixel_engine.h"

namespace plovane {

constinit ErrorRows gErrorRows[3]{};
constinit OutputTable gOutputTable{};

namespace {

constexpr ChannelQuantizer kQuantizers[3] = {QuantizeR, QuantizeG, QuantizeB};

// Adds a whole share to a 16-bit entry, wrapping as the 16-bit format does.
inline void addShare(int16_t& entry, double share) {
    const int16_t add = truncToInt16Wrapped(share);
    entry = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(entry) +
                                                       static_cast<uint16_t>(add)));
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
    if (out.writeByte('B') != 0) {
        out.close();
        return 1;
    }
    if (out.writeByte('M') != 0) {
        out.close();
        return 2;
    }
    out.writeDword(info.fileSize);         // rowBytes * height + dataOffset
    out.writeWord(0);                      // reserved1
    out.writeWord(0);                      // reserved2
    out.writeDword(info.dataOffset);       // 54 for 24 bits per pixel
    out.writeDword(info.headerSize);       // 40: first field of the information header
    if (out.isClosed()) {
        out.close();
        return 5;
    }
    out.writeDword(static_cast<uint32_t>(info.width));
    out.writeDword(static_cast<uint32_t>(info.height));
    out.writeWord(info.planes);            // 1
    out.writeWord(info.bitsPerPixel);      // 24
    out.writeDword(info.compression);      // 0: none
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

int setupOutputHeader(int colorCount, int32_t width, int32_t height) {
    BmpInfo& info = gBmpInfo;
    int c = colorCount;
    if (c == kColorCount24Bit || c == 0) c = -1;
    uint16_t bits;
    switch (c) {
        case 2: bits = 1; break;
        case 4: bits = 2; break;
        case 16: bits = 4; break;
        case 256: bits = 8; break;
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
        const uint64_t rowBytes = (3 * w + 3) / 4 * 4;   // rows fill to a multiple of 4 bytes
        info.rowBytes = static_cast<uint32_t>(rowBytes);
        info.rowPadding = static_cast<uint16_t>(rowBytes - 3 * w);
    } else {
        info.dataOffset = static_cast<uint32_t>(54 + 4 * c);
        info.pixelsPerWord = static_cast<uint16_t>(32 / bits);
        info.rowBytes = static_cast<uint32_t>(4 * ((w + info.pixelsPerWord - 1) / info.pixelsPerWord));
        info.rowPadding = 0;
    }
    const uint64_t h = height > 0 ? static_cast<uint64_t>(height) : 0;
    info.fileSize = static_cast<uint32_t>(uint64_t{info.rowBytes} * h + info.dataOffset);
    info.planes = 1;
    info.reserved1 = 0;
    info.reserved2 = 0;
    info.compression = 0;
    info.imageSize = 0;
    info.xPelsPerMeter = 0;
    info.yPelsPerMeter = 0;
    info.colorsUsed = 0;
    info.colorsImportant = 0;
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

float diffuseError(ChannelQuantizer quantizer, ErrorRows& rows, float v, int32_t x, int32_t y) {
    int16_t* cur = rows.rows[y & 1];
    int16_t* next = rows.rows[(y & 1) ^ 1];
    float t = v + float(cur[x]) / 64;
    if (t < -0.49) t = float(-0.49);
    if (t > 255.49) t = float(255.49);
    const int16_t q = quantizer(t);
    float e = t - float(q);
    e = e * (gImageSettings.valueOM + 1) * 4;
    addShare(cur[x + 1], floorExact(e * 7 + 0.5));
    if (x > 0) addShare(next[x - 1], floorExact(e * 3 + 0.5));
    addShare(next[x], floorExact(e * 5 + 0.5));
    addShare(next[x + 1], floorExact(e * 1 + 0.5));
    cur[x] = 0;
    return float(q);
}

void outputPixel(const float rgb[3], int32_t x, int32_t y, uint8_t bgr[3]) {
    for (int c = 0; c < 3; ++c) {
        const float level = diffuseError(kQuantizers[c], gErrorRows[c], rgb[c], x, y);
        // The quantiser keeps its levels in 0..255 unless it is switched off, when any 16-bit
        // value can come out: the table is read with its low byte then.
        const int32_t q = truncToInt32(level);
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
        for (int32_t x = 0; x < width; ++x) {
            ColorF color = initial;
            PixelEngine::evaluate(static_cast<float>(x), static_cast<float>(y), color);
            const float rgb[3] = {color.r, color.g, color.b};
            uint8_t bgr[3];
            outputPixel(rgb, x, y, bgr);
            out.writeByte(bgr[0]);
            out.writeByte(bgr[1]);
            out.writeByte(bgr[2]);
        }
        for (uint16_t i = 0; i < info.rowPadding; ++i) out.writeByte(0);
        clearErrorRow(y);
    }
    endKeyPolling();
    if (result == 0) out.close();
    consolePrintf("\n");
    return result;
}

}  // namespace plovane
