// Row loop: ESC and the progress line between rows, the input colours of a row, the engine over
// the row, the output stage, the stored bytes.
#include "output/row_loop.h"

#include <cstdlib>
#include <vector>

#include "base/console.h"
#include "base/evaluation_fault.h"
#include "base/terminate.h"
#include "bmp/bmp_info.h"
#include "bmp/bmp_reader.h"
#include "bmp/buf_file.h"
#include "output/output_stage.h"
#include "output/row_ring.h"
#include "output/strip_diffusion.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

thread_local constinit RowLoopControls gControls{};

[[noreturn]] void refuseMemory() {
    consolePrintf("\nMemory getting failed.\n");
    noteRunError(0, "Memory getting failed.");
    terminateProgram(1);
}

// ESC from the output's owner, or the caller's cancel flag: the loop stops before the next row.
bool stopRequested() {
    return gBufWriter.stopRequested() ||
           (gControls.cancel != nullptr && gControls.cancel->load(std::memory_order_relaxed) != 0);
}

// Stored rows go bottom row first; a decoded picture holds its rows top row first.
void fillDecodedRow(const DecodedPicture& picture, ColorF* colours, int32_t width,
                    int32_t storedRow) {
    const int32_t y = picture.height - 1 - storedRow;
    if (picture.bitsPerChannel == 8) {
        for (int32_t x = 0; x < width; ++x) {
            colours[x] = ColorF{float(picture.sample(x, y, 0)), float(picture.sample(x, y, 1)),
                                float(picture.sample(x, y, 2)), float(picture.sample(x, y, 3))};
        }
        return;
    }
    // 65535 / 257 = 255: the 16-bit scale onto the 8-bit one, as a float division.
    for (int32_t x = 0; x < width; ++x) {
        colours[x] =
            ColorF{float(picture.sample(x, y, 0)) / 257, float(picture.sample(x, y, 1)) / 257,
                   float(picture.sample(x, y, 2)) / 257, float(picture.sample(x, y, 3)) / 257};
    }
}

// The input colours of the next stored row: the constant, or the input picture's next row. One
// decoder serves all rows of a picture: a run-length stream carries its place from row to row.
void fillRow(const RowSource& source, BmpPixelDecoder& decoder, ColorF* colours, int32_t width,
             int32_t storedRow) {
    if (source.kind == RowSource::Kind::Constant) {
        for (int32_t x = 0; x < width; ++x) colours[x] = source.constant;
        return;
    }
    if (source.kind == RowSource::Kind::Decoded) {
        fillDecodedRow(*source.picture, colours, width, storedRow);
        return;
    }
    decoder.startRow();
    for (int32_t x = 0; x < width; ++x) {
        const PaletteEntry pixel = decoder.nextPixel();
        colours[x] = ColorF{float(pixel.r), float(pixel.g), float(pixel.b), float(pixel.a)};
    }
    decoder.endRow();
}

// The row's pixel bytes and its fill at once: a failed write closes the file within the row. The
// row buffer has room for the fill (at most 3 bytes) after the pixels.
void writeRow(uint8_t* bytes, const BmpHeaderForm& form) {
    const uint32_t pixelBytes = form.rowBytes - form.rowFill;
    for (uint32_t i = 0; i < form.rowFill; ++i) bytes[pixelBytes + i] = 0;
    gBufWriter.writeBytes(bytes, form.rowBytes);
}

void closeSource(const RowSource& source) {
    if (source.kind == RowSource::Kind::InputPicture) gBufReader.close();
}

// The rows of the picture through the ring: ahead of the stored row, the next rows' input colours
// are filled in (an input picture is read in order here) and published to the workers; then each
// row is stored in order. ESC, the end of the input and a failed write are seen between stored
// rows, as the rows are stored.
int storeRows(const BmpHeaderForm& form, const RowSource& source, RowRing& ring) {
    BufWriter& out = gBufWriter;
    const int32_t width = form.width;
    const int32_t rows = static_cast<int32_t>(form.rows);
    const int32_t inFlight = ring.rowsInFlight();
    const bool fromInput = source.kind == RowSource::Kind::InputPicture;
    // For each row in flight: the input had ended before its row was read.
    std::vector<bool> inputEnded(static_cast<size_t>(inFlight), false);
    int32_t filled = 0;
    BmpPixelDecoder decoder(gBmpInfo, gBmpPalette, gBufReader);
    for (int32_t stored = 0; stored < rows; ++stored) {
        for (const int32_t limit = ring.fillLimit(stored); filled < limit; ++filled) {
            inputEnded[static_cast<size_t>(filled % inFlight)] = fromInput && gBufReader.isClosed();
            ColorF* input = ring.inputRow(filled);
            if (input != nullptr) fillRow(source, decoder, input, width, filled);
            ring.publish(filled);
        }
        if (stopRequested()) {
            ring.stop();
            out.close();
            closeSource(source);
            consolePrintf("\n");
            return kGenerateStopped;
        }
        if (inputEnded[static_cast<size_t>(stored % inFlight)] || out.isClosed()) {
            ring.stop();
            return -2;
        }
        consolePrintf("\rLeft%5d lines  ", static_cast<int>(rows - 1 - stored));
        consoleFlush();
        EvaluationFault fault;
        uint8_t* bytes = ring.take(stored, fault);
        if (fault.raised) {
            ring.stop();
            reportFault(fault);
        }
        writeRow(bytes, form);
        if (gControls.onRow != nullptr) gControls.onRow(gControls.user, stored + 1, rows);
    }
    ring.stop();
    // The last row, too, must be held in full: an input that ended within it ends the run as an
    // input that ended in an earlier row does at the next one.
    if (fromInput && gBufReader.isClosed()) return -2;
    out.close();
    closeSource(source);
    consolePrintf("\n");
    return 0;
}

}  // namespace

void setRowLoopControls(const RowLoopControls& controls) {
    gControls = controls;
    if (gControls.threads < 1) gControls.threads = 1;
    setVectorLevel(controls.vectorLevel < 0 ? processorVectorLevel()
                                            : static_cast<VectorLevel>(controls.vectorLevel));
}

void resetOutputState(const RowLoopControls& controls) {
    releaseErrorRows();
    gOutputTable = OutputTable{};
    for (LevelTable& table : gLevelTables) table = LevelTable{};
    setRowLoopControls(controls);
}

int writePicture(const char* name, const BmpHeaderForm& form, const RowSource& source) {
    prepareOutputStage(form.width);
    // The calling thread reads the input, diffuses and writes the rows, and evaluates beside the
    // workers.
    RowRing ring;
    const ColorF* constant = source.kind == RowSource::Kind::Constant ? &source.constant : nullptr;
    if (ring.start(gControls.threads, form.width, static_cast<int32_t>(form.rows), source.topDown,
                   constant) != 0) {
        ring.stop();
        refuseMemory();
    }
    BufWriter& out = gBufWriter;
    const int opened = out.open(name);
    if (opened == kOutputRefused) {
        ring.stop();
        terminateProgram(1);
    }
    if (opened != 0) return -1;
    const int headerResult = writeBmpHeaders(form);
    if (headerResult != 0) return headerResult;
    if (out.bytesWritten() != form.dataOffset) consolePrintf("Assert fail : bmpstart!=fptr \n");
    out.flush();
    return storeRows(form, source, ring);
}

int generateImage(const char* name, int32_t width, int32_t height) {
    RowSource source;
    source.kind = RowSource::Kind::Constant;
    source.constant = gImageSettings.initialColor;
    return writePicture(name, newPictureForm(width, height), source);
}

int convertImage(const char* outputName, const uint8_t* input, size_t inputSize) {
    BufReader& in = gBufReader;
    in.open(input, inputSize);
    const int headerResult = readBmpHeaders(true);
    if (headerResult != 0) return headerResult;
    RowSource source;
    source.kind = RowSource::Kind::InputPicture;
    source.topDown = gBmpInfo.height < 0;
    return writePicture(outputName, convertedForm(gBmpInfo), source);
}

int convertDecodedImage(const char* outputName, const DecodedPicture& picture) {
    consolePrintf("%s Type\n", picture.formatName);
    RowSource source;
    source.kind = RowSource::Kind::Decoded;
    source.picture = &picture;
    return writePicture(outputName, newPictureForm(picture.width, picture.height), source);
}

}  // namespace plovane
