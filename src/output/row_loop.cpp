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
#include "output/input_rows.h"
#include "output/output_stage.h"
#include "output/row_ring.h"
#include "output/strip_diffusion.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

[[noreturn]] void refuseMemory(Console& console) {
    consolePrintf(console, "\nMemory getting failed.\n");
    noteRunError(console, 0, "Memory getting failed.");
    terminateProgram(console, 1);
}

// ESC from the output's owner, or the caller's cancel flag: the loop stops before the next row.
bool stopRequested(const RowLoopParts& parts) {
    const RowLoopControls& controls = parts.controls;
    return parts.writer.stopRequested() ||
           (controls.cancel != nullptr && controls.cancel->load(std::memory_order_relaxed) != 0);
}

// The input colours of the next stored row: the constant, or the input picture's next row. One
// decoder serves all rows of a picture: a run-length stream carries its place from row to row.
void fillRow(const RowSource& source, BmpPixelDecoder& decoder, ColorF* colours, int32_t width) {
    if (source.kind == RowSource::Kind::Constant) {
        for (int32_t x = 0; x < width; ++x) colours[x] = source.constant;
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
void writeRow(BufWriter& writer, uint8_t* bytes, const BmpHeaderForm& form) {
    const uint32_t pixelBytes = form.rowBytes - form.rowFill;
    for (uint32_t i = 0; i < form.rowFill; ++i) bytes[pixelBytes + i] = 0;
    writer.writeBytes(bytes, form.rowBytes);
}

void closeSource(RowLoopParts& parts, const RowSource& source) {
    if (source.kind == RowSource::Kind::InputPicture) parts.input.reader.close();
}

// The rows any thread can read for itself, straight from memory: a decoded picture's, and those
// of a BMP whose rows all have one size, from where the reader stands. False for the rest (a
// run-length stream is read in order).
bool readableRows(const RowSource& source, const BmpInput& input, InputRows& rows) {
    if (source.kind == RowSource::Kind::Decoded) {
        rows.picture = source.picture;
        return true;
    }
    if (source.kind != RowSource::Kind::InputPicture || !hasFixedRows(input.info)) return false;
    const BufReader& in = input.reader;
    rows.info = &input.info;
    rows.palette = &input.palette;
    // A closed reader reads nothing more: every row past its end.
    const bool open = in.isClosed() == 0 && in.position_ <= in.size_;
    rows.rows = open ? in.data_ + in.position_ : nullptr;
    rows.size = open ? in.size_ - in.position_ : 0;
    return true;
}

// The rows of the picture through the ring: ahead of the stored row, the next rows' input colours
// are filled in (a run-length picture is read in order here; rows that \a inputRows reads are
// filled in by the thread that evaluates them, the reader only passing over them, as it passes
// the file's end at the same row) and published to the workers; then each row is stored in order.
// ESC, the end of the input and a failed write are seen between stored rows, as the rows are
// stored.
int storeRows(RowLoopParts& parts, const BmpHeaderForm& form, const RowSource& source,
              const InputRows* inputRows, RowRing& ring) {
    BufWriter& out = parts.writer;
    BufReader& in = parts.input.reader;
    Console& console = parts.console;
    const int32_t width = form.width;
    const int32_t rows = static_cast<int32_t>(form.rows);
    const int32_t inFlight = ring.rowsInFlight();
    const bool fromInput = source.kind == RowSource::Kind::InputPicture;
    // For each row in flight: the input had ended before its row was read.
    std::vector<bool> inputEnded(static_cast<size_t>(inFlight), false);
    int32_t filled = 0;
    BmpPixelDecoder decoder(parts.input);
    for (int32_t stored = 0; stored < rows; ++stored) {
        for (const int32_t limit = ring.fillLimit(stored); filled < limit; ++filled) {
            inputEnded[static_cast<size_t>(filled % inFlight)] = fromInput && in.isClosed();
            ColorF* input = ring.inputRow(filled);
            if (inputRows != nullptr) {
                if (input != nullptr) inputRows->fill(input, width, filled);
                if (fromInput) in.skip(parts.input.info.rowBytes);
            } else if (input != nullptr) {
                fillRow(source, decoder, input, width);
            }
            ring.publish(filled);
        }
        if (stopRequested(parts)) {
            ring.stop();
            out.close();
            closeSource(parts, source);
            consolePrintf(console, "\n");
            return kGenerateStopped;
        }
        if (inputEnded[static_cast<size_t>(stored % inFlight)] || out.isClosed()) {
            ring.stop();
            return -2;
        }
        consolePrintf(console, "\rLeft%5d lines  ", static_cast<int>(rows - 1 - stored));
        consoleFlush(console);
        EvaluationFault fault;
        uint8_t* bytes = ring.take(stored, fault);
        if (fault.raised) {
            ring.stop();
            reportFault(console, fault);
        }
        writeRow(out, bytes, form);
        const RowLoopControls& controls = parts.controls;
        if (controls.onRow != nullptr) controls.onRow(controls.user, stored + 1, rows);
    }
    ring.stop();
    // The last row, too, must be held in full: an input that ended within it ends the run as an
    // input that ended in an earlier row does at the next one.
    if (fromInput && in.isClosed()) return -2;
    out.close();
    closeSource(parts, source);
    consolePrintf(console, "\n");
    return 0;
}

}  // namespace

int writePicture(RowLoopParts& parts, const char* name, const BmpHeaderForm& form,
                 const RowSource& source) {
    Console& console = parts.console;
    prepareOutputStage(parts.stage, form.width);
    // The calling thread reads the input and writes the rows, and evaluates and diffuses beside
    // the workers.
    RowRing ring(parts.engine, parts.stage, parts.controls.blockKernel);
    const ColorF* constant = source.kind == RowSource::Kind::Constant ? &source.constant : nullptr;
    InputRows rows;
    const InputRows* inputRows = readableRows(source, parts.input, rows) ? &rows : nullptr;
    if (ring.start(parts.controls.threads, form.width, static_cast<int32_t>(form.rows),
                   source.topDown, constant, inputRows) != 0) {
        ring.stop();
        refuseMemory(console);
    }
    BufWriter& out = parts.writer;
    const int opened = out.open(name);
    if (opened == kOutputRefused) {
        ring.stop();
        terminateProgram(console, 1);
    }
    if (opened != 0) return -1;
    const int headerResult = writeBmpHeaders(out, form);
    if (headerResult != 0) return headerResult;
    if (out.bytesWritten() != form.dataOffset)
        consolePrintf(console, "Assert fail : bmpstart!=fptr \n");
    out.flush();
    return storeRows(parts, form, source, inputRows, ring);
}

int generateImage(RowLoopParts& parts, const char* name, int32_t width, int32_t height) {
    RowSource source;
    source.kind = RowSource::Kind::Constant;
    source.constant = parts.settings.initialColor;
    return writePicture(parts, name, newPictureForm(width, height), source);
}

int convertImage(RowLoopParts& parts, const char* outputName, const uint8_t* input,
                 size_t inputSize) {
    parts.input.reader.open(input, inputSize);
    const int headerResult = readBmpHeaders(parts.input, true);
    if (headerResult != 0) return headerResult;
    RowSource source;
    source.kind = RowSource::Kind::InputPicture;
    source.topDown = parts.input.info.height < 0;
    return writePicture(parts, outputName, convertedForm(parts.input.info), source);
}

int convertDecodedImage(RowLoopParts& parts, const char* outputName,
                        const DecodedPicture& picture) {
    consolePrintf(parts.console, "%s Type\n", picture.formatName);
    RowSource source;
    source.kind = RowSource::Kind::Decoded;
    source.picture = &picture;
    return writePicture(parts, outputName, newPictureForm(picture.width, picture.height), source);
}

}  // namespace plovane
