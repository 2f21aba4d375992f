// Row loop: ESC and the progress line between rows, the input colours of a row, the engine over
// the row, the output stage, the stored bytes.
#include "output/row_loop.h"

#include <cstdlib>

#include "base/console.h"
#include "base/platform.h"
#include "base/terminate.h"
#include "bmp/bmp_info.h"
#include "bmp/bmp_reader.h"
#include "bmp/buf_file.h"
#include "engine/pixel_engine.h"
#include "output/output_stage.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

// One row in flight: the input colours, evaluated in place, and the row's stored bytes. Sized to
// the widest picture so far; released at exit.
struct RowBuffers {
    ColorF* colours = nullptr;
    uint8_t* bytes = nullptr;
    int64_t width = 0;
    uint64_t rowBytes = 0;
};
constinit RowBuffers gRowBuffers{};

extern "C" void releaseRowBuffers() {
    std::free(gRowBuffers.colours);
    std::free(gRowBuffers.bytes);
    gRowBuffers = RowBuffers{};
}

[[noreturn]] void refuseMemory() {
    consolePrintf("\nMemory getting failed.\n");
    terminateProgram(1);
}

void prepareRowBuffers(const BmpHeaderForm& form) {
    static bool releaseRegistered = false;
    RowBuffers& buffers = gRowBuffers;
    const int64_t width = form.width > 0 ? form.width : 0;
    if (width > buffers.width || width == 0) {
        std::free(buffers.colours);
        buffers.colours =
            static_cast<ColorF*>(std::calloc(static_cast<size_t>(width) + 1, sizeof(ColorF)));
        if (buffers.colours == nullptr) refuseMemory();
        buffers.width = width;
    }
    if (form.rowBytes > buffers.rowBytes || buffers.bytes == nullptr) {
        std::free(buffers.bytes);
        buffers.bytes = static_cast<uint8_t*>(std::calloc(size_t{form.rowBytes} + 1, 1));
        if (buffers.bytes == nullptr) refuseMemory();
        buffers.rowBytes = form.rowBytes;
    }
    if (!releaseRegistered) {
        std::atexit(releaseRowBuffers);
        releaseRegistered = true;
    }
}

// The input colours of the next stored row: the constant, or the input picture's next row.
void fillRow(const RowSource& source, ColorF* colours, int32_t width) {
    if (source.kind == RowSource::Kind::Constant) {
        for (int32_t x = 0; x < width; ++x) colours[x] = source.constant;
        return;
    }
    BmpPixelDecoder decoder{};
    decoder.startRow();
    for (int32_t x = 0; x < width; ++x) {
        const PaletteEntry pixel = decoder.nextPixel();
        colours[x] = ColorF{float(pixel.r), float(pixel.g), float(pixel.b), float(pixel.a)};
    }
    decoder.endRow();
}

// The engine over row y: each colour goes in as the pixel's input colour and comes out as its
// output colour.
void evaluateRow(ColorF* colours, int32_t width, int32_t y) {
    const float row = static_cast<float>(y);
    for (int32_t x = 0; x < width; ++x)
        PixelEngine::evaluate(static_cast<float>(x), row, colours[x]);
}

// The row's bytes, fill included, one at a time: a failed write closes the file within the row.
void writeRow(const uint8_t* bytes, uint32_t rowBytes) {
    BufWriter& out = gBufWriter;
    for (uint32_t i = 0; i < rowBytes; ++i) out.writeByte(bytes[i]);
}

void closeSource(const RowSource& source) {
    if (source.kind == RowSource::Kind::InputPicture) gBufReader.close();
}

}  // namespace

int writePicture(const char* name, const BmpHeaderForm& form, const RowSource& source) {
    prepareOutputStage(form.width);
    prepareRowBuffers(form);
    BufWriter& out = gBufWriter;
    if (out.open(name) != 0) return -1;
    const int headerResult = writeBmpHeaders(form);
    if (headerResult != 0) return headerResult;
    if (out.bytesWritten() != form.dataOffset) consolePrintf("Assert fail : bmpstart!=fptr \n");

    const int32_t width = form.width;
    const int32_t rows = static_cast<int32_t>(form.rows);
    const uint32_t pixelBytes = 3 * static_cast<uint32_t>(width > 0 ? width : 0);
    ColorF* colours = gRowBuffers.colours;
    uint8_t* bytes = gRowBuffers.bytes;
    for (uint32_t i = pixelBytes; i < form.rowBytes; ++i) bytes[i] = 0;
    const bool fromInput = source.kind == RowSource::Kind::InputPicture;
    beginKeyPolling();
    // Rows are stored bottom row first, unless the form is top-down; the engine sees every pixel
    // at its true row either way.
    for (int32_t stored = 0; stored < rows; ++stored) {
        const int32_t y = source.topDown ? stored : rows - 1 - stored;
        if (pollKey() == kKeyEscape) {
            endKeyPolling();
            out.close();
            closeSource(source);
            consolePrintf("\n");
            return kGenerateStopped;
        }
        if ((fromInput && gBufReader.isClosed()) || out.isClosed()) {
            endKeyPolling();
            return -2;
        }
        consolePrintf("\rLeft%5d lines  ", static_cast<int>(rows - 1 - stored));
        consoleFlush();
        fillRow(source, colours, width);
        evaluateRow(colours, width, y);
        storeRow(colours, width, y, bytes);
        writeRow(bytes, form.rowBytes);
        clearErrorRow(y);
    }
    endKeyPolling();
    out.close();
    closeSource(source);
    consolePrintf("\n");
    return 0;
}

int generateImage(const char* name) {
    RowSource source;
    source.kind = RowSource::Kind::Constant;
    source.constant = gImageSettings.initialColor;
    return writePicture(name, generatedForm(gBmpInfo), source);
}

int convertImage(const char* outputName, const char* inputName) {
    BufReader& in = gBufReader;
    if (in.open(inputName) != 0) return -1;
    const int headerResult = readBmpHeaders(true);
    if (headerResult != 0) return headerResult;
    RowSource source;
    source.kind = RowSource::Kind::InputPicture;
    source.topDown = gBmpInfo.height < 0;
    return writePicture(outputName, convertedForm(gBmpInfo), source);
}

}  // namespace plovane
