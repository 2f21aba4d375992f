// Tests of the BMP reader: header forms, error codes, colour tables, row layouts and pixel
// decoding.
#include "bmp/bmp_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "base/console.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Pixels as "rrggbbaa", so that a failing comparison shows the colours.
std::string hex(const PaletteEntry& p) {
    // Eight hex digits and the closing NUL. Each channel is a byte and prints as exactly two
    // digits, so nothing is cut off.
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", p.r, p.g, p.b, p.a);
    return text;
}

// Keeps the picture's row order, so the index of a differing element in a failure gives row and
// column by division by the width.
std::vector<std::string> hexPixels(const TestPicture& picture) {
    std::vector<std::string> out;
    for (const PaletteEntry& p : picture.pixels) out.push_back(hex(p));
    return out;
}

// A full colour table of 2^bits entries; entries 0 and 1 are the tiny picture's blue and red.
std::vector<PaletteEntry> tinyPalette(int bits, uint8_t alpha) {
    // With i = 15 the formula gives (15, 240, 7), and with i = 255 it gives (255, 0, 127). Several
    // tests spell these values out, so a change here changes their expectations too.
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < (1 << bits); ++i) {
        palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), alpha});
    }
    // Overwrites what the loop stored, so it has to come after it. bits must be at least 1 for
    // entry 1 to exist.
    palette[0] = {kTinyBlue.r, kTinyBlue.g, kTinyBlue.b, alpha};
    palette[1] = {kTinyRed.r, kTinyRed.g, kTinyRed.b, alpha};
    return palette;
}

// Shared fixture: readHeaders builds a file and leaves the reader at the first pixel row, and
// decodeRows then consumes the rows from that same reader. A second decode needs another
// readHeaders first. Console text gathers in console_ across calls, so a test that reads several
// files and checks the text has to clear it in between.
class BmpReaderTest : public RenderTest {
   protected:
    // Routes what the reader prints into console_. It has to be set before the first readHeaders,
    // or early lines would be missed.
    void SetUp() override { t.console.sink = stringSink(&console_); }

    // Returns the reader's code, 0 for success. The palette is not reset here, which lets tests
    // fill it beforehand and see which entries a file overwrites. printKind asks for the line
    // naming the header form.
    int readHeaders(const BmpFileSpec& spec, bool printKind = false) {
        // The bytes go to a member, not a local, so the pointer handed to open stays valid after
        // this method returns, while rows are decoded. The next call replaces them.
        bytes_ = buildBmpBytes(spec);
        t.input.reader.open(bytes_.data(), bytes_.size());
        return readBmpHeaders(t.input, printKind);
    }

    std::vector<uint8_t> bytes_;  // the file the reader reads

    // Decodes every row the way the conversion loop does and notes where each row ended.
    TestPicture decodeRows() {
        // Takes its size from the header just read, so readHeaders must have returned 0. Pixels
        // come out in stored row order; nothing is flipped here.
        TestPicture picture{t.input.info.width, t.input.info.height, {}};
        BmpPixelDecoder decoder(t.input);
        // Only the rows of the latest decode are kept, so a test may decode two files in turn.
        rowEnds_.clear();
        for (int row = 0; row < picture.height; ++row) {
            // startRow and endRow must bracket the pixels of each row: the first drops bits left
            // from the row before, the second moves past fill bytes.
            decoder.startRow();
            for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(decoder.nextPixel());
            decoder.endRow();
            // Noted after endRow, so the position includes the row's fill bytes and can be
            // compared with multiples of rowBytes.
            rowEnds_.push_back(t.input.reader.bytesRead());
        }
        return picture;
    }

    std::string console_;
    // Reader positions counted from the start of the file, one per decoded row.
    std::vector<uint32_t> rowEnds_;
};

// Each header form, with a 4-bit table: fields, the table's entry size and alpha, the kind line
// and the reader left at dataOffset.
struct HeaderFormCase {
    // alphaFromFile tells whether the table's fourth bytes are expected as alpha; where it is
    // false every entry is expected to be opaque.
    uint32_t headerSize;
    const char* kindLine;
    bool alphaFromFile;
};

void PrintTo(const HeaderFormCase& c, std::ostream* out) { *out << c.headerSize << "-byte header"; }

class BmpHeaderFormTest : public BmpReaderTest,
                          public testing::WithParamInterface<HeaderFormCase> {};

TEST_P(BmpHeaderFormTest, ReadsFieldsAndTable) {
    const HeaderFormCase& c = GetParam();
    BmpFileSpec spec;
    spec.headerSize = c.headerSize;
    // Nine 4-bit pixels take 36 bits, so a row needs two dwords or 8 bytes, and three rows make
    // the imageSize of 24 set below.
    spec.width = 9;
    spec.height = 3;
    spec.bitsPerPixel = 4;
    // The two reserved words differ from each other and from 0, so swapped or skipped words would
    // show in the comparisons.
    spec.reserved1 = 0x1234;
    spec.reserved2 = 0xABCD;
    spec.imageSize = 24;
    spec.xPelsPerMeter = 2835;
    spec.colorsUsed = 16;
    // The channels of an entry all differ, so a wrong byte order is seen. The fourth bytes run
    // from 0 to 15; since some are not 0, the 108- and 124-byte forms must take them as alpha,
    // even the 0 of entry 0.
    for (int i = 0; i < 16; ++i) {
        spec.palette.push_back(
            {uint8_t(0x10 + i), uint8_t(0x40 + i), uint8_t(0x80 + i), uint8_t(i)});
    }
    // Four bytes are fewer than the 24 the picture needs: reading the headers does not require the
    // rows to be present. 0xC3 marks the first byte at dataOffset.
    spec.pixelData = {0xC3, 0x11, 0x22, 0x33};
    // For the 40-byte form this is 14 + 40 + 16 * 4 = 118. The 12-byte form stores 3-byte entries,
    // giving 14 + 12 + 16 * 3 = 74.
    const uint32_t dataOffset = headersEnd(spec);

    ASSERT_EQ(readHeaders(spec, true), 0);
    EXPECT_EQ(console_, c.kindLine);
    EXPECT_EQ(t.input.reader.bytesRead(), dataOffset);
    // Reads one byte to prove that the reader stands on the first pixel byte, not merely that its
    // count agrees.
    EXPECT_EQ(t.input.reader.readByte(), 0xC3);

    const BmpInfo& info = t.input.info;
    EXPECT_EQ(info.fileSize, dataOffset + 4);
    EXPECT_EQ(info.reserved1, 0x1234);
    EXPECT_EQ(info.reserved2, 0xABCD);
    EXPECT_EQ(info.dataOffset, dataOffset);
    EXPECT_EQ(info.headerSize, c.headerSize);
    EXPECT_EQ(info.width, 9);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(info.bitsPerPixel, 4);
    // The 12-byte header has no fields for image size, resolution or colours used, so these stay 0
    // although the spec sets them. The colour count is still 16, which follows from the depth.
    const bool os2 = c.headerSize == 12;
    EXPECT_EQ(info.imageSize, os2 ? 0u : 24u);
    EXPECT_EQ(info.xPelsPerMeter, os2 ? 0u : 2835u);
    EXPECT_EQ(info.colorsUsed, os2 ? 0u : 16u);
    EXPECT_EQ(info.colorCount, 16);
    // A dword holds 32 / 4 = 8 pixels. Below 24 bits the decoder takes whole dwords, so rowPadding
    // is 0 even though the ninth pixel leaves most of the second dword unused.
    EXPECT_EQ(info.pixelsPerWord, 8);
    EXPECT_EQ(info.rowBytes, 8u);
    EXPECT_EQ(info.rowPadding, 0);
    // The first, a middle and the last entry, enough to catch a wrong entry size, which would
    // shift later entries more and more.
    for (int i : {0, 7, 15}) {
        SCOPED_TRACE(i);
        const PaletteEntry& e = spec.palette[size_t(i)];
        EXPECT_EQ(hex(t.input.palette.entries[size_t(i)]),
                  hex({e.r, e.g, e.b, c.alphaFromFile ? e.a : uint8_t{255}}));
    }

    // Clears the fields so that the width checked at the end can only come from the second call.
    // readBmpInfo takes the bytes directly and leaves the reader closed, unlike readBmpHeaders,
    // which leaves it open for the rows.
    t.input.info = {};
    bytes_ = buildBmpBytes(spec);
    ASSERT_EQ(readBmpInfo(t.input, bytes_.data(), bytes_.size()), 0);
    EXPECT_EQ(t.input.reader.isClosed(), -1);
    EXPECT_EQ(t.input.info.width, 9);
}

INSTANTIATE_TEST_SUITE_P(Forms, BmpHeaderFormTest,
                         testing::Values(HeaderFormCase{12, "OS/2    Type\n", false},
                                         HeaderFormCase{40, "Win 3.0 Type\n", false},
                                         HeaderFormCase{108, "Win 95 Type\n", true},
                                         HeaderFormCase{124, "Win 98 Type\n", true}));

TEST_F(BmpReaderTest, HeightIsKeptAsStored) {
    for (uint32_t headerSize : {40u, 108u, 124u}) {
        SCOPED_TRACE(headerSize);
        BmpFileSpec spec;
        spec.headerSize = headerSize;
        // A negative height marks rows stored from the top down. The reader must keep the sign,
        // since it is the only trace of the row order.
        spec.height = -5;
        ASSERT_EQ(readHeaders(spec), 0);
        EXPECT_EQ(t.input.info.height, -5);
    }
    // The 12-byte form's sizes are unsigned words.
    BmpFileSpec spec;
    spec.headerSize = 12;
    // Stored in 16 bits, -5 becomes 65536 - 5 = 65531 or 0xFFFB and is read back as that positive
    // height, so this form cannot express top-down rows.
    spec.height = -5;
    spec.width = 0xFFFF;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(t.input.info.height, 0xFFFB);
    EXPECT_EQ(t.input.info.width, 0xFFFF);
}

// Malformed files: the code, the whole console text, and whether the reader is left closed.
struct BadFileCase {
    // The name becomes part of the test's name. closed is the expected state of the reader after
    // the failure, and console the exact text, empty where the code alone reports the fault.
    const char* name;
    BmpFileSpec spec;
    int code;
    const char* console;
    bool closed;
};

// A valid base file for the cases to spoil. At the default 24 bits a row of 2 pixels is 6 bytes
// plus 2 of fill, so the 16 data bytes are exactly two rows; the same size also fits two rows at
// 32 bits.
BmpFileSpec form(uint32_t headerSize) {
    BmpFileSpec spec;
    spec.headerSize = headerSize;
    spec.width = 2;
    spec.height = 2;
    spec.pixelData = std::vector<uint8_t>(16, 0x33);
    return spec;
}

// Returns a changed copy, so calls can be nested inside the case table. Field and Value are
// separate types so that a plain literal such as 2 can be given for a narrower field; the cast
// does the conversion.
template <typename Field, typename Value>
BmpFileSpec with(BmpFileSpec spec, Field BmpFileSpec::*field, Value value) {
    spec.*field = static_cast<Field>(value);
    return spec;
}

// length counts from the start of the file. The file header takes 14 bytes and the header size 4
// more, so a length of 18 ends just before the first information field.
BmpFileSpec truncated(uint32_t headerSize, size_t length) {
    return with(form(headerSize), &BmpFileSpec::truncateAt, length);
}

BmpFileSpec withSignature(char first, char second) {
    BmpFileSpec spec = form(40);
    spec.signature[0] = first;
    spec.signature[1] = second;
    return spec;
}

// The tag is given in file order. The values are little-endian, which is why sRGB appears as the
// bytes B, G, R, s.
BmpFileSpec withTag(uint32_t headerSize, std::array<uint8_t, 4> tag) {
    return with(form(headerSize), &BmpFileSpec::colorSpace, tag);
}

// The cut leaves 25 whole entries of 4 bytes and one byte of the next. The truncation is only
// recorded in the spec and applied when the file is built, so setting the depth and table
// afterwards is fine.
BmpFileSpec eightBitCutInTable() {
    BmpFileSpec spec = truncated(40, 54 + 101);
    spec.bitsPerPixel = 8;
    spec.palette = tinyPalette(8, 0);
    return spec;
}

// Leaves the 16 data bytes of form in place whatever the depth, and adds no colour table even for
// indexed depths.
BmpFileSpec withDepth(uint32_t headerSize, uint16_t bitsPerPixel, uint32_t compression) {
    BmpFileSpec spec = form(headerSize);
    spec.bitsPerPixel = bitsPerPixel;
    spec.compression = compression;
    return spec;
}

// A 40-byte run-length file with a full table of entries i = (i, 0x40 + i, 0x80 + i) (the low
// byte of each).
BmpFileSpec runLength(uint16_t bitsPerPixel, int width, int height, std::vector<uint8_t> stream) {
    // Compression 1 is the 8-bit run-length form and 2 the 4-bit one; the depth picks the matching
    // value. A test of a mismatch uses withDepth instead.
    BmpFileSpec spec = withDepth(40, bitsPerPixel, bitsPerPixel == 8 ? 1 : 2);
    spec.width = width;
    spec.height = height;
    // The fourth bytes are 0. A 40-byte header ignores them, and under a 124-byte one a table with
    // nothing but zeros there counts as opaque.
    for (int i = 0; i < (1 << bitsPerPixel) && i < 256; ++i) {
        spec.palette.push_back({uint8_t(i), uint8_t(0x40 + i), uint8_t(0x80 + i), 0});
    }
    spec.pixelData = std::move(stream);
    return spec;
}

// A 40-byte file of 2 x 2 pixels at 16 or 32 bits whose masks follow the header.
BmpFileSpec masked(uint16_t bitsPerPixel, uint32_t compression, std::vector<uint32_t> masks) {
    // Takes three masks or, with alpha, four. The 16 data bytes of form are enough for 2 x 2
    // pixels at either depth.
    BmpFileSpec spec = withDepth(40, bitsPerPixel, compression);
    spec.masksAfterHeader = std::move(masks);
    return spec;
}

// Ten bytes hold two whole masks and half of the third, so the file ends within the blue mask.
BmpFileSpec endsInMasks() {
    BmpFileSpec spec = masked(16, 3, {0x7C00, 0x03E0, 0x001F});
    spec.truncateAt = 54 + 10;
    return spec;
}

using S = BmpFileSpec;
// Where a file has two faults, the code shows which check comes first: an early end before
// compression, compression before planes. In these cases only code 15, an unsupported depth,
// leaves the reader open. HeaderSizeLow16Bits has size 0x10028, which must not pass for 40
// although the message prints just its low 16 bits, 0028. Run-length limits use the stored width:
// 2 pixels at 8 bits are stored as 4, so a run of 5 is the shortest one that fails. At 4 bits they
// are stored as 8, so there it takes 9.
const BadFileCase kBadFiles[] = {
    {"Empty", truncated(40, 0), 1, "", true},
    {"FirstByteNotB", withSignature('b', 'M'), 1, "", true},
    {"SecondByteNotM", withSignature('B', 'A'), 2, "", true},
    {"EndsAfterSignature", truncated(40, 2), 5, "", true},
    {"EndsInFileHeader", truncated(40, 10), 5, "", true},
    {"EndsInHeaderSize", truncated(40, 17), 5, "", true},
    {"EndsAtInfoHeader40", truncated(40, 18), 11, "", true},
    {"EndsInInfoHeader40", truncated(40, 53), 11, "", true},
    {"EndsAtInfoHeader12", truncated(12, 18), 14, "", true},
    {"EndsInInfoHeader12", truncated(12, 25), 14, "", true},
    {"EndsInInfoHeader108", truncated(108, 121), 11, "", true},
    {"EndsInInfoHeader124", truncated(124, 137), 11, "", true},
    // The tag bytes are tested as they are read, so an end before them fails the first one.
    {"EndsBeforeTag108", truncated(108, 70), 20, "", true},
    {"EndsInPixelGap", with(truncated(40, 60), &S::dataOffset, 80u), -2, "", true},
    {"DataOffsetFarBeyondFile", with(truncated(40, 70), &S::dataOffset, 0xFFFFFFFFu), -2, "", true},
    {"EndsInColourTable", eightBitCutInTable(), -2, "", true},
    {"HeaderSize64", form(64), 6, "Cannot treat 0040-type BMP.\n", true},
    {"HeaderSize16", form(16), 6, "Cannot treat 0010-type BMP.\n", true},
    {"EndsInMasksOf52", truncated(52, 62), 11, "", true},
    {"EndsInAlphaMaskOf56", truncated(56, 68), 11, "", true},
    {"UnknownCompression52", with(form(52), &S::compression, 4), 10, "", true},
    {"Planes2In56", with(form(56), &S::planes, 2), 13, "", true},
    {"HeaderSize0", form(0), 6, "Cannot treat 0000-type BMP.\n", true},
    {"HeaderSizeLow16Bits", form(0x10028), 6, "Cannot treat 0028-type BMP.\n", true},
    {"UnknownCompression40", with(form(40), &S::compression, 4), 10, "", true},
    {"CompressionAllOnes40", with(form(40), &S::compression, 0xFFFFFFFFu), 10, "", true},
    {"CompressionBeforePlanes", with(with(form(40), &S::compression, 5), &S::planes, 2), 10, "",
     true},
    {"EndBeforeCompression", with(truncated(40, 50), &S::compression, 4), 11, "", true},
    {"EndInMasksAfter40", endsInMasks(), 11, "", true},
    {"Planes0In40", with(form(40), &S::planes, 0), 13, "", true},
    {"Planes2In12", with(form(12), &S::planes, 2), 13, "", true},
    {"Planes0In124", with(form(124), &S::planes, 0), 13, "", true},
    {"Depth16In12", with(form(12), &S::bitsPerPixel, 16), 15, "", false},
    {"Depth48", with(form(40), &S::bitsPerPixel, 48), 15, "", false},
    {"Depth0In12", with(form(12), &S::bitsPerPixel, 0), 15, "", false},
    {"Depth3In108", with(form(108), &S::bitsPerPixel, 3), 15, "", false},
    {"TagUnknown", withTag(108, {'X', 'Y', 'Z', ' '}), 20, "", true},
    {"TagNearCalibrated", withTag(124, {0, 0, 0, 1}), 20, "", true},
    {"TagSecondByte", withTag(124, {'B', 'X', 'R', 's'}), 21, "", true},
    {"TagThirdByte", withTag(108, {'B', 'G', 'X', 's'}), 22, "", true},
    {"TagFourthByte", withTag(124, {'B', 'G', 'R', 'S'}), 23, "", true},
    {"RunLength8At4Bits", withDepth(40, 4, 1), 24, "", true},
    {"RunLength4At8Bits", withDepth(124, 8, 2), 24, "", true},
    {"RunLength8At24Bits", withDepth(108, 24, 1), 24, "", true},
    {"BitFieldsAt24Bits", withDepth(40, 24, 3), 24, "", true},
    {"AlphaBitFieldsAt8Bits", withDepth(40, 8, 6), 24, "", true},
    {"RunLengthTopDown", with(runLength(8, 2, 2, {0, 1}), &S::height, -2), 25, "", true},
    // Rows of 2 pixels stored as 4 (8 bits) or 8 (4 bits), 2 rows.
    {"EncodedRunPastRow", runLength(8, 2, 2, {5, 1}), 26, "", true},
    {"EncodedRunPastRow4", runLength(4, 2, 2, {9, 0x11}), 26, "", true},
    {"AbsoluteRunPastRow", runLength(8, 2, 2, {1, 1, 0, 4, 1, 2, 3, 4}), 26, "", true},
    {"DeltaPastRow", runLength(8, 2, 2, {2, 1, 0, 2, 3, 0}), 26, "", true},
    {"DeltaPastPicture", runLength(8, 2, 2, {0, 2, 0, 3}), 26, "", true},
    {"RunAfterLastRow", runLength(8, 2, 2, {0, 0, 0, 0, 1, 1}), 26, "", true},
    {"CutAfterCount", runLength(8, 2, 2, {2, 1, 3}), 28, "", true},
    {"CutInDelta", runLength(8, 2, 2, {0, 2, 1}), 28, "", true},
    {"CutInAbsoluteRun", runLength(8, 2, 2, {0, 4, 1, 2}), 28, "", true},
    {"CutBeforeAbsolutePadding", runLength(8, 2, 2, {0, 3, 1, 2, 3}), 28, "", true},
    {"CutBeforeAbsolutePadding4", runLength(4, 2, 2, {0, 5, 0x12, 0x34, 0x50}), 28, "", true},
    {"WideRunLengthInTinyStream", runLength(8, 1000, 1, {0, 1}), -2, "", true},
    {"TallRunLengthInTinyStream", runLength(4, 1, 1000, {0, 1}), -2, "", true},
    {"RedMaskZero", masked(16, 3, {0, 0x03E0, 0x001F}), 29, "", true},
    {"BlueMaskZero", masked(32, 6, {0xFF0000, 0xFF00, 0, 0xFF000000}), 29, "", true},
    {"MaskBeyond16Bits", masked(16, 3, {0xF80000, 0x03E0, 0x001F}), 32, "", true},
    {"AlphaMaskBeyond16Bits", masked(16, 6, {0x7C00, 0x03E0, 0x001F, 0x18000}), 32, "", true},
    {"MaskWithGap", masked(16, 3, {0x7C01, 0x03E0, 0x001E}), 30, "", true},
    {"AlphaMaskWithGap", masked(32, 6, {0xFF0000, 0xFF00, 0xFF, 0x81000000}), 30, "", true},
    {"MasksOverlap", masked(16, 3, {0x7C00, 0x03E0, 0x03FF}), 31, "", true},
    {"AlphaOverlapsRed", masked(32, 6, {0xFF0000, 0xFF00, 0xFF, 0x01FF0000}), 31, "", true},
    {"ZeroMasksIn108", with(with(form(108), &S::bitsPerPixel, 32), &S::compression, 3), 29, "",
     true},
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BmpBadFileTest : public BmpReaderTest, public testing::WithParamInterface<BadFileCase> {};

// The kind line is not asked for, so the console holds nothing but what the failure itself
// printed. isClosed gives -1 for a closed reader and 0 for an open one.
TEST_P(BmpBadFileTest, GivesItsCode) {
    const BadFileCase& c = GetParam();
    EXPECT_EQ(readHeaders(c.spec), c.code);
    EXPECT_EQ(console_, c.console);
    EXPECT_EQ(t.input.reader.isClosed(), c.closed ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpBadFileTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFileCase>& param) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores, so a new case in the table has to keep to
                             // that.
                             return std::string(param.param.name);
                         });

// The kind line comes after the file header and before any test of the information header.
TEST_F(BmpReaderTest, KindLineComesBeforeHeaderChecks) {
    // Pairs a return code with the exact text, to show how far the reader got before it stopped.
    // The 52- and 56-byte forms share the line of the 40-byte one.
    struct Case {
        BmpFileSpec spec;
        int code;
        const char* console;
    };
    BmpFileSpec noPlanes = form(40);
    noPlanes.planes = 0;
    // The 124-byte file cut at 40 still prints its kind, although the missing tag then fails with
    // 20. The one cut at 17 ends inside the header size, so no form is known yet and nothing is
    // printed. For unknown sizes the error text takes the place of the kind line.
    const Case cases[] = {
        {noPlanes, 13, "Win 3.0 Type\n"},
        {truncated(124, 40), 20, "Win 98 Type\n"},
        {truncated(40, 17), 5, ""},
        {form(64), 6, "Cannot treat 0040-type BMP.\n"},
        {form(52), 0, "Win 3.0 Type\n"},
        {form(56), 0, "Win 3.0 Type\n"},
        {form(16), 6, "Cannot treat 0010-type BMP.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        // The sink appends, so without this the text of earlier cases would be compared too.
        console_.clear();
        EXPECT_EQ(readHeaders(c.spec, true), c.code);
        EXPECT_EQ(console_, c.console);
    }
}

// The masks of a 108-byte header are used as given, here in the reverse of the usual order.
TEST_F(BmpReaderTest, BitFieldsIn108UseTheHeaderMasks) {
    // The default fields are replaced one by one because the masks sit inside this header and not
    // after it.
    BmpFileSpec spec = form(108);
    spec.compression = 3;
    spec.bitsPerPixel = 32;
    // Red is the lowest byte, which comes first in a little-endian pixel. Bytes 1, 2, 3, 4 form
    // 0x04030201 and give R 01, G 02, B 03, A 04; with the usual order R and B would change
    // places.
    spec.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    spec.pixelData = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(readHeaders(spec), 0);
    BmpPixelDecoder decoder(t.input);
    decoder.startRow();
    EXPECT_EQ(hex(decoder.nextPixel()), "01020304");
    EXPECT_EQ(hex(decoder.nextPixel()), "05060708");
}

// The 52- and 56-byte headers other programs write are the 40-byte form with the masks inside:
// red, green, blue, and alpha in the 56-byte one. Bit-field compression uses them; without it
// they are read past. The reader ends at dataOffset either way.
TEST_F(BmpReaderTest, HeadersOf52And56BytesCarryTheirMasks) {
    // Each case is one row of two pixels, so pixelData includes any fill bytes up to the dword
    // boundary.
    struct Case {
        const char* name;
        uint32_t headerSize;
        uint16_t bitsPerPixel;
        uint32_t compression;
        // Always four values in the spec. The 52-byte header has room for the first three, so its
        // fourth is 0 and the pixels are expected to be opaque.
        std::array<uint32_t, 4> masks;
        std::vector<uint8_t> pixelData;  // one row
        std::vector<std::string> pixels;
    };
    // clang-format off
    const Case cases[] = {
        {"32 bits, the masks in reverse order", 52, 32, 3,
         {0x000000FF, 0x0000FF00, 0x00FF0000, 0},
         {1, 2, 3, 4, 5, 6, 7, 8}, {"010203ff", "050607ff"}},
        {"32 bits as the usual order, as the test suite's file has it", 52, 32, 3,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
         {0x10, 0x20, 0x30, 0x99, 0xAA, 0xBB, 0xCC, 0x00}, {"302010ff", "ccbbaaff"}},
        {"16 bits, 5-6-5", 52, 16, 3,
         {0xF800, 0x07E0, 0x001F, 0}, {0xE0, 0x07, 0x1F, 0xF8}, {"00ff00ff", "ff00ffff"}},
        {"56 bytes: the alpha mask is used", 56, 32, 3,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}, {"30201040", "70605080"}},
        {"56 bytes, 16 bits with 4 bits of alpha", 56, 16, 6,
         {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x21, 0x84, 0xFF, 0x0F}, {"44221188", "ffffff00"}},
        {"no compression: the masks are read past", 52, 24, 0,
         {0x000000FF, 0x0000FF00, 0x00FF0000, 0},
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0}, {"302010ff", "605040ff"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Two of the traces: at 5-6-5 the bytes E0 07 form 0x07E0, which is all green bits, hence
        // 00ff00ff. With four bits a channel, 21 84 forms 0x8421: alpha 8, red 4, green 2, blue 1,
        // each digit doubled to 44221188. Its neighbour 0x0FFF has alpha 0 and keeps its white
        // colour.
        SCOPED_TRACE(c.name);
        BmpFileSpec spec = form(c.headerSize);
        spec.width = 2;
        spec.height = 1;
        spec.bitsPerPixel = c.bitsPerPixel;
        spec.compression = c.compression;
        spec.masks = c.masks;
        spec.palette.clear();
        spec.pixelData = c.pixelData;
        // Checks the fixture first: the masks must be counted as part of the header and nothing
        // may follow it. Otherwise the position tested below would prove nothing about the reader.
        ASSERT_EQ(headersEnd(spec), 14 + c.headerSize);
        ASSERT_EQ(readHeaders(spec), 0);
        // Holds for the uncompressed case as well, where the masks have no effect on the pixels
        // but must still be consumed as header bytes.
        EXPECT_EQ(t.input.reader.bytesRead(), 14 + c.headerSize);
        EXPECT_EQ(t.input.info.headerSize, c.headerSize);
        EXPECT_EQ(hexPixels(decodeRows()), c.pixels);
    }
}

// The colour-space types read besides sRGB; the profile is never applied.
TEST_F(BmpReaderTest, AcceptsEveryKnownColourSpaceType) {
    // In file order, so reversed: sRGB, the calibrated type 0, then Win, LINK and MBED. A tag must
    // match in all four bytes; the malformed cases above change one byte at a time.
    const std::array<uint8_t, 4> types[] = {{'B', 'G', 'R', 's'},
                                            {0, 0, 0, 0},
                                            {' ', 'n', 'i', 'W'},
                                            {'K', 'N', 'I', 'L'},
                                            {'D', 'E', 'B', 'M'}};
    for (uint32_t headerSize : {108u, 124u}) {
        for (const std::array<uint8_t, 4>& type : types) {
            // The last byte differs between the five types, so it is enough to identify the
            // failing one.
            SCOPED_TRACE(std::to_string(headerSize) + " " + std::to_string(type[3]));
            EXPECT_EQ(readHeaders(withTag(headerSize, type)), 0);
            // Ends right after the header, at 122 or 138: no bytes of a profile are consumed, and
            // 24-bit pixels have no table.
            EXPECT_EQ(t.input.reader.bytesRead(), 14 + headerSize);
        }
    }
}

// An 8-bit table of 16 entries: the line is printed, entries 16..255 keep what they held.
TEST_F(BmpReaderTest, ShortenedTableLeavesLaterEntries) {
    // A recognisable filler in place of zeros, so that an entry left alone can be told from one
    // that was overwritten with black.
    t.input.palette.entries.fill({1, 2, 3, 4});
    BmpFileSpec spec = form(40);
    spec.bitsPerPixel = 8;
    spec.palette = tinyPalette(8, 0);
    spec.palette.resize(16);
    // Leaves 64 bytes between the headers and the pixels, room for 16 entries of 4 bytes where the
    // 8-bit depth would allow 256.
    spec.dataOffset = 54 + 64;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(console_, " (Shortened Palette Table) \n");
    EXPECT_EQ(hex(t.input.palette.entries[1]), hex(kTinyRed));
    // Entry 15 is (15, 240, 7) from the table's formula. Its stored fourth byte is 0, but a
    // 40-byte header makes it opaque.
    EXPECT_EQ(hex(t.input.palette.entries[15]), hex({15, 240, 7, 255}));
    EXPECT_EQ(hex(t.input.palette.entries[16]), "01020304");
    EXPECT_EQ(hex(t.input.palette.entries[255]), "01020304");
}

TEST_F(BmpReaderTest, FullTableIsNotShortened) {
    // With 3 bytes an entry, 256 entries take 768 bytes. A reader assuming 4 would run into the
    // pixels or report a shortened table.
    BmpFileSpec spec = form(12);
    spec.bitsPerPixel = 8;
    spec.palette = tinyPalette(8, 0);
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(console_, "");
    EXPECT_EQ(hex(t.input.palette.entries[255]), hex({255, 0, 127, 255}));
    EXPECT_EQ(t.input.reader.bytesRead(), 26u + 768u);
}

// No entry crosses dataOffset, and a dataOffset inside the headers means no skip.
TEST_F(BmpReaderTest, TableStopsAtDataOffset) {
    // entriesRead is also the index of the first entry that must be untouched, and endsAt the
    // position where the pixels start.
    struct Case {
        uint32_t headerSize;
        uint32_t dataOffset;
        int entriesRead;
        uint32_t endsAt;
    };
    // In the first case 17 bytes hold five 3-byte entries, and the 2 left over are skipped, not
    // stored as part of a sixth. In the second, 15 bytes hold three 4-byte entries with 3 to skip.
    // In the last two dataOffset lies before the end of the headers: no entry is read and the
    // reader stays at 54 or 138, never moving back.
    const Case cases[] = {
        {12, 26 + 3 * 5 + 2, 5, 26 + 3 * 5 + 2},
        {40, 54 + 4 * 3 + 3, 3, 54 + 4 * 3 + 3},
        {40, 20, 0, 54},
        {124, 0, 0, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataOffset);
        console_.clear();
        t.input.palette.entries.fill({1, 2, 3, 4});
        BmpFileSpec spec = form(c.headerSize);
        spec.bitsPerPixel = 4;
        // Alpha 255 in the spec lets the stored entry be compared directly, since the 12- and
        // 40-byte forms give opaque entries.
        spec.palette = tinyPalette(4, 255);
        spec.dataOffset = c.dataOffset;
        ASSERT_EQ(readHeaders(spec), 0);
        EXPECT_EQ(console_, " (Shortened Palette Table) \n");
        EXPECT_EQ(t.input.reader.bytesRead(), c.endsAt);
        // With no entries read there is no last one, and the index would be -1.
        if (c.entriesRead > 0) {
            EXPECT_EQ(hex(t.input.palette.entries[size_t(c.entriesRead - 1)]),
                      hex(spec.palette[size_t(c.entriesRead - 1)]));
        }
        // The entry after the last one read must still hold the filler, which rules out a partly
        // stored entry.
        EXPECT_EQ(hex(t.input.palette.entries[size_t(c.entriesRead)]), "01020304");
    }
}

// An entry cut off by the end of the file was not supplied by it.
TEST_F(BmpReaderTest, EntryCutByEndOfFileIsNotStored) {
    t.input.palette.entries.fill({1, 2, 3, 4});
    BmpFileSpec spec = form(40);
    spec.bitsPerPixel = 4;
    spec.palette = tinyPalette(4, 0);
    // Two whole entries and two bytes of the third. Entry 1 must be stored although the call
    // fails, and entry 2 must keep its filler.
    spec.truncateAt = 54 + 4 * 2 + 2;
    EXPECT_EQ(readHeaders(spec), -2);
    EXPECT_EQ(hex(t.input.palette.entries[1]), hex(kTinyRed));
    EXPECT_EQ(hex(t.input.palette.entries[2]), "01020304");
}

// A 24-bit file carrying bytes it does not need before dataOffset: skipped, no table read.
TEST_F(BmpReaderTest, SkipsToDataOffsetWithoutTable) {
    BmpFileSpec spec = tinyBmpSpec();
    spec.palette = tinyPalette(2, 0);  // a table a 24-bit file does not use
    // Five more bytes than the unused table, so the skip has to follow dataOffset; stepping over
    // just the table would leave the reader short.
    spec.dataOffset = headersEnd(spec) + 5;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(console_, "");
    EXPECT_EQ(t.input.reader.bytesRead(), headersEnd(spec) + 5);
    // Still zero, as it was before the call, although the file has blue in that place: the table
    // was passed over, not read.
    EXPECT_EQ(hex(t.input.palette.entries[0]), "00000000");
    EXPECT_EQ(hexPixels(decodeRows()), hexPixels(tinyPicture()));
}

// rowBytes is the full stored size of a row. rowPadding is the count of fill bytes after the last
// pixel, non-zero here just at 24 bits.
struct RowLayoutCase {
    uint32_t headerSize;
    uint16_t bitsPerPixel;
    int32_t width;
    uint32_t rowBytes;
    uint16_t rowPadding;
};

void PrintTo(const RowLayoutCase& c, std::ostream* out) {
    *out << c.headerSize << "-byte header, " << c.bitsPerPixel << " bits, width " << c.width;
}

class BmpRowLayoutTest : public BmpReaderTest, public testing::WithParamInterface<RowLayoutCase> {};

// Only the header is read, so huge widths need no matching data; the file keeps its 16 pixel
// bytes.
TEST_P(BmpRowLayoutTest, RowsAreWholeDwords) {
    const RowLayoutCase& c = GetParam();
    BmpFileSpec spec = form(c.headerSize);
    spec.bitsPerPixel = c.bitsPerPixel;
    spec.width = c.width;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(t.input.info.rowBytes, c.rowBytes);
    EXPECT_EQ(t.input.info.rowPadding, c.rowPadding);
}

// At 24 bits this width needs over 6 billion bytes, more than 32 bits can hold. The size must then
// stop at 0xFFFFFFFC, the largest multiple of 4 that fits, and not wrap to a small number.
constexpr int32_t kMaxWidth = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinWidth = std::numeric_limits<int32_t>::min();

// At 24 bits a width of 5 is 15 bytes, so 16 with 1 of padding; 65535 is 196605 bytes, so 196608
// with 3. The width 1431655764 is the exact limit: three times it is 0xFFFFFFFC with no
// saturation. Widths of 0 and below give a row of 0 bytes and no padding.
INSTANTIATE_TEST_SUITE_P(
    Widths, BmpRowLayoutTest,
    testing::Values(RowLayoutCase{40, 24, 5, 16, 1}, RowLayoutCase{40, 24, 1, 4, 1},
                    RowLayoutCase{40, 24, 4, 12, 0}, RowLayoutCase{40, 24, 6, 20, 2},
                    RowLayoutCase{40, 32, 3, 12, 0}, RowLayoutCase{40, 8, 5, 8, 0},
                    RowLayoutCase{40, 4, 9, 8, 0}, RowLayoutCase{40, 2, 17, 8, 0},
                    RowLayoutCase{40, 1, 33, 8, 0}, RowLayoutCase{40, 1, 32, 4, 0},
                    // Beyond 16 bits, and hostile widths: empty rows or a saturated size.
                    RowLayoutCase{12, 24, 65535, 196608, 3},
                    RowLayoutCase{40, 24, 1431655764, 0xFFFFFFFC, 0},
                    RowLayoutCase{40, 24, kMaxWidth, 0xFFFFFFFC, 3},
                    RowLayoutCase{40, 32, kMaxWidth, 0xFFFFFFFC, 0},
                    RowLayoutCase{40, 1, kMaxWidth, 268435456, 0}, RowLayoutCase{40, 24, 0, 0, 0},
                    RowLayoutCase{40, 24, -5, 0, 0}, RowLayoutCase{40, 8, kMinWidth, 0, 0},
                    RowLayoutCase{40, 32, -1, 0, 0}));

// The tiny picture stored at each depth and header form decodes back to itself, and every row
// consumes exactly rowBytes.
struct RoundTripCase {
    // The header size decides where alpha may come from, the depth how the rows are encoded, and
    // compression 3 brings in the masks.
    const char* name;
    uint32_t headerSize;
    uint16_t bitsPerPixel;
    uint32_t compression;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class BmpRoundTripTest : public BmpReaderTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(BmpRoundTripTest, DecodesTinyPicture) {
    const RoundTripCase& c = GetParam();
    // Changed below in step with the file, so it holds the pixels this header form should give,
    // which are not always those of the plain picture.
    TestPicture expected = tinyPicture();
    BmpFileSpec spec = tinyBmpSpec();
    spec.headerSize = c.headerSize;
    spec.bitsPerPixel = c.bitsPerPixel;
    spec.compression = c.compression;
    // The usual channel order, with alpha in the top byte. Stating it through masks must give the
    // same pixels as the 32-bit case without masks.
    if (c.compression == 3) spec.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    if (c.bitsPerPixel == 32) {
        // Alphas 0, 9, 18 and so on. The later ones are not 0, so the reader has to treat the
        // fourth bytes as alpha and must return the 0 of the first pixel unchanged.
        for (size_t i = 0; i < expected.pixels.size(); ++i) expected.pixels[i].a = uint8_t(i * 9);
        spec.pixelData = encodeRows32(expected);
    } else if (c.bitsPerPixel != 24) {
        const bool alphaFromFile = c.headerSize == 108 || c.headerSize == 124;
        // Alpha 0x80 is given to the table for any header form. The 108-byte and 124-byte forms
        // must return it; the others must not, so there the expected pixels keep their own alpha.
        spec.palette = tinyPalette(c.bitsPerPixel, 0x80);
        std::vector<uint8_t> indices;
        for (PaletteEntry& p : expected.pixels) {
            // The picture has two colours, so the red channel alone tells them apart: red is entry
            // 1 and blue entry 0, as tinyPalette lays them out.
            indices.push_back(p.r == kTinyRed.r ? 1 : 0);
            if (alphaFromFile) p.a = 0x80;
        }
        spec.pixelData = encodeIndexRows(c.bitsPerPixel, expected.width, expected.height, indices);
    }
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(hexPixels(decodeRows()), hexPixels(expected));
    for (size_t row = 0; row < rowEnds_.size(); ++row) {
        // Row 0 must end at dataOffset + rowBytes, row 1 at twice that distance. A decoder that
        // read too few or too many fill bytes would drift from the first row on.
        EXPECT_EQ(rowEnds_[row], t.input.info.dataOffset + (row + 1) * t.input.info.rowBytes)
            << row;
    }
    // Nothing is left after the last row, so the file's size and the rows agree as well.
    EXPECT_EQ(t.input.reader.readByte(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BmpRoundTripTest,
    testing::Values(RoundTripCase{"Bits24", 40, 24, 0}, RoundTripCase{"Bits24Os2", 12, 24, 0},
                    RoundTripCase{"Bits32BitFields", 108, 32, 3},
                    RoundTripCase{"Bits32", 40, 32, 0}, RoundTripCase{"Bits8", 40, 8, 0},
                    RoundTripCase{"Bits4Os2", 12, 4, 0}, RoundTripCase{"Bits2", 124, 2, 0},
                    RoundTripCase{"Bits1", 108, 1, 0}),
    [](const testing::TestParamInfo<RoundTripCase>& param) {
        return std::string(param.param.name);
    });

// Builds a black and white picture from raw row bytes, whose number must be a multiple of the row
// size.
BmpFileSpec oneBitRows(int width, std::vector<uint8_t> rows) {
    BmpFileSpec spec = form(40);
    spec.bitsPerPixel = 1;
    spec.width = width;
    // The height follows from the data: width 33 needs (33 + 31) / 32 = 2 dwords, 8 bytes a row,
    // so 16 bytes make 2 rows. It is worked out before rows is moved from below.
    spec.height = int32_t(rows.size() / (4 * ((size_t(width) + 31) / 32)));
    spec.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    spec.pixelData = std::move(rows);
    return spec;
}

TEST_F(BmpReaderTest, OneBitPixelsComeFromHighBitsFirst) {
    // Only the top bit of the first byte is set, so the white pixel must come first. Reading from
    // the low bit would put it last.
    ASSERT_EQ(readHeaders(oneBitRows(8, {0x80, 0, 0, 0})), 0);
    const TestPicture picture = decodeRows();
    EXPECT_THAT(hexPixels(picture),
                testing::ElementsAre("ffffffff", "000000ff", "000000ff", "000000ff", "000000ff",
                                     "000000ff", "000000ff", "000000ff"));
}

// The spare bits at the end of a row's last dword must not leak into the next row.
TEST_F(BmpReaderTest, BitStoreStartsFreshEveryRow) {
    // Pixel 32 is the top bit of 0x7F, a 0. The 31 bits behind it are ones and belong to no pixel;
    // if they stayed in the store, row 1 would begin with white.
    ASSERT_EQ(readHeaders(oneBitRows(33, {0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF,  //
                                          0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00})),
              0);
    const TestPicture picture = decodeRows();
    EXPECT_EQ(hex(picture.at(32, 0)), "000000ff");
    EXPECT_EQ(hex(picture.at(0, 1)), "000000ff");
    // The headers and the table of two entries take 14 + 40 + 8 = 62 bytes, and each row adds 8.
    EXPECT_THAT(rowEnds_, testing::ElementsAre(70u, 78u));
}

TEST_F(BmpReaderTest, BytesPastEndDecodeAs255) {
    BmpFileSpec spec = form(40);
    // The bytes are stored as blue, green, red, so the first pixel is 1e140a. The second finds
    // just its blue byte, 40 or 0x28, and gets 255 for the missing green and red.
    spec.pixelData = {10, 20, 30, 40};
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_THAT(hexPixels(decodeRows()),
                testing::ElementsAre("1e140aff", "ffff28ff", "ffffffff", "ffffffff"));
    // Running out of data closes the reader but does not stop the decoding; a short file still
    // yields a full picture.
    EXPECT_EQ(t.input.reader.isClosed(), -1);

    // Palette depths: the missing index bits are all ones.
    spec.bitsPerPixel = 8;
    // The one stored byte selects entry 1, red. Missing bytes read as index 255, which is (255, 0,
    // 127) in this table, so the other three pixels show ff007f.
    spec.palette = tinyPalette(8, 0);
    spec.pixelData = {1};
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_THAT(hexPixels(decodeRows()),
                testing::ElementsAre("ff0000ff", "ff007fff", "ff007fff", "ff007fff"));
}

// Run-length pictures: one stream for all rows, checked before the first pixel. Entry i of the
// table is (i, 0x40 + i, 0x80 + i) with A 255 (a 40-byte header); "--" marks a pixel the stream
// skips, which is entry 0 with A 0.
struct RunLengthCase {
    // stream holds the bytes after the table. pixels holds table indices for the visible width,
    // without the fill pixels a run may write.
    const char* name;
    uint16_t bitsPerPixel;
    int width;
    int height;
    std::vector<uint8_t> stream;
    std::vector<int> pixels;  // stored rows in order; -1 for a skipped pixel
};

class BmpRunLengthTest : public BmpReaderTest, public testing::WithParamInterface<RunLengthCase> {};

// Checks the bounds found by the header call as well as the pixels, since the decoder relies on
// the end of the stream found there.
TEST_P(BmpRunLengthTest, DecodesTheStream) {
    const RunLengthCase& c = GetParam();
    BmpFileSpec spec = runLength(c.bitsPerPixel, c.width, c.height, c.stream);
    // With an end mark in the stream, streamEnd must stop before this byte. Without one the byte
    // would be taken as more stream, so it is removed again below.
    spec.pixelData.push_back(kGapByte);  // a byte after the stream, never read as pixels
    // A stream without its end mark only ends with the file.
    if (c.stream.size() < 2 || c.stream[c.stream.size() - 2] != 0 ||
        c.stream[c.stream.size() - 1] != 1) {
        spec.pixelData.pop_back();
    }
    ASSERT_EQ(readHeaders(spec), 0);
    // The check has been through the whole stream by now, yet the reader must stand at its start
    // again for the decoding.
    EXPECT_EQ(t.input.reader.bytesRead(), headersEnd(spec));
    EXPECT_EQ(t.input.info.streamEnd, headersEnd(spec) + c.stream.size());
    std::vector<std::string> expected;
    for (int index : c.pixels) {
        // A skipped pixel has the colour of entry 0, 00 40 80, and alpha 0; a drawn index 0 would
        // have the same colour with alpha 255.
        expected.push_back(
            index < 0 ? "00408000"
                      : hex({uint8_t(index), uint8_t(0x40 + index), uint8_t(0x80 + index), 255}));
    }
    EXPECT_EQ(hexPixels(decodeRows()), expected);
    // The decoder may stop before the end mark once the rows are full, but must not pass it. The
    // reader also stays open, so no read went beyond the file.
    EXPECT_LE(t.input.reader.bytesRead(), t.input.info.streamEnd);
    EXPECT_EQ(t.input.reader.isClosed(), 0);
}

// In FillOnlyRunAndOddAbsoluteRun a row of 2 is stored as 4: the run of 1s fills the visible
// pixels, the run of 2s falls wholly on the fill, and the absolute run 5, 6, 7 loses its 7. In
// FourBitDeltaAndFill the delta lands on column 1 of row 1, and 7 pixels reach the stored width of
// 8, of which A and B are visible.
INSTANTIATE_TEST_SUITE_P(
    Streams, BmpRunLengthTest,
    testing::Values(
        RunLengthCase{"EncodedRunsEndOfLineEndOfPicture",
                      8,
                      4,
                      2,
                      {3, 5, 1, 6, 0, 0, 2, 7, 0, 1},
                      {5, 5, 5, 6, 7, 7, -1, -1}},
        // 3 bytes of data, then one to the 16-bit boundary.
        RunLengthCase{
            "AbsoluteRunWithPadding", 8, 4, 1, {0, 3, 1, 2, 3, 0xEE, 1, 4, 0, 1}, {1, 2, 3, 4}},
        // Right 2 and up 1 from (1, row 0): everything between is skipped.
        RunLengthCase{
            "Delta", 8, 4, 2, {1, 1, 0, 2, 2, 1, 1, 9, 0, 1}, {1, -1, -1, -1, -1, -1, -1, 9}},
        RunLengthCase{"DeltaToTheLastRowsEnd", 8, 2, 2, {0, 2, 2, 1, 0, 1}, {-1, -1, -1, -1}},
        RunLengthCase{"StreamEndsWithoutItsMark", 8, 4, 2, {2, 3}, {3, 3, -1, -1, -1, -1, -1, -1}},
        RunLengthCase{"EmptyRowsByEndOfLine", 8, 2, 3, {0, 0, 0, 0, 2, 4}, {-1, -1, -1, -1, 4, 4}},
        // Width 3 is stored as 4: a run may fill the fourth pixel, which is dropped.
        RunLengthCase{"RunsIntoTheFillPixels",
                      8,
                      3,
                      2,
                      {4, 2, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1},
                      {2, 2, 2, 1, 2, 3}},
        RunLengthCase{"FillOnlyRunAndOddAbsoluteRun",
                      8,
                      2,
                      2,
                      {2, 1, 2, 2, 0, 0, 0, 3, 5, 6, 7, 0},
                      {1, 1, 5, 6}},
        // 4 bits: an encoded run alternates its two halves, high first.
        RunLengthCase{"FourBitEncodedRun", 4, 5, 1, {5, 0x12, 0, 1}, {1, 2, 1, 2, 1}},
        // 3 pixels take 2 bytes (no padding), 5 pixels 3 bytes and one of padding.
        RunLengthCase{"FourBitAbsoluteRuns",
                      4,
                      5,
                      2,
                      {0, 3, 0x34, 0x50, 2, 0x66, 0, 0, 0, 5, 0x12, 0x34, 0x5F, 0xEE, 0, 1},
                      {3, 4, 5, 6, 6, 1, 2, 3, 4, 5}},
        RunLengthCase{"FourBitDeltaAndFill",
                      4,
                      3,
                      2,
                      {0, 2, 1, 1, 7, 0xAB, 0, 1},
                      {-1, -1, -1, -1, 0xA, 0xB}}),
    [](const testing::TestParamInfo<RunLengthCase>& param) {
        return std::string(param.param.name);
    });

// The table's fourth bytes decide alpha for the run-length pixels as for packed ones; skipped
// pixels stay at A 0.
TEST_F(BmpReaderTest, RunLengthIn124TakesOpaqueTable) {
    // One pixel of index 3 and then the end mark, so the second pixel is skipped. The table's
    // fourth bytes are all 0, which makes the drawn pixel opaque without making the skipped one
    // so.
    BmpFileSpec spec = runLength(8, 2, 1, {1, 3, 0, 1});
    spec.headerSize = 124;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_THAT(hexPixels(decodeRows()), testing::ElementsAre("034383ff", "00408000"));
}

// The whole stream is checked before the first pixel, so a fault in the last row is found.
TEST_F(BmpReaderTest, RunLengthFaultAfterManyGoodRowsIsRefused) {
    std::vector<uint8_t> stream;
    // Each of the 50 rows is a run of 4 and an end of line. The run of 5 in row 51 is one pixel
    // beyond the stored width of 4, and the header call itself must return 26.
    for (int row = 0; row < 50; ++row) stream.insert(stream.end(), {4, 1, 0, 0});
    stream.insert(stream.end(), {5, 1});
    EXPECT_EQ(readHeaders(runLength(8, 4, 51, stream)), 26);
}

TEST_F(BmpReaderTest, BitReplicationRepeatsTheTopBits) {
    struct Case {
        int bits;
        int value;
        int byte;
    };
    // The bits of a value are repeated downwards until a byte is full: 16 in 5 bits is 10000 and
    // becomes 10000100 or 132, and 5 in 3 bits is 101 and becomes 10110110 or 0xB6. So 0 stays 0
    // and the highest value gives 255 at any width. A width of 0 gives 255, which makes a pixel
    // without an alpha mask opaque.
    const Case cases[] = {{5, 0, 0},    {5, 1, 8},    {5, 3, 24},      {5, 16, 132},
                          {5, 31, 255}, {6, 1, 4},    {6, 14, 56},     {6, 63, 255},
                          {3, 5, 0xB6}, {2, 1, 0x55}, {1, 1, 255},     {1, 0, 0},
                          {4, 8, 0x88}, {7, 1, 2},    {8, 0x9A, 0x9A}, {0, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.value));
        // Indexed by the number of bits first, then by the value, which must fit in that many
        // bits.
        EXPECT_EQ(kBitReplication.byteOfBits[c.bits][c.value], c.byte);
    }
}

// 16- and 32-bit pixels through their masks: the default layouts, masks after a 40-byte header
// (three, or four with alpha), channels wider and narrower than 8 bits.
struct BitFieldCase {
    // values are whole pixels as numbers; the test writes them out as bytes and adds the fill. An
    // empty masks list means the default layout.
    const char* name;
    uint16_t bitsPerPixel;
    uint32_t compression;
    std::vector<uint32_t> masks;  // after the 40-byte header
    std::vector<uint32_t> values;
    std::vector<std::string> pixels;
};

class BmpBitFieldTest : public BmpReaderTest, public testing::WithParamInterface<BitFieldCase> {};

TEST_P(BmpBitFieldTest, ScalesEveryChannel) {
    const BitFieldCase& c = GetParam();
    BmpFileSpec spec = masked(c.bitsPerPixel, c.compression, c.masks);
    // One row with a pixel for each value, so the case decides the width.
    spec.width = int(c.values.size());
    spec.height = 1;
    spec.pixelData.clear();
    for (uint32_t v : c.values) {
        // Low byte first, as pixels are stored: 0x7FFF becomes FF 7F.
        for (int i = 0; i < c.bitsPerPixel / 8; ++i)
            spec.pixelData.push_back(uint8_t(v >> (8 * i)));
    }
    while (spec.pixelData.size() % 4 != 0) spec.pixelData.push_back(0);
    // Taken after the fill and before the extra byte, so it is where endRow must leave the reader.
    // Three 16-bit pixels are 6 bytes and 2 of fill.
    const size_t rowEnd = headersEnd(spec) + spec.pixelData.size();
    spec.pixelData.push_back(kGapByte);
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(hexPixels(decodeRows()), c.pixels);
    EXPECT_EQ(rowEnds_[0], rowEnd);
}

// In OneBitRed, 0x4010 has green 0x200 of 10 bits, whose top 8 bits are 0x80, and blue 16 of 5
// bits, which is 0x84; the single red bit gives 0 or 255. In TwoBitAlpha the alpha bits 01 repeat
// to 01010101 or 0x55. Default555 shows that the unused top bit of 0x8000 changes nothing.
INSTANTIATE_TEST_SUITE_P(Masks, BmpBitFieldTest,
                         testing::Values(
                             // 5-5-5, the top bit unused; an odd width leaves 2 fill bytes.
                             BitFieldCase{"Default555",
                                          16,
                                          0,
                                          {},
                                          {0x7FFF, 0x0421, 0x8000},
                                          {"ffffffff", "080808ff", "000000ff"}},
                             BitFieldCase{"Masks565",
                                          16,
                                          3,
                                          {0xF800, 0x07E0, 0x001F},
                                          {0x07E0, 0x0020, 0xF81F},
                                          {"00ff00ff", "000400ff", "ff00ffff"}},
                             BitFieldCase{"Alpha4444",
                                          16,
                                          6,
                                          {0x0F00, 0x00F0, 0x000F, 0xF000},
                                          {0x8421, 0x0FFF},
                                          {"44221188", "ffffff00"}},
                             BitFieldCase{"OneBitRed",
                                          16,
                                          3,
                                          {0x8000, 0x7FE0, 0x001F},
                                          {0x8000, 0x4010},
                                          {"ff0000ff", "008084ff"}},
                             // 10 bits: the top 8 are kept.
                             BitFieldCase{"TenBitChannels",
                                          32,
                                          3,
                                          {0x3FF00000, 0x000FFC00, 0x000003FF},
                                          {0x3FF80001, 0xC0000000},
                                          {"ff8000ff", "000000ff"}},
                             BitFieldCase{"TwoBitAlpha",
                                          32,
                                          6,
                                          {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
                                          {0x40000000, 0xFFFFFFFF},
                                          {"00000055", "ffffffff"}},
                             BitFieldCase{"Masks8888WithAlpha",
                                          32,
                                          6,
                                          {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                                          {0x00112233},
                                          {"11223300"}}),
                         [](const testing::TestParamInfo<BitFieldCase>& param) {
                             return std::string(param.param.name);
                         });

// 32 bits without masks: fourth bytes that are all 0 carry no alpha, and every pixel is opaque;
// one non-zero fourth byte, even in the last pixel, makes them alpha. The reader is back at
// dataOffset after looking.
TEST_F(BmpReaderTest, FourthBytesOfThirtyTwoBitsAreAlphaOnlyWhenOneIsSet) {
    // pixels are the four pixels of a 2 x 2 file in stored order; lastAlpha is the sole fourth
    // byte that varies.
    struct Case {
        uint32_t headerSize;
        uint8_t lastAlpha;
        std::vector<std::string> pixels;
    };
    const Case cases[] = {
        {40, 0, {"030201ff", "070605ff", "0b0a09ff", "0f0e0dff"}},
        {12, 0, {"030201ff", "070605ff", "0b0a09ff", "0f0e0dff"}},
        {124, 0, {"030201ff", "070605ff", "0b0a09ff", "0f0e0dff"}},
        {40, 1, {"03020100", "07060500", "0b0a0900", "0f0e0d01"}},
        {108, 0x80, {"03020100", "07060500", "0b0a0900", "0f0e0d80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.headerSize) + " " + std::to_string(c.lastAlpha));
        BmpFileSpec spec = form(c.headerSize);
        spec.bitsPerPixel = 32;
        // The byte that decides is the very last of the file, so a check that stopped after the
        // first row or pixel would give the wrong answer. When it is set, the other pixels become
        // fully transparent, as their fourth bytes say.
        spec.pixelData = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, c.lastAlpha};
        ASSERT_EQ(readHeaders(spec), 0);
        // Looking for alpha reads through the rows, so the reader has to be put back or decoding
        // would start at the end of the file.
        EXPECT_EQ(t.input.reader.bytesRead(), headersEnd(spec));
        EXPECT_EQ(hexPixels(decodeRows()), c.pixels);
    }
}

// The same rule for the tables of 108- and 124-byte headers.
TEST_F(BmpReaderTest, TableFourthBytesAreAlphaOnlyWhenOneIsSet) {
    for (uint32_t headerSize : {108u, 124u}) {
        for (uint8_t setAlpha : {uint8_t{0}, uint8_t{0x80}}) {
            SCOPED_TRACE(std::to_string(headerSize) + " " + std::to_string(setAlpha));
            t.input.palette.entries.fill({1, 2, 3, 4});
            BmpFileSpec spec = form(headerSize);
            spec.bitsPerPixel = 4;
            spec.palette = tinyPalette(4, 0);
            // Just the last entry may carry alpha, so all 16 must be seen before entry 0 can be
            // settled: it is 255 when none is set and 0 when this one is.
            spec.palette[15].a = setAlpha;
            ASSERT_EQ(readHeaders(spec), 0);
            EXPECT_EQ(t.input.palette.entries[0].a, setAlpha == 0 ? 255 : 0);
            EXPECT_EQ(t.input.palette.entries[15].a, setAlpha == 0 ? 255 : setAlpha);
            // Making the table opaque must stop at its 16 entries; the filler alpha of 4 shows
            // that entry 16 was left alone.
            EXPECT_EQ(hex(t.input.palette.entries[16]), "01020304");
        }
    }
}

// decodeRow is the row loop's way in: the same pixels as the per-pixel calls, for every form.
TEST_F(BmpReaderTest, DecodeRowMatchesThePixelCalls) {
    // One file for each way of decoding: plain 24-bit bytes, a run-length stream with skipped
    // pixels, and masks at 16 and at 32 bits.
    const BmpFileSpec specs[] = {tinyBmpSpec(),
                                 runLength(4, 5, 2, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}),
                                 masked(16, 3, {0xF800, 0x07E0, 0x001F}),
                                 masked(32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000})};
    for (const BmpFileSpec& spec : specs) {
        SCOPED_TRACE(spec.bitsPerPixel);
        ASSERT_EQ(readHeaders(spec), 0);
        const std::vector<std::string> expected = hexPixels(decodeRows());
        // The first decode has used up the rows, so the headers are read again and a new decoder
        // is made on the fresh reader.
        ASSERT_EQ(readHeaders(spec), 0);
        BmpPixelDecoder decoder(t.input);
        // Reused for each row, so a pixel that decodeRow failed to write would show the row before
        // and fail the comparison.
        std::vector<PaletteEntry> row(size_t(t.input.info.width));
        std::vector<std::string> decoded;
        for (int y = 0; y < t.input.info.height; ++y) {
            decoder.decodeRow(row.data(), t.input.info.width);
            for (const PaletteEntry& p : row) decoded.push_back(hex(p));
        }
        EXPECT_EQ(decoded, expected);
    }
}

// A picture of 5 x 3 pixels at \a bits bits, every byte of its rows different from its
// neighbours, with a table for the indexed depths and \a masks after the header when given.
BmpFileSpec patterned(uint16_t bits, uint32_t compression = 0, std::vector<uint32_t> masks = {}) {
    BmpFileSpec spec = withDepth(40, bits, compression);
    spec.width = 5;
    spec.height = 3;
    spec.masksAfterHeader = std::move(masks);
    // The depth is tested before the shift, which matters at 32 bits, where shifting 1 by 32 is
    // undefined. Deeper pixels therefore get no table.
    for (int i = 0; bits <= 8 && i < (1 << bits); ++i) {
        spec.palette.push_back({uint8_t(3 * i), uint8_t(0x40 + i), uint8_t(0xF0 - i), 0});
    }
    spec.pixelData.clear();
    for (uint64_t i = 0; i < storedRowBytes(5, bits) * 3; ++i) {
        // Steps of 37 do not repeat within 256 bytes, and the largest picture here has 60, so a
        // byte taken from the wrong place always has a different value.
        spec.pixelData.push_back(static_cast<uint8_t>(i * 37 + 11));
    }
    return spec;
}

// The rows that any thread decodes straight from memory: the pixels the decoder gives reading the
// rows in order, and a reader passed over whole rows closes before the same row, wherever the
// file ends (within a pixel, a row's fill, or before the rows).
TEST_F(BmpReaderTest, FixedRowsFromMemoryMatchTheDecoderInOrder) {
    // Run-length files are left out because their rows have no fixed size and cannot be found by
    // multiplying.
    const BmpFileSpec specs[] = {
        patterned(1),
        patterned(4),
        patterned(8),
        patterned(16),
        patterned(24),
        patterned(32),
        patterned(16, 3, {0xF800, 0x07E0, 0x001F}),
        patterned(32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
    };
    // A copy, since the loop below changes truncateAt.
    for (BmpFileSpec spec : specs) {
        const uint32_t start = headersEnd(spec);
        const size_t whole = start + spec.pixelData.size();
        // Tries each possible end, from no pixel data at all to the complete file, both included.
        for (size_t cut = start; cut <= whole; ++cut) {
            SCOPED_TRACE(std::to_string(spec.bitsPerPixel) + " bits, " +
                         std::to_string(spec.compression) + ", cut at " + std::to_string(cut));
            spec.truncateAt = cut;
            ASSERT_EQ(readHeaders(spec), 0);
            ASSERT_TRUE(hasFixedRows(t.input.info));
            // Copied before any row is read. The second half starts from this position, untouched
            // by the decoding in between.
            const BufReader rows = t.input.reader;
            std::vector<bool> closedBefore;
            TestPicture inOrder{t.input.info.width, t.input.info.height, {}};
            BmpPixelDecoder decoder(t.input);
            for (int y = 0; y < inOrder.height; ++y) {
                // Noted before each row and once more after the last, height + 1 values in all, so
                // the row during which the reader closes can be told exactly.
                closedBefore.push_back(t.input.reader.isClosed() != 0);
                decoder.startRow();
                for (int x = 0; x < inOrder.width; ++x)
                    inOrder.pixels.push_back(decoder.nextPixel());
                decoder.endRow();
            }
            closedBefore.push_back(t.input.reader.isClosed() != 0);

            BufReader passing = rows;
            std::vector<bool> passedBefore;
            std::vector<std::string> fromMemory;
            for (int y = 0; y < inOrder.height; ++y) {
                passedBefore.push_back(passing.isClosed() != 0);
                // Moves over the row without decoding it, yet must close the reader at the same
                // row as reading it pixel by pixel does.
                passing.skip(t.input.info.rowBytes);
                // Gets the start of all rows and the bytes left from there, and finds row y by
                // itself; it does not depend on passing or on earlier rows. Where the bytes run
                // out, it must supply the same 255s as the reader. The callback ignores the
                // column, so the comparison also needs the pixels to arrive from left to right.
                decodeFixedRow(t.input.info, t.input.palette, rows.data_ + rows.position_,
                               rows.size_ - rows.position_, y,
                               [&](int32_t, PaletteEntry p) { fromMemory.push_back(hex(p)); });
            }
            passedBefore.push_back(passing.isClosed() != 0);
            EXPECT_EQ(fromMemory, hexPixels(inOrder));
            // Lets code that decodes rows out of order learn from whole-row skips alone which rows
            // an in-order reader would have found closed.
            EXPECT_EQ(passedBefore, closedBefore);
        }
    }
}

}  // namespace
}  // namespace plovane
