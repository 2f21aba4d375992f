// BMP writer: the header values of a new picture or a converted copy, and the headers' bytes.
#include "bmp/bmp_writer.h"

#include "bmp/buf_file.h"

namespace plovane {

namespace {

// Closes the output after a failed header write and gives \a code.
int failedHeader(BufWriter& writer, int code) {
    writer.close();
    return code;
}

// The 14-byte file header and the information header's size, its first field.
int writeFileHeader(BufWriter& writer, const BmpHeaderForm& form) {
    BufWriter& out = writer;
    if (out.writeByte('B') != 0) return failedHeader(writer, 1);
    if (out.writeByte('M') != 0) return failedHeader(writer, 2);
    out.writeDword(form.fileSize);  // rowBytes * rows + dataOffset
    out.writeWord(form.reserved1);  // 0 for a new picture; a converted copy keeps the input's
    out.writeWord(form.reserved2);
    out.writeDword(form.dataOffset);  // first byte of the pixel rows
    out.writeDword(form.headerSize);  // first field of the information header
    if (out.isClosed()) return failedHeader(writer, 5);
    return 0;
}

BmpHeaderForm formOfSize(int32_t width, int32_t height, uint32_t headerSize) {
    BmpHeaderForm form;
    form.headerSize = headerSize;
    form.dataOffset = 14 + headerSize;
    form.width = width;
    form.height = height;
    const uint64_t rowBytes = storedRowBytes(width, 24);
    const uint64_t pixels = width > 0 ? 3 * static_cast<uint64_t>(width) : 0;
    form.rowBytes = static_cast<uint32_t>(rowBytes);
    form.rowFill = static_cast<uint16_t>(rowBytes - pixels);
    const int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
    form.rows = static_cast<uint32_t>(rows);
    form.fileSize = static_cast<uint32_t>(rowBytes * static_cast<uint64_t>(rows) + form.dataOffset);
    return form;
}

}  // namespace

BmpHeaderForm newPictureForm(int32_t width, int32_t height) {
    return formOfSize(width, height, 40);
}

BmpHeaderForm convertedForm(const BmpInfo& input) {
    BmpHeaderForm form = formOfSize(input.width, input.height, input.headerSize == 12 ? 12 : 40);
    form.reserved1 = input.reserved1;
    form.reserved2 = input.reserved2;
    form.planes = input.planes;
    return form;
}

int writeBmpHeaders(BufWriter& writer, const BmpHeaderForm& form) {
    const int fileHeader = writeFileHeader(writer, form);
    if (fileHeader != 0) return fileHeader;
    BufWriter& out = writer;
    if (form.headerSize == 12) {
        out.writeWord(static_cast<uint16_t>(form.width));
        out.writeWord(static_cast<uint16_t>(form.height));
        out.writeWord(form.planes);
        out.writeWord(24);  // bitsPerPixel
        if (out.isClosed()) return failedHeader(writer, 14);
        return 0;
    }
    out.writeDword(static_cast<uint32_t>(form.width));
    out.writeDword(static_cast<uint32_t>(form.height));  // a top-down input stays top-down
    out.writeWord(form.planes);                          // 1
    out.writeWord(24);                                   // bitsPerPixel
    out.writeDword(0);                                   // compression: none
    out.writeDword(0);                                   // imageSize
    out.writeDword(0);                                   // xPelsPerMeter
    out.writeDword(0);                                   // yPelsPerMeter
    out.writeDword(0);                                   // colorsUsed
    out.writeDword(0);                                   // colorsImportant
    if (out.isClosed()) return failedHeader(writer, 11);
    return 0;
}

}  // namespace plovane
