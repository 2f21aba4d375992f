// Structure-aware BMP files: see bmp_structure.h.
#include "bmp_structure.h"

#include <algorithm>
#include <array>

namespace plovane::fuzz {

namespace {

constexpr size_t kMostPixelBytes = 8192;  // rows beyond this are left out (the file ends early)
constexpr int64_t kMostStreamCommands = 2048;

struct Writer {
    std::vector<uint8_t> bytes;
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

// Red, green, blue and alpha masks, the standard ones of the depth first.
std::array<uint32_t, 4> masksOf(uint32_t choice, uint16_t bits, Choices& choices) {
    const bool sixteen = bits == 16;
    switch (choice) {
        case 0:
            return sixteen ? std::array<uint32_t, 4>{0xF800, 0x07E0, 0x001F, 0}
                           : std::array<uint32_t, 4>{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
        case 1:
            return {0x7C00, 0x03E0, 0x001F, sixteen ? 0x8000u : 0u};
        case 2:
            return {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        case 3:
            return {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        case 4:
            return {0x0F00, 0x00F0, 0x000F, 0xF000};
        case 5:
            return {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
        case 6:
            return {0x00FF0000, 0x00FFFF00, 0x000000FF, 0};  // red and green overlap
        case 7:
            return {0x00F0F000, 0x0000000F, 0x00000F00, 0};  // red not contiguous
        case 8:
            return {0, 0x0000FF00, 0x000000FF, 0};  // no red
        default:
            return {choices.dword(), choices.dword(), choices.dword(), choices.dword()};
    }
}

std::array<uint8_t, 4> colourSpaceOf(uint32_t choice, Choices& choices) {
    switch (choice) {
        case 0:
            return {'B', 'G', 'R', 's'};
        case 1:
            return {0, 0, 0, 0};
        case 2:
            return {' ', 'n', 'i', 'W'};
        case 3:
            return {'K', 'N', 'I', 'L'};
        case 4:
            return {'D', 'E', 'B', 'M'};
        case 5:
            return {'B', 'G', 'R', 'S'};
        case 6:
            return {'B', 'X', 'R', 's'};
        default:
            return {choices.byte(), choices.byte(), choices.byte(), choices.byte()};
    }
}

int64_t magnitude(int32_t v) { return v < 0 ? -int64_t{v} : int64_t{v}; }

// Bytes of one stored row: whole dwords.
uint64_t rowBytesOf(int64_t width, uint32_t bits) {
    if (width <= 0 || bits == 0) return 0;
    return (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
}

// A run-length stream for \a rows rows of \a rowEnd stored pixels (the fill pixels included):
// every run and delta stays inside its row and the picture.
// \a form: 0 the stream ends with its end-of-picture mark, 1 without it (the file ends between two
// commands), 2 with the mark at once (a stream that may be too short for the picture), 3 with the
// mark and one byte changed.
void writeRunLength(Writer& out, Choices& choices, uint32_t form, bool fourBit, int64_t rowEnd,
                    int64_t rows) {
    if (form == 2) {
        out.u8(0);
        out.u8(1);
        return;
    }
    int64_t y = 0;
    int64_t x = 0;
    int64_t commands = 0;
    while (y < rows && commands++ < kMostStreamCommands) {
        const int64_t room = std::min<int64_t>(rowEnd - x, 255);
        const uint32_t command = choices.below(8);
        if (room <= 0 || command == 6 || choices.left() == 0) {
            out.u8(0);  // end of line
            out.u8(0);
            ++y;
            x = 0;
        } else if (command <= 2) {  // an encoded run
            const int64_t count = 1 + choices.below(static_cast<uint32_t>(room));
            out.u8(static_cast<uint32_t>(count));
            out.u8(choices.byte());
            x += count;
        } else if (command <= 4 && room >= 3) {  // an absolute run, padded to 16 bits
            const int64_t count = 3 + choices.below(static_cast<uint32_t>(room - 2));
            out.u8(0);
            out.u8(static_cast<uint32_t>(count));
            const int64_t bytes = fourBit ? (count + 1) / 2 : count;
            for (int64_t i = 0; i < bytes; ++i) out.u8(choices.byte());
            if ((bytes & 1) != 0) out.u8(0);
            x += count;
        } else if (command == 5) {  // a delta: right and up
            const int64_t dx =
                choices.below(static_cast<uint32_t>(std::min<int64_t>(rowEnd - x, 255) + 1));
            const int64_t dy =
                choices.below(static_cast<uint32_t>(std::min<int64_t>(rows - y, 255) + 1));
            out.u8(0);
            out.u8(2);
            out.u8(static_cast<uint32_t>(dx));
            out.u8(static_cast<uint32_t>(dy));
            x += dx;
            y += dy;
        } else {  // the end of the picture
            break;
        }
    }
    if (form != 1) {
        out.u8(0);  // the end of the picture
        out.u8(1);
    }
}

}  // namespace

std::vector<uint8_t> buildStructuredBmp(Choices& choices) {
    const uint32_t headerChoice = choices.byte();
    const uint32_t headerSize =
        headerChoice < 248 ? kHeaderSizes[headerChoice % 8] : choices.dword();
    const uint32_t depthChoice = choices.byte();
    const uint16_t bits =
        depthChoice < 252 ? kDepths[depthChoice % 7] : static_cast<uint16_t>(choices.word());
    const uint32_t compressionChoice = choices.byte();
    uint32_t compression = kCompressions[compressionChoice % 5];
    if (compressionChoice >= 250) compression = compressionChoice == 255 ? choices.dword() : 4;

    // A few pixels, a wide picture of one row, or a hostile size.
    const uint32_t widthChoice = choices.byte();
    int32_t width = static_cast<int32_t>(1 + widthChoice % 12);
    bool wide = false;
    if (widthChoice >= 200 && widthChoice < 240) {
        width = static_cast<int32_t>(100 + choices.word() % 3000);
        wide = true;
    } else if (widthChoice >= 240 && widthChoice < 248) {
        width = -static_cast<int32_t>(widthChoice - 240);
    } else if (widthChoice >= 248) {
        width = static_cast<int32_t>(choices.dword());
    }
    const uint32_t heightChoice = choices.byte();
    int32_t height = static_cast<int32_t>(1 + heightChoice % 6);
    if (heightChoice >= 200 && heightChoice < 240) height = -height;  // top row first
    if (heightChoice >= 240) height = static_cast<int32_t>(choices.dword());
    if (wide) height = heightChoice % 2 == 0 ? 1 : -1;
    const uint32_t planesChoice = choices.byte();
    const uint16_t planes = planesChoice < 250 ? 1 : static_cast<uint16_t>(planesChoice - 250);
    const std::array<uint32_t, 4> masks = masksOf(choices.below(10), bits, choices);
    const std::array<uint8_t, 4> colourSpace = colourSpaceOf(choices.below(8), choices);

    // The colour table: full or short at the colour-table depths, now and then one that a
    // 16-, 24- or 32-bit file does not need; colours from one seed byte.
    const uint32_t tableChoice = choices.byte();
    const uint32_t fullTable = bits >= 1 && bits <= 8 ? 1u << bits : 0;
    uint32_t entries = fullTable;
    if (fullTable != 0 && tableChoice >= 128) entries = tableChoice % (fullTable + 1);
    if (fullTable == 0) entries = tableChoice >= 240 ? tableChoice % 16 : 0;
    const uint8_t colourSeed = choices.byte();
    const uint32_t alphaChoice = choices.below(3);

    const bool os2 = headerSize == 12;
    Writer info;
    info.u32(headerSize);
    if (os2) {
        info.u16(static_cast<uint32_t>(width));
        info.u16(static_cast<uint32_t>(height));
        info.u16(planes);
        info.u16(bits);
    } else {
        info.u32(static_cast<uint32_t>(width));
        info.u32(static_cast<uint32_t>(height));
        info.u16(planes);
        info.u16(bits);
        info.u32(compression);
        info.u32(choices.byte() < 250 ? 0 : choices.dword());  // imageSize
        info.u32(2835);                                        // xPelsPerMeter
        info.u32(2835);                                        // yPelsPerMeter
        info.u32(entries == fullTable ? 0 : entries);          // colorsUsed
        info.u32(0);                                           // colorsImportant
        if (headerSize == 52 || headerSize == 56) {
            for (size_t i = 0; i < (headerSize == 56 ? 4u : 3u); ++i) info.u32(masks[i]);
        } else if (headerSize == 108 || headerSize == 124) {
            for (const uint32_t mask : masks) info.u32(mask);
            for (const uint8_t b : colourSpace) info.u8(b);
            info.zeros(36 + 12);  // end points, gammas
            if (headerSize == 124) {
                info.u32(4);                                           // intent
                info.u32(choices.byte() < 200 ? 0 : choices.dword());  // profile offset
                info.u32(0);                                           // profile size
                info.u32(0);                                           // reserved
            }
        } else if (headerSize > 40 && headerSize <= 124) {
            info.zeros(headerSize - 40);
        }
        if (headerSize == 40 && (compression == 3 || compression == 6)) {
            for (size_t i = 0; i < (compression == 6 ? 4u : 3u); ++i) info.u32(masks[i]);
        }
    }
    for (uint32_t i = 0; i < entries; ++i) {
        const auto v = static_cast<uint8_t>(colourSeed + 37 * i);
        info.u8(v);                              // blue
        info.u8(static_cast<uint8_t>(255 - v));  // green
        info.u8(static_cast<uint8_t>(i * 91));   // red
        if (!os2) info.u8(alphaChoice == 0 ? 0 : alphaChoice == 1 ? 255 : static_cast<uint8_t>(i));
    }

    const uint32_t naturalOffset = static_cast<uint32_t>(14 + info.bytes.size());
    uint32_t dataOffset = naturalOffset;
    switch (choices.below(8)) {
        case 1:
        case 2:
        case 3:
            dataOffset += 1 + choices.below(3);  // an odd data offset, or one of 2 or 3 more
            break;
        case 4:
            dataOffset += 1 + 2 * choices.below(32);
            break;
        case 5:
            dataOffset -= 1;
            break;
        case 6:
            dataOffset = dataOffset > 20 ? dataOffset - 20 : 0;
            break;
        case 7:
            dataOffset = choices.dword();
            break;
        default:
            break;
    }
    const uint32_t truncation = choices.byte();

    Writer rows;
    const bool runLength =
        !os2 && ((compression == 1 && bits == 8) || (compression == 2 && bits == 4));
    const int64_t columns = width > 0 ? width : 0;
    const int64_t storedRows = std::min<int64_t>(magnitude(height), 4096);
    if (runLength) {
        const int64_t rowEnd = static_cast<int64_t>(rowBytesOf(columns, bits) * 8 / bits);
        const uint32_t streamForm = choices.below(4);
        const uint32_t changedAt = choices.word();
        const uint8_t changedTo = choices.byte();
        writeRunLength(rows, choices, streamForm, bits == 4, rowEnd, storedRows);
        // One byte of the stream changed, for the checks of a broken stream.
        if (streamForm == 3) rows.bytes[changedAt % rows.bytes.size()] = changedTo;
    } else {
        const uint64_t rowBytes = rowBytesOf(columns, bits == 0 ? 8 : bits);
        const uint64_t total =
            std::min<uint64_t>(rowBytes * static_cast<uint64_t>(storedRows), kMostPixelBytes);
        const uint8_t pattern = choices.byte();
        for (uint64_t i = 0; i < total; ++i) {
            rows.u8(choices.left() > 0 ? choices.byte() : static_cast<uint8_t>(pattern + 13 * i));
        }
    }

    Writer file;
    file.u8('B');
    file.u8('M');
    const uint32_t naturalSize =
        static_cast<uint32_t>(std::max<uint64_t>(dataOffset, naturalOffset) + rows.bytes.size());
    file.u32(naturalSize);  // fileSize
    file.u16(0);            // reserved1
    file.u16(0);            // reserved2
    file.u32(dataOffset);
    file.bytes.insert(file.bytes.end(), info.bytes.begin(), info.bytes.end());
    // The gap up to a data offset past the headers and the table, a few bytes at most.
    if (dataOffset > naturalOffset && dataOffset - naturalOffset <= 256) {
        file.zeros(dataOffset - naturalOffset);
    }
    file.bytes.insert(file.bytes.end(), rows.bytes.begin(), rows.bytes.end());
    // The file cut short: a few bytes before its end (in the last rows or the stream's last
    // commands), or anywhere (in the headers, the table or the rows).
    const size_t length = file.bytes.size();
    if (truncation >= 200 && truncation < 228 && length > 0) {
        const size_t cut = size_t{truncation - 199} * 3;
        file.bytes.resize(cut < length ? length - cut : 0);
    } else if (truncation >= 228 && length > 0) {
        file.bytes.resize((truncation - 228) * 37 % length);
    }
    return file.bytes;
}

}  // namespace plovane::fuzz
