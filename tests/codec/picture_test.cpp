// Tests of the picture decoders against the fixtures of tests/fixtures/pictures: every PNG colour
// type and depth decoded exactly as ImageMagick reads it, JPEG as libjpeg-turbo's own djpeg
// decodes it with its defaults, the EXIF orientations upright, and the files that are refused.
#include "codec/picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/png_codec.h"
#include "support/picture_builders.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Loads picture files from disk, runs them through decodePicture and compares the result with raw
// sample files kept beside them. A fixture name leads to both the picture and its expected
// samples, and rawSamples lays the decoded picture out as those files are, so one string
// comparison covers length, channel order and values. The refusal tests feed oversized, cut or
// damaged input and check the returned code; several also check that a reason is given and that no
// samples are left behind.
std::string fixture(const std::string& name) {
    return readFileBytes(
        (std::filesystem::path(PLOVANE_SOURCE_DIR) / "tests/fixtures/pictures" / name).string());
}

// The span only views the string, so the string must outlive it.
std::span<const uint8_t> bytesOf(const std::string& file) {
    return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

// The decoding as raw samples: RGBA, or RGB when \a withAlpha is false; 16-bit samples big-endian,
// as the expected files hold them.
std::string rawSamples(const DecodedPicture& picture, bool withAlpha) {
    std::string raw;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
                const uint16_t v = picture.sample(x, y, c);
                // The high byte goes first and only at 16 bits; at 8 bits a sample is its low byte
                // alone. A 13 x 9 RGBA picture thus gives 468 bytes at 8 bits and 936 at 16.
                if (picture.bitsPerChannel == 16) raw += static_cast<char>(v >> 8);
                raw += static_cast<char>(v & 0xFF);
            }
        }
    }
    return raw;
}

// Uses the default size budget; the budget tests call decodePicture themselves to set another.
// Without a reason argument the decoder gets a null pointer.
int decode(const std::string& file, DecodedPicture& picture, std::string* reason = nullptr) {
    return decodePicture(bytesOf(file), picture, reason);
}

TEST(PictureFormat, BySignatureNotByName) {
    struct Case {
        std::string bytes;
        PictureFormat format;
    };
    // The second case is the PNG signature without its last byte: a partial match is not enough.
    const Case cases[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8), PictureFormat::kPng},
        {std::string("\x89PNG\r\n\x1a", 7), PictureFormat::kOther},
        {"\xff\xd8\xff\xe0", PictureFormat::kJpeg},
        {"\xff\xd8\x00", PictureFormat::kOther},
        {"BM", PictureFormat::kOther},
        {"", PictureFormat::kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(pictureFormatOf(bytesOf(c.bytes)), c.format);
    }
    DecodedPicture picture;
    // A BMP file is a real picture but none of these decoders' formats, hence -1 and not a PNG or
    // JPEG code.
    EXPECT_EQ(decode(fixture("../bmp/win3-24.bmp"), picture), -1);
}

// The two depths differ: bitsPerChannel is that of the decoded samples, 8 for everything below 16,
// while shownBits counts a whole pixel as the file stores it. So grey-alpha-16 has 16 and 32, and
// palette-2 has 8 and 2, the size of an index.
struct PngCase {
    const char* name;
    int bitsPerChannel;
    int shownBits;
};

// Parameterised tests run under the prefix ImageMagick/, so the plain TEST below can share this
// suite name.
class PngFixtures : public testing::TestWithParam<PngCase> {};

TEST_P(PngFixtures, DecodeExactlyAsAnotherDecoderReadsThem) {
    const PngCase& c = GetParam();
    DecodedPicture picture;
    std::string reason;
    ASSERT_EQ(decode(fixture(std::string(c.name) + ".png"), picture, &reason), 0) << reason;
    // The width of 13 is no multiple of 8, so rows of 1, 2 or 4 bits a pixel end in a partly used
    // byte.
    EXPECT_EQ(picture.width, 13);
    EXPECT_EQ(picture.height, 9);
    EXPECT_EQ(picture.bitsPerChannel, c.bitsPerChannel);
    EXPECT_EQ(picture.shownBits, c.shownBits);
    EXPECT_STREQ(picture.formatName, "PNG");
    EXPECT_EQ(rawSamples(picture, true), fixture(std::string(c.name) + ".rgba"));
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagick, PngFixtures,
    testing::Values(PngCase{"grey-1", 8, 1}, PngCase{"grey-2", 8, 2}, PngCase{"grey-4", 8, 4},
                    PngCase{"grey-8", 8, 8}, PngCase{"grey-16", 16, 16}, PngCase{"rgb-8", 8, 24},
                    PngCase{"rgb-16", 16, 48}, PngCase{"grey-alpha-8", 8, 16},
                    PngCase{"grey-alpha-16", 16, 32}, PngCase{"rgba-8", 8, 32},
                    PngCase{"rgba-16", 16, 64}, PngCase{"palette-1", 8, 1},
                    PngCase{"palette-2", 8, 2}, PngCase{"palette-4", 8, 4},
                    PngCase{"palette-8", 8, 8}, PngCase{"palette-trns", 8, 8},
                    PngCase{"rgb-key", 8, 24}, PngCase{"grey-1-interlaced", 8, 1},
                    PngCase{"rgb-8-interlaced", 8, 24}, PngCase{"rgba-16-interlaced", 16, 64}),
    [](const testing::TestParamInfo<PngCase>& param) {
        // GoogleTest does not accept a hyphen in a parameter name, so grey-1 becomes grey_1. Names
        // must still differ after the change.
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == '-') ch = '_';
        }
        return name;
    });

// The fixtures with transparency do carry some, so the test above checks that it is applied.
TEST(PngFixtures, TransparencyReachesAlpha) {
    for (const char* name : {"palette-trns", "rgb-key"}) {
        SCOPED_TRACE(name);
        DecodedPicture picture;
        ASSERT_EQ(decode(fixture(std::string(name) + ".png"), picture), 0);
        int transparent = 0;
        for (int32_t y = 0; y < picture.height; ++y) {
            // Each comparison adds 1 for a pixel whose alpha is 0.
            for (int32_t x = 0; x < picture.width; ++x) transparent += picture.sample(x, y, 3) == 0;
        }
        EXPECT_GT(transparent, 0);
    }
}

TEST(PngRefusals, HeadersThatClaimTooMuch) {
    struct Case {
        const char* name;
        int code;
    };
    // The two refusals are kept apart: a decoded size over the budget, and too little image data
    // for the size in the header.
    for (const Case& c :
         {Case{"bomb-budget.png", kPngTooLarge}, Case{"bomb-ratio.png", kPngDataTooShort}}) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        std::string reason;
        EXPECT_EQ(decode(fixture(c.name), picture, &reason), c.code);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(picture.samples, nullptr);
    }
}

// The budget holds the decoded picture and the decoder's own buffers (its rows, its inflater).
TEST(PngRefusals, BudgetHoldsThePictureAndTheDecoder) {
    // 13 x 9 at 16 bits: 936 bytes decoded.
    const std::string file = fixture("rgba-16.png");
    DecodedPicture picture;
    std::string reason;
    EXPECT_EQ(decodePicture(bytesOf(file), picture, &reason, 936), kPngTooLarge);
    EXPECT_EQ(decodePicture(bytesOf(file), picture, &reason, 936 + (2 << 20)), 0);
}

// Every cut of a file before the end of its image data, and a damaged checksum, give a code,
// never a crash or a picture. A cut in the image data may leave too little of it for the
// header's size, which is found first. (The chunks after the image data, text and the end
// chunk, are not needed for the picture.)
TEST(PngRefusals, CutAndDamagedFiles) {
    const std::string file = fixture("rgb-8-interlaced.png");
    // find stops at the chunk's type, and the four-byte length stands before it.
    const size_t idat = file.find("IDAT") - 4;
    // The 12 bytes are the length, type and checksum around the data. Only the low two length
    // bytes are read, so the fixture's first IDAT must stay below 65536 bytes. The casts keep
    // bytes above 127 from turning negative.
    const size_t imageEnd = idat + 12 + (uint8_t(file[idat + 2]) << 8 | uint8_t(file[idat + 3]));
    // Starting at 8 keeps the signature whole; a shorter piece would not be taken for a PNG and
    // would give -1.
    for (size_t size = 8; size < imageEnd; size += 5) {
        SCOPED_TRACE(size);
        DecodedPicture picture;
        EXPECT_THAT(decode(file.substr(0, size), picture),
                    testing::AnyOf(kPngCorrupt, kPngDataTooShort));
        EXPECT_EQ(picture.samples, nullptr);
    }
    std::string damaged = file;
    // The checksum takes bytes 29 to 32: 8 of signature, 8 of length and type, then 13 of header
    // data.
    damaged[30] = static_cast<char>(damaged[30] ^ 1);  // IHDR's CRC
    DecodedPicture picture;
    std::string reason;
    EXPECT_EQ(decode(damaged, picture, &reason), kPngCorrupt);
    EXPECT_FALSE(reason.empty());
}

TEST(PngFilteredBytes, RowsAndPasses) {
    struct Case {
        uint32_t width, height;
        // Bits of a whole pixel, not of one channel.
        int bits;
        bool interlaced;
        uint64_t bytes;
    };
    // Each row costs one filter byte plus its pixels rounded up to whole bytes: 13 pixels of 1 bit
    // need 2 bytes. An interlace pass without pixels adds nothing, not even filter bytes.
    const Case cases[] = {
        {13, 9, 24, false, 9 * (1 + 39)},
        {13, 9, 1, false, 9 * (1 + 2)},
        {1, 1, 8, true, 2},  // only the first pass has a pixel
        // Passes of 8 x 8 at 8 bits: 1x1, 1x1, 2x1, 2x2, 4x2, 4x4, 8x4 pixels.
        {8, 8, 8, true, 2 + 2 + 3 + 2 * 3 + 2 * 5 + 4 * 5 + 4 * 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.bits);
        EXPECT_EQ(pngFilteredBytes(c.width, c.height, c.bits, c.interlaced), c.bytes);
    }
}

// Width and height are those after turning upright, so orientations 5 to 8 swap 37 x 23 into 23 x
// 37.
struct JpegCase {
    const char* name;
    int32_t width;
    int32_t height;
    int shownBits;
};

class JpegFixtures : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegFixtures, DecodeAsTheLibraryDefaultsDo) {
    const JpegCase& c = GetParam();
    DecodedPicture picture;
    std::string reason;
    ASSERT_EQ(decode(fixture(std::string(c.name) + ".jpg"), picture, &reason), 0) << reason;
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.bitsPerChannel, 8);
    EXPECT_EQ(picture.shownBits, c.shownBits);
    EXPECT_STREQ(picture.formatName, "JPEG");
    // The expected files hold no alpha, so it is left out here and checked on its own below.
    EXPECT_EQ(rawSamples(picture, false), fixture(std::string(c.name) + ".rgb"));
    for (int32_t y = 0; y < picture.height; ++y) {
        // ASSERT ends the test at the first bad pixel instead of printing a message for each.
        for (int32_t x = 0; x < picture.width; ++x) ASSERT_EQ(picture.sample(x, y, 3), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Djpeg, JpegFixtures,
    testing::Values(JpegCase{"baseline", 37, 23, 24}, JpegCase{"progressive", 37, 23, 24},
                    JpegCase{"grey", 37, 23, 8}, JpegCase{"orientation-2", 37, 23, 24},
                    JpegCase{"orientation-3", 37, 23, 24}, JpegCase{"orientation-4", 37, 23, 24},
                    JpegCase{"orientation-5", 23, 37, 24}, JpegCase{"orientation-6", 23, 37, 24},
                    JpegCase{"orientation-7", 23, 37, 24}, JpegCase{"orientation-8", 23, 37, 24}),
    [](const testing::TestParamInfo<JpegCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == '-') ch = '_';
        }
        return name;
    });

TEST(JpegRefusals, CmykCutAndDamaged) {
    struct Case {
        std::string name;
        std::string file;
        int code;
    };
    std::string damaged = fixture("progressive.jpg");
    // Puts FF into every third byte of the second half but spares the last two, where a JPEG has
    // its end marker, so this case differs from a truncated file.
    for (size_t i = damaged.size() / 2; i < damaged.size() - 2; i += 3) damaged[i] = '\xff';
    // libjpeg by default only warns when the data ends early and fills in the rest; here such a
    // file must be refused.
    const Case cases[] = {
        {"cmyk", fixture("cmyk.jpg"), kJpegCmyk},
        {"truncated", fixture("truncated.jpg"), kJpegCorrupt},
        {"header only", fixture("baseline.jpg").substr(0, 40), kJpegCorrupt},
        {"damaged", damaged, kJpegCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        std::string reason;
        EXPECT_EQ(decode(c.file, picture, &reason), c.code);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(picture.samples, nullptr);
    }
}

TEST(JpegRefusals, BudgetIsTheDecodedSize) {
    const std::string file = fixture("baseline.jpg");
    DecodedPicture picture;
    std::string reason;
    // The budget counts four channels though the file has no alpha: 37 * 23 * 4 is 3404 bytes, so
    // 3403 is too small.
    EXPECT_EQ(decodePicture(bytesOf(file), picture, &reason, 37 * 23 * 4 - 1), kJpegTooLarge);
    EXPECT_EQ(decodePicture(bytesOf(file), picture, &reason, 37 * 23 * 4), 0);
}

// A cancel check that counts its polls and answers yes from poll \a from on (0: never).
struct CountedCancel {
    int polls = 0;
    int from = 0;
    static bool check(void* user) {
        auto* cancel = static_cast<CountedCancel*>(user);
        ++cancel->polls;
        return cancel->from != 0 && cancel->polls >= cancel->from;
    }
    DecodeLimits limits() {
        DecodeLimits limits;
        limits.cancelled = check;
        limits.user = this;
        return limits;
    }
};

// A header that claims more 8 x 8 blocks than the file's bytes can code is refused before any
// buffer is made: a Huffman-coded block costs at least a bit. (A flat picture of 16384 x 16384
// in a few hundred bytes of empty scans once took a minute and 1.5 GB.) Arithmetic coding is
// allowed far more blocks a byte.
TEST(JpegRefusals, SmallFileCannotClaimAHugePicture) {
    const std::vector<JpegScan> emptyScans(40, JpegScan{1, 63, 0, 0});
    struct Case {
        uint32_t side;
        bool arithmetic;
        bool refused;
    };
    for (const Case& c : {Case{16384, false, true}, Case{2048, false, true},
                          Case{2048, true, false}, Case{64, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.side << (c.arithmetic ? " arithmetic" : ""));
        const std::string file = flatJpeg({c.side, c.side, 1, false, emptyScans, c.arithmetic});
        DecodedPicture picture;
        std::string reason;
        CountedCancel cancel;
        const int code = decodePicture(bytesOf(file), picture, &reason, cancel.limits());
        EXPECT_EQ(code == kJpegDataTooShort, c.refused) << code << " " << reason;
        if (c.refused) {
            EXPECT_EQ(cancel.polls, 1);  // before the decode, and no more
        }
    }
}

// The scans of a progressive file are limited twice: each walks the blocks of its components,
// and together they may walk all the blocks 64 times; nor may there be more than 256 of them.
// Within both, a file of 64 single-coefficient scans decodes; past them, the decode stops at the
// scan that passes, with the work bounded (here counted by the polls between rows).
TEST(JpegRefusals, ScansAreLimitedInNumberAndWork) {
    DecodedPicture picture;
    std::string reason;
    ASSERT_EQ(decode(flatJpeg({64, 64, 1, false, bitByBitScans(0)}), picture, &reason), 0)
        << reason;
    EXPECT_EQ(picture.sample(17, 40, 0), 128);

    // 896 scans over 4096 x 4096: a second before, now refused after 64 scans' work.
    CountedCancel cancel;
    DecodedPicture large;
    EXPECT_EQ(decodePicture(bytesOf(flatJpeg({4096, 4096, 1, false, bitByBitScans(13)})), large,
                            &reason, cancel.limits()),
              kJpegTooManyScans);
    EXPECT_EQ(reason, "more scan work than any picture needs");
    EXPECT_LT(cancel.polls, 66 * 4096 / 8);

    // Scans of a quarter-size component are cheap, but no more than 256 of them.
    std::vector<JpegScan> scans = bitByBitScans(3, 1);
    EXPECT_EQ(scans.size(), 256u);
    EXPECT_EQ(decode(flatJpeg({64, 64, 3, true, scans}), picture, &reason), 0) << reason;
    scans.push_back(JpegScan{1, 63, 0, 0, 2});
    EXPECT_EQ(decode(flatJpeg({64, 64, 3, true, scans}), picture, &reason), kJpegTooManyScans);
    EXPECT_EQ(reason, "more scans than any picture needs");
}

// The decoder's own buffers share the budget with the picture: a progressive file keeps every
// coefficient (2 bytes a sample), a baseline one only rows.
TEST(JpegRefusals, DecoderBuffersShareTheBudget) {
    const std::string progressive = flatJpeg({512, 512, 1, false, {JpegScan{0, 0, 0, 0}}});
    const std::string baseline = flatJpeg({512, 512, 1, false, {}});
    const uint64_t pictureBytes = 512 * 512 * 4;
    DecodedPicture picture;
    std::string reason;
    EXPECT_EQ(decodePicture(bytesOf(progressive), picture, &reason, pictureBytes + (256 << 10)),
              kJpegTooLarge);
    EXPECT_EQ(reason, budgetReason(pictureBytes + (256 << 10)));
    EXPECT_EQ(decodePicture(bytesOf(progressive), picture, &reason, pictureBytes + (1 << 20)), 0)
        << reason;
    EXPECT_EQ(decodePicture(bytesOf(baseline), picture, &reason, pictureBytes + (256 << 10)), 0)
        << reason;
}

// The caller's limits on the width and the pixels are applied from the header: a picture past
// them comes back as its header alone, undecoded, for the caller to refuse from its size.
TEST(DecodeLimits, PicturePastTheCallersLimitsIsNotDecoded) {
    // 40,000,000 x 1 in 5 KB: 160 MB decoded, wider than the widest picture.
    const std::string wide = blackGreyPng(40000000, 1, 1);
    ASSERT_LT(wide.size(), 10000u);
    const std::string jpeg = flatJpeg({48, 32, 1, false, {}});
    struct Case {
        const char* name;
        const std::string& file;
        uint64_t widest;
        uint64_t mostPixels;
        bool headerOnly;
    };
    const Case cases[] = {
        {"wide PNG", wide, 34636832, 0, true},
        {"wide PNG, pixels", wide, 0, 39999999, true},
        {"JPEG, pixels", jpeg, 0, 48 * 32 - 1, true},
        {"JPEG within", jpeg, 48, 48 * 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeLimits limits;
        limits.widest = c.widest;
        limits.mostPixels = c.mostPixels;
        DecodedPicture picture;
        std::string reason;
        ASSERT_EQ(decodePicture(bytesOf(c.file), picture, &reason, limits), 0) << reason;
        EXPECT_EQ(picture.headerOnly, c.headerOnly);
        EXPECT_EQ(picture.samples == nullptr, c.headerOnly);
        EXPECT_GT(picture.width, 0);
    }
}

// The cancel check is polled before the decode and between rows (PNG) or iMCU rows and scans
// (JPEG): a cancel stops the decode where it is.
TEST(DecodeLimits, CancelStopsTheDecode) {
    const std::string png = blackGreyPng(64, 64, 8);
    const std::string jpeg = flatJpeg({64, 64, 1, false, bitByBitScans(0)});
    for (const std::string* file : {&png, &jpeg}) {
        for (const int from : {1, 5}) {
            SCOPED_TRACE(testing::Message() << (file == &png ? "PNG " : "JPEG ") << from);
            CountedCancel cancel;
            cancel.from = from;
            DecodedPicture picture;
            std::string reason;
            EXPECT_EQ(decodePicture(bytesOf(*file), picture, &reason, cancel.limits()),
                      kPictureCancelled);
            EXPECT_EQ(reason, kCancelReason);
            EXPECT_EQ(cancel.polls, from);
            EXPECT_EQ(picture.samples, nullptr);
        }
    }
}

}  // namespace
}  // namespace plovane
