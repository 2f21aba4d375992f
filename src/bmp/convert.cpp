// Conversion mode: the input's rows through the engine, written in the input's header form.
#include "bmp/convert.h"

#include <cstdint>

#include "base/console.h"
#include "base/platform.h"
#include "bmp/bmp_info.h"
#include "bmp/bmp_reader.h"
#include "bmp/bmp_writer.h"
#include "bmp/buf_file.h"
#include "program/color.h"

namespace plovane {

namespace {

// The sizes that the headers and the row loop must agree on, worked out once from the input's
// header by outputFormOf. writeOutputHeaders stores them in the file, and convertImage uses fill,
// rows and dataOffset to lay out and check what follows.
struct OutputForm {
    uint32_t headerSize;  // 12 stays 12; every other form is written with 40 bytes
    uint32_t dataOffset;
    uint32_t rowBytes;
    uint32_t fill;
    uint32_t fileSize;
    uint32_t rows;  // |height|
};

OutputForm outputFormOf(const BmpInfo& in) {
    OutputForm form{};
    form.headerSize = in.headerSize == 12 ? 12 : 40;
    form.dataOffset = form.headerSize == 12 ? 26 : 54;
    const uint64_t width = in.width > 0 ? static_cast<uint64_t>(in.width) : 0;
    // Rounds three bytes a pixel up to a multiple of 4, as BMP rows require: width 5 gives 18 / 4
    // * 4 = 16 bytes with a fill of 1, width 4 gives 12 with none.
    const uint64_t rowBytes = (3 * width + 3) / 4 * 4;
    form.rowBytes = static_cast<uint32_t>(rowBytes);
    form.fill = static_cast<uint32_t>(rowBytes - 3 * width);
    // Widened before the sign is dropped, because negating the lowest int32_t would overflow in 32
    // bits.
    const int64_t height = in.height;
    form.rows = static_cast<uint32_t>(height < 0 ? -height : height);
    form.fileSize = static_cast<uint32_t>(rowBytes * form.rows + form.dataOffset);
    return form;
}

// Adds 8 bytes in the 12-byte form and 36 in the other, so writeFileHeader must have written 18
// for the count to reach the 26 or 54 that convertImage checks. Single write results are ignored
// because a failed write closes the writer for good, and one isClosed() test covers the group.
int writeOutputHeaders(const BmpInfo& in, const OutputForm& form) {
    BufWriter& out = gBufWriter;
    const int fileHeader = writeFileHeader(form.fileSize,    // rowBytes * rows + dataOffset
                                           in.reserved1,     // the input's reserved words,
                                           in.reserved2,     // copied
                                           form.dataOffset,  // 54, or 26 after a 12-byte header
                                           form.headerSize);
    if (fileHeader != 0) return fileHeader;
    if (form.headerSize == 12) {
        out.writeWord(static_cast<uint16_t>(in.width));
        out.writeWord(static_cast<uint16_t>(in.height));
        out.writeWord(in.planes);
        out.writeWord(24);  // bitsPerPixel
        if (out.isClosed()) {
            out.close();
            return 14;
        }
        return 0;
    }
    out.writeDword(static_cast<uint32_t>(in.width));
    out.writeDword(static_cast<uint32_t>(in.height));  // a top-down input stays top-down
    out.writeWord(in.planes);
    out.writeWord(24);                              // bitsPerPixel
    for (int i = 0; i < 6; ++i) out.writeDword(0);  // compression, size, resolutions, colours
    if (out.isClosed()) {
        out.close();
        return 11;
    }
    return 0;
}

}  // namespace

int convertImage(const char* outputName, const char* inputName) {
    BufReader& in = gBufReader;
    BufWriter& out = gBufWriter;
    if (in.open(inputName) != 0) return -1;
    const int headerResult = readBmpHeaders(true);
    if (headerResult != 0) return headerResult;
    const BmpInfo info = gBmpInfo;
    const OutputForm form = outputFormOf(info);
    prepareErrorRows(info.width);
    // Opened only once the input's header has been accepted, so a rejected input creates no
    // output.
    if (out.open(outputName) != 0) return -1;
    const int writeResult = writeOutputHeaders(info, form);
    if (writeResult != 0) return writeResult;
    buildOutputTable();
    prepareLevelTables();
    if (out.bytesWritten() != form.dataOffset) consolePrintf("Assert fail : bmpstart!=fptr \n");
    clearErrorRow(0);
    clearErrorRow(1);

    // Rows are stored bottom row first, unless the height is negative (top row first); the engine
    // sees every pixel at its true row either way.
    const bool topDown = info.height < 0;
    const int32_t rows = static_cast<int32_t>(form.rows);
    BmpPixelDecoder decoder{};
    beginKeyPolling();
    for (int32_t stored = 0; stored < rows; ++stored) {
        // With 3 rows stored bottom first, stored 0, 1, 2 become y 2, 1, 0; stored top first, they
        // stay 0, 1, 2.
        const int32_t y = topDown ? stored : rows - 1 - stored;
        // Asked between rows, so a stop leaves whole rows only, although the headers already
        // written announce the full picture.
        if (pollKey() == kKeyEscape) {
            endKeyPolling();
            out.close();
            in.close();
            consolePrintf("\n");
            return kGenerateStopped;
        }
        // A row that fails part way still runs to its end, and the failure is seen here before the
        // next one starts.
        if (in.isClosed() || out.isClosed()) {
            endKeyPolling();
            return -2;
        }
        consolePrintf("\rLeft%5d lines  ", static_cast<int>(rows - 1 - stored));
        consoleFlush();
        decoder.startRow();
        for (int32_t x = 0; x < info.width; ++x) {
            const PaletteEntry pixel = decoder.nextPixel();
            const ColorF color{float(pixel.r), float(pixel.g), float(pixel.b), float(pixel.a)};
            writeEnginePixel(color, x, y);
        }
        decoder.endRow();
        for (uint32_t i = 0; i < form.fill; ++i) out.writeByte(0);
        clearErrorRow(y);
    }
    endKeyPolling();
    out.close();
    in.close();
    consolePrintf("\n");
    return 0;
}

}  // namespace plovane
