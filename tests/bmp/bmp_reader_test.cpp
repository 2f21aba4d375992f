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

namespace plovane {
namespace {

// Pixels as "rrggbbaa", so that a failing comparison shows the colours.
std::string hex(const PaletteEntry& p) {
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", p.r, p.g, p.b, p.a);
    return text;
}

std::vector<std::string> hexPixels(const TestPicture& picture) {
    std::vector<std::string> out;
    for (const PaletteEntry& p : picture.pixels) out.push_back(hex(p));
    return out;
}

// A full colour table of 2^bits entries; entries 0 and 1 are the tiny picture's blue and red.
std::vector<PaletteEntry> tinyPalette(int bits, uint8_t alpha) {
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < (1 << bits); ++i) {
        palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), alpha});
    }
    palette[0] = {kTinyBlue.r, kTinyBlue.g, kTinyBlue.b, alpha};
    palette[1] = {kTinyRed.r, kTinyRed.g, kTinyRed.b, alpha};
    return palette;
}

class BmpReaderTest : public testing::Test {
   protected:
    void SetUp() override {
        gBufReader.close();
        gBmpInfo = {};
        gBmpPalette = {};
        setConsoleSink(&console_);
    }
    void TearDown() override {
        gBufReader.close();
        setConsoleSink(nullptr);
    }

    int readHeaders(const BmpFileSpec& spec, bool printKind = false) {
        const std::string path = writeBmpFile(spec);
        if (gBufReader.open(path.c_str()) != 0) return -100;
        return readBmpHeaders(printKind);
    }

    // Decodes every row the way the conversion loop does and notes where each row ended.
    TestPicture decodeRows() {
        TestPicture picture{gBmpInfo.width, gBmpInfo.height, {}};
        BmpPixelDecoder decoder;
        rowEnds_.clear();
        for (int row = 0; row < picture.height; ++row) {
            decoder.startRow();
            for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(decoder.nextPixel());
            decoder.endRow();
            rowEnds_.push_back(gBufReader.bytesRead());
        }
        return picture;
    }

    std::string console_;
    std::vector<uint32_t> rowEnds_;
};

// Each header form, with a 4-bit table: fields, the table's entry size and alpha, the kind line
// and the reader left at dataOffset.
struct HeaderFormCase {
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
    spec.width = 9;
    spec.height = 3;
    spec.bitsPerPixel = 4;
    spec.reserved1 = 0x1234;
    spec.reserved2 = 0xABCD;
    spec.imageSize = 24;
    spec.xPelsPerMeter = 2835;
    spec.colorsUsed = 16;
    for (int i = 0; i < 16; ++i) {
        spec.palette.push_back(
            {uint8_t(0x10 + i), uint8_t(0x40 + i), uint8_t(0x80 + i), uint8_t(i)});
    }
    spec.pixelData = {0xC3, 0x11, 0x22, 0x33};
    const uint32_t dataOffset = headersEnd(spec);

    ASSERT_EQ(readHeaders(spec, true), 0);
    EXPECT_EQ(console_, c.kindLine);
    EXPECT_EQ(gBufReader.bytesRead(), dataOffset);
    EXPECT_EQ(gBufReader.readByte(), 0xC3);

    const BmpInfo& info = gBmpInfo;
    EXPECT_EQ(info.fileSize, dataOffset + 4);
    EXPECT_EQ(info.reserved1, 0x1234);
    EXPECT_EQ(info.reserved2, 0xABCD);
    EXPECT_EQ(info.dataOffset, dataOffset);
    EXPECT_EQ(info.headerSize, c.headerSize);
    EXPECT_EQ(info.width, 9);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(info.bitsPerPixel, 4);
    const bool os2 = c.headerSize == 12;
    EXPECT_EQ(info.imageSize, os2 ? 0u : 24u);
    EXPECT_EQ(info.xPelsPerMeter, os2 ? 0u : 2835u);
    EXPECT_EQ(info.colorsUsed, os2 ? 0u : 16u);
    EXPECT_EQ(info.colorCount, 16);
    EXPECT_EQ(info.pixelsPerWord, 8);
    EXPECT_EQ(info.rowBytes, 8u);
    EXPECT_EQ(info.rowPadding, 0);
    for (int i : {0, 7, 15}) {
        SCOPED_TRACE(i);
        const PaletteEntry& e = spec.palette[size_t(i)];
        EXPECT_EQ(hex(gBmpPalette.entries[size_t(i)]),
                  hex({e.r, e.g, e.b, c.alphaFromFile ? e.a : uint8_t{255}}));
    }

    gBmpInfo = {};
    ASSERT_EQ(readBmpInfo(writeBmpFile(spec).c_str()), 0);
    EXPECT_EQ(gBufReader.isClosed(), -1);
    EXPECT_EQ(gBmpInfo.width, 9);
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
        spec.height = -5;
        ASSERT_EQ(readHeaders(spec), 0);
        EXPECT_EQ(gBmpInfo.height, -5);
    }
    // The 12-byte form's sizes are unsigned words.
    BmpFileSpec spec;
    spec.headerSize = 12;
    spec.height = -5;
    spec.width = 0xFFFF;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(gBmpInfo.height, 0xFFFB);
    EXPECT_EQ(gBmpInfo.width, 0xFFFF);
}

TEST_F(BmpReaderTest, MissingFileGivesMinusOne) {
    EXPECT_EQ(readBmpInfo("/nonexistent-dir/in.bmp"), -1);
    EXPECT_EQ(console_, "Cannot open RD file : /nonexistent-dir/in.bmp\n");
}

// Malformed files: the code, the whole console text, and whether the reader is left closed.
struct BadFileCase {
    const char* name;
    BmpFileSpec spec;
    int code;
    const char* console;
    bool closed;
};

BmpFileSpec form(uint32_t headerSize) {
    BmpFileSpec spec;
    spec.headerSize = headerSize;
    spec.width = 2;
    spec.height = 2;
    spec.pixelData = std::vector<uint8_t>(16, 0x33);
    return spec;
}

template <typename Field, typename Value>
BmpFileSpec with(BmpFileSpec spec, Field BmpFileSpec::*field, Value value) {
    spec.*field = static_cast<Field>(value);
    return spec;
}

BmpFileSpec truncated(uint32_t headerSize, size_t length) {
    return with(form(headerSize), &BmpFileSpec::truncateAt, length);
}

BmpFileSpec withSignature(char first, char second) {
    BmpFileSpec spec = form(40);
    spec.signature[0] = first;
    spec.signature[1] = second;
    return spec;
}

BmpFileSpec withTag(uint32_t headerSize, std::array<uint8_t, 4> tag) {
    return with(form(headerSize), &BmpFileSpec::colorSpace, tag);
}

BmpFileSpec eightBitCutInTable() {
    BmpFileSpec spec = truncated(40, 54 + 101);
    spec.bitsPerPixel = 8;
    spec.palette = tinyPalette(8, 0);
    return spec;
}

using S = BmpFileSpec;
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
    {"HeaderSize0", form(0), 6, "Cannot treat 0000-type BMP.\n", true},
    {"HeaderSizeLow16Bits", form(0x10028), 6, "Cannot treat 0028-type BMP.\n", true},
    {"Compressed40", with(form(40), &S::compression, 1), 10, "", true},
    {"CompressionBeforePlanes", with(with(form(40), &S::compression, 1), &S::planes, 2), 10, "",
     true},
    {"EndBeforeCompression", with(truncated(40, 50), &S::compression, 1), 11, "", true},
    {"Planes0In40", with(form(40), &S::planes, 0), 13, "", true},
    {"Planes2In12", with(form(12), &S::planes, 2), 13, "", true},
    {"Planes0In124", with(form(124), &S::planes, 0), 13, "", true},
    {"Depth16", with(form(40), &S::bitsPerPixel, 16), 15, "", false},
    {"Depth0In12", with(form(12), &S::bitsPerPixel, 0), 15, "", false},
    {"Depth3In108", with(form(108), &S::bitsPerPixel, 3), 15, "", false},
    {"TagCalibrated", withTag(108, {0, 0, 0, 0}), 20, "", true},
    {"TagWindowsDefault", withTag(108, {' ', 'n', 'i', 'W'}), 20, "", true},
    {"TagSecondByte", withTag(124, {'B', 'X', 'R', 's'}), 21, "", true},
    {"TagThirdByte", withTag(108, {'B', 'G', 'X', 's'}), 22, "", true},
    {"TagFourthByte", withTag(124, {'B', 'G', 'R', 'S'}), 23, "", true},
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BmpBadFileTest : public BmpReaderTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BmpBadFileTest, GivesItsCode) {
    const BadFileCase& c = GetParam();
    EXPECT_EQ(readHeaders(c.spec), c.code);
    EXPECT_EQ(console_, c.console);
    EXPECT_EQ(gBufReader.isClosed(), c.closed ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpBadFileTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFileCase>& param) {
                             return std::string(param.param.name);
                         });

// The kind line comes after the file header and before any test of the information header.
TEST_F(BmpReaderTest, KindLineComesBeforeHeaderChecks) {
    struct Case {
        BmpFileSpec spec;
        int code;
        const char* console;
    };
    BmpFileSpec noPlanes = form(40);
    noPlanes.planes = 0;
    const Case cases[] = {
        {noPlanes, 13, "Win 3.0 Type\n"},
        {truncated(124, 40), 20, "Win 98 Type\n"},
        {truncated(40, 17), 5, ""},
        {form(64), 6, "Cannot treat 0040-type BMP.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        console_.clear();
        EXPECT_EQ(readHeaders(c.spec, true), c.code);
        EXPECT_EQ(console_, c.console);
    }
}

TEST_F(BmpReaderTest, AcceptsBitFieldsIn108) {
    BmpFileSpec spec = form(108);
    spec.compression = 3;
    spec.bitsPerPixel = 32;
    spec.pixelData = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(readHeaders(spec), 0);
    BmpPixelDecoder decoder;
    decoder.startRow();
    EXPECT_EQ(hex(decoder.nextPixel()), "03020104");
    EXPECT_EQ(hex(decoder.nextPixel()), "07060508");
}

// An 8-bit table of 16 entries: the line is printed, entries 16..255 keep what they held.
TEST_F(BmpReaderTest, ShortenedTableLeavesLaterEntries) {
    gBmpPalette.entries.fill({1, 2, 3, 4});
    BmpFileSpec spec = form(40);
    spec.bitsPerPixel = 8;
    spec.palette = tinyPalette(8, 0);
    spec.palette.resize(16);
    spec.dataOffset = 54 + 64;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(console_, " (Shortened Palette Table) \n");
    EXPECT_EQ(hex(gBmpPalette.entries[1]), hex(kTinyRed));
    EXPECT_EQ(hex(gBmpPalette.entries[15]), hex({15, 240, 7, 255}));
    EXPECT_EQ(hex(gBmpPalette.entries[16]), "01020304");
    EXPECT_EQ(hex(gBmpPalette.entries[255]), "01020304");
}

TEST_F(BmpReaderTest, FullTableIsNotShortened) {
    BmpFileSpec spec = form(12);
    spec.bitsPerPixel = 8;
    spec.palette = tinyPalette(8, 0);
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(console_, "");
    EXPECT_EQ(hex(gBmpPalette.entries[255]), hex({255, 0, 127, 255}));
    EXPECT_EQ(gBufReader.bytesRead(), 26u + 768u);
}

// No entry crosses dataOffset, and a dataOffset inside the headers means no skip.
TEST_F(BmpReaderTest, TableStopsAtDataOffset) {
    struct Case {
        uint32_t headerSize;
        uint32_t dataOffset;
        int entriesRead;
        uint32_t endsAt;
    };
    const Case cases[] = {
        {12, 26 + 3 * 5 + 2, 5, 26 + 3 * 5 + 2},
        {40, 54 + 4 * 3 + 3, 3, 54 + 4 * 3 + 3},
        {40, 20, 0, 54},
        {124, 0, 0, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataOffset);
        console_.clear();
        gBmpPalette.entries.fill({1, 2, 3, 4});
        BmpFileSpec spec = form(c.headerSize);
        spec.bitsPerPixel = 4;
        spec.palette = tinyPalette(4, 255);
        spec.dataOffset = c.dataOffset;
        ASSERT_EQ(readHeaders(spec), 0);
        EXPECT_EQ(console_, " (Shortened Palette Table) \n");
        EXPECT_EQ(gBufReader.bytesRead(), c.endsAt);
        if (c.entriesRead > 0) {
            EXPECT_EQ(hex(gBmpPalette.entries[size_t(c.entriesRead - 1)]),
                      hex(spec.palette[size_t(c.entriesRead - 1)]));
        }
        EXPECT_EQ(hex(gBmpPalette.entries[size_t(c.entriesRead)]), "01020304");
    }
}

// An entry cut off by the end of the file was not supplied by it.
TEST_F(BmpReaderTest, EntryCutByEndOfFileIsNotStored) {
    gBmpPalette.entries.fill({1, 2, 3, 4});
    BmpFileSpec spec = form(40);
    spec.bitsPerPixel = 4;
    spec.palette = tinyPalette(4, 0);
    spec.truncateAt = 54 + 4 * 2 + 2;
    EXPECT_EQ(readHeaders(spec), -2);
    EXPECT_EQ(hex(gBmpPalette.entries[1]), hex(kTinyRed));
    EXPECT_EQ(hex(gBmpPalette.entries[2]), "01020304");
}

// A 24-bit file carrying bytes it does not need before dataOffset: skipped, no table read.
TEST_F(BmpReaderTest, SkipsToDataOffsetWithoutTable) {
    BmpFileSpec spec = tinyBmpSpec();
    spec.palette = tinyPalette(2, 0);  // a table a 24-bit file does not use
    spec.dataOffset = headersEnd(spec) + 5;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(console_, "");
    EXPECT_EQ(gBufReader.bytesRead(), headersEnd(spec) + 5);
    EXPECT_EQ(hex(gBmpPalette.entries[0]), "00000000");
    EXPECT_EQ(hexPixels(decodeRows()), hexPixels(tinyPicture()));
}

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

TEST_P(BmpRowLayoutTest, RowsAreWholeDwords) {
    const RowLayoutCase& c = GetParam();
    BmpFileSpec spec = form(c.headerSize);
    spec.bitsPerPixel = c.bitsPerPixel;
    spec.width = c.width;
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(gBmpInfo.rowBytes, c.rowBytes);
    EXPECT_EQ(gBmpInfo.rowPadding, c.rowPadding);
}

constexpr int32_t kMaxWidth = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinWidth = std::numeric_limits<int32_t>::min();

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
    const char* name;
    uint32_t headerSize;
    uint16_t bitsPerPixel;
    uint32_t compression;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class BmpRoundTripTest : public BmpReaderTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(BmpRoundTripTest, DecodesTinyPicture) {
    const RoundTripCase& c = GetParam();
    TestPicture expected = tinyPicture();
    BmpFileSpec spec = tinyBmpSpec();
    spec.headerSize = c.headerSize;
    spec.bitsPerPixel = c.bitsPerPixel;
    spec.compression = c.compression;
    if (c.bitsPerPixel == 32) {
        for (size_t i = 0; i < expected.pixels.size(); ++i) expected.pixels[i].a = uint8_t(i * 9);
        spec.pixelData = encodeRows32(expected);
    } else if (c.bitsPerPixel != 24) {
        const bool alphaFromFile = c.headerSize == 108 || c.headerSize == 124;
        spec.palette = tinyPalette(c.bitsPerPixel, 0x80);
        std::vector<uint8_t> indices;
        for (PaletteEntry& p : expected.pixels) {
            indices.push_back(p.r == kTinyRed.r ? 1 : 0);
            if (alphaFromFile) p.a = 0x80;
        }
        spec.pixelData = encodeIndexRows(c.bitsPerPixel, expected.width, expected.height, indices);
    }
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_EQ(hexPixels(decodeRows()), hexPixels(expected));
    for (size_t row = 0; row < rowEnds_.size(); ++row) {
        EXPECT_EQ(rowEnds_[row], gBmpInfo.dataOffset + (row + 1) * gBmpInfo.rowBytes) << row;
    }
    EXPECT_EQ(gBufReader.readByte(), -1);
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

BmpFileSpec oneBitRows(int width, std::vector<uint8_t> rows) {
    BmpFileSpec spec = form(40);
    spec.bitsPerPixel = 1;
    spec.width = width;
    spec.height = int32_t(rows.size() / (4 * ((size_t(width) + 31) / 32)));
    spec.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    spec.pixelData = std::move(rows);
    return spec;
}

TEST_F(BmpReaderTest, OneBitPixelsComeFromHighBitsFirst) {
    ASSERT_EQ(readHeaders(oneBitRows(8, {0x80, 0, 0, 0})), 0);
    const TestPicture picture = decodeRows();
    EXPECT_THAT(hexPixels(picture),
                testing::ElementsAre("ffffffff", "000000ff", "000000ff", "000000ff", "000000ff",
                                     "000000ff", "000000ff", "000000ff"));
}

// The spare bits at the end of a row's last dword must not leak into the next row.
TEST_F(BmpReaderTest, BitStoreStartsFreshEveryRow) {
    ASSERT_EQ(readHeaders(oneBitRows(33, {0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF,  //
                                          0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00})),
              0);
    const TestPicture picture = decodeRows();
    EXPECT_EQ(hex(picture.at(32, 0)), "000000ff");
    EXPECT_EQ(hex(picture.at(0, 1)), "000000ff");
    EXPECT_THAT(rowEnds_, testing::ElementsAre(70u, 78u));
}

TEST_F(BmpReaderTest, BytesPastEndDecodeAs255) {
    BmpFileSpec spec = form(40);
    spec.pixelData = {10, 20, 30, 40};
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_THAT(hexPixels(decodeRows()),
                testing::ElementsAre("1e140aff", "ffff28ff", "ffffffff", "ffffffff"));
    EXPECT_EQ(gBufReader.isClosed(), -1);

    // Palette depths: the missing index bits are all ones.
    spec.bitsPerPixel = 8;
    spec.palette = tinyPalette(8, 0);
    spec.pixelData = {1};
    ASSERT_EQ(readHeaders(spec), 0);
    EXPECT_THAT(hexPixels(decodeRows()),
                testing::ElementsAre("ff0000ff", "ff007fff", "ff007fff", "ff007fff"));
}

}  // namespace
}  // namespace plovane
