// Tests of what a picture carries: the EXIF block rebuilt for a copy, the profile and EXIF found
// in each container, and the damage each walker steps over.
#include "codec/metadata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_writer.h"
#include "codec/picture.h"
#include "codec/png_codec.h"
#include "codec/webp_codec.h"

namespace plovane {
namespace {

// A TIFF block written in either byte order, its directories placed by hand.
struct TiffBuilder {
    bool bigEndian;
    std::vector<uint8_t> out;

    explicit TiffBuilder(bool big) : bigEndian(big) {
        out = {uint8_t(big ? 'M' : 'I'), uint8_t(big ? 'M' : 'I')};
        put(42, 2);
        put(8, 4);
    }
    void put(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(uint8_t(v >> (bigEndian ? 8 * (bytes - 1 - i) : 8 * i)));
        }
    }
    // A SHORT entry's value sits in the first two bytes of its field.
    void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        if (type == 3 && count == 1) {
            put(value, 2);
            put(0, 2);
        } else {
            put(value, 4);
        }
    }
};

// IFD0 at 8 with the orientation (as \a type), a model name out of line at 50 and a pointer
// to the directory at \a exifAt; the EXIF directory at 62 holds one entry.
std::vector<uint8_t> smallExif(bool big, uint16_t type, uint32_t exifAt = 62) {
    TiffBuilder t(big);
    t.put(3, 2);
    t.entry(kOrientationTag, type, 1, 8);
    t.entry(0x0110, 2, 6, 50);  // Model
    t.entry(kExifDirectoryTag, 4, 1, exifAt);
    t.put(0, 4);
    const char model[6] = "Cam 2";
    t.out.insert(t.out.end(), model, model + 6);
    t.out.resize(62, 0);
    t.put(1, 2);
    t.entry(0xA002, 4, 1, 4000);  // PixelXDimension
    t.put(0, 4);
    return t.out;
}

TEST(CarriedExif, RebuiltInItsByteOrderWithTheOrientationUpright) {
    for (const bool big : {false, true}) {
        for (const uint16_t type : {uint16_t{3}, uint16_t{4}}) {
            SCOPED_TRACE(std::to_string(big) + " " + std::to_string(type));
            const std::vector<uint8_t> rebuilt = carriedExif(smallExif(big, type), false, true);
            ASSERT_FALSE(rebuilt.empty());
            EXPECT_EQ(rebuilt[0], big ? 'M' : 'I');
            const std::vector<ExifEntry> first = exifDirectory(rebuilt, 8);
            ASSERT_EQ(first.size(), 3u);
            EXPECT_EQ(first[0].value, 1u);
            const std::vector<ExifEntry> exif = exifDirectory(rebuilt, first[2].value);
            ASSERT_EQ(exif.size(), 1u);
            EXPECT_EQ(exif[0].value, 4000u);
            // The model's bytes moved with their entry.
            const std::string text(reinterpret_cast<const char*>(rebuilt.data()), rebuilt.size());
            EXPECT_NE(text.find(std::string("Cam 2\0", 6)), std::string::npos);
            // Not turned: the orientation stays.
            EXPECT_EQ(exifDirectory(carriedExif(smallExif(big, type), false, false), 8)[0].value,
                      8u);
        }
    }
}

TEST(CarriedExif, DamageIsLeftOut) {
    std::vector<uint8_t> outside = smallExif(false, 3);
    outside[8 + 2 + 12 + 8] = 0xF0;  // the model's offset, past the end
    const std::vector<uint8_t> kept = carriedExif(outside, false, true);
    EXPECT_EQ(exifDirectory(kept, 8).size(), 2u);
    // An EXIF directory that points back at the first ends after the depth it may have.
    EXPECT_FALSE(carriedExif(smallExif(true, 3, 8), false, true).empty());
    const std::vector<uint8_t> noTiff = {'I', 'I', 43, 0, 8, 0, 0, 0};
    EXPECT_TRUE(carriedExif(noTiff, false, true).empty());
    EXPECT_TRUE(carriedExif({}, false, true).empty());
}

std::vector<uint8_t> tinyRgb() {
    std::vector<uint8_t> rgb(6 * 5 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 11);
    return rgb;
}

// A profile large enough for three APP2 markers.
std::vector<uint8_t> bigProfile() {
    std::vector<uint8_t> icc(150000);
    for (size_t i = 0; i < icc.size(); ++i) icc[i] = uint8_t(i * 13 + i / 256);
    return icc;
}

TEST(PictureMetadata, FoundAgainInEveryFormat) {
    const std::vector<uint8_t> rgb = tinyRgb();
    const PictureMetadata carried{bigProfile(), carriedExif(smallExif(true, 3), false, true)};
    std::vector<uint8_t> png;
    std::vector<uint8_t> jpeg;
    std::vector<uint8_t> webp;
    ASSERT_EQ(encodePng(rgb.data(), 6, 5, 18, "s", png, nullptr, &carried), 0);
    ASSERT_EQ(encodeJpeg(rgb.data(), 6, 5, 18, 92, "s", &carried, jpeg), 0);
    ASSERT_EQ(encodeWebp(rgb.data(), 6, 5, 18, 92, false, "s", &carried, webp), 0);
    for (const auto* file : {&png, &jpeg, &webp}) {
        const PictureMetadata found = readPictureMetadata(*file);
        EXPECT_EQ(found.icc, carried.icc);
        EXPECT_EQ(found.exif, carried.exif);
        DecodedPicture picture;
        if (file != &webp) {
            EXPECT_EQ(decodePicture(*file, picture), 0);
        }
    }
}

// What a JPEG's markers cannot hold is left out rather than failing the picture: a profile above
// 255 markers, an EXIF block above one.
TEST(PictureMetadata, TooLargeForJpegMarkersIsLeftOut) {
    const std::vector<uint8_t> rgb = tinyRgb();
    PictureMetadata carried{std::vector<uint8_t>(255 * 65519 + 1, 7),
                            std::vector<uint8_t>(65528, 0)};
    carried.exif[0] = 'I';
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(encodeJpeg(rgb.data(), 6, 5, 18, 92, "", &carried, jpeg), 0);
    const PictureMetadata found = readPictureMetadata(jpeg);
    EXPECT_TRUE(found.icc.empty());
    EXPECT_TRUE(found.exif.empty());
    carried.icc.pop_back();
    carried.exif.pop_back();
    ASSERT_EQ(encodeJpeg(rgb.data(), 6, 5, 18, 92, "", &carried, jpeg), 0);
    EXPECT_EQ(readPictureMetadata(jpeg).icc.size(), carried.icc.size());
    EXPECT_EQ(readPictureMetadata(jpeg).exif.size(), carried.exif.size());
}

// Offset of the chunk \a type in \a png.
size_t chunkAt(const std::vector<uint8_t>& png, const char* type) {
    const std::string text(png.begin(), png.end());
    return text.find(type) - 4;
}

TEST(PictureMetadata, PngChecksums) {
    const std::vector<uint8_t> rgb = tinyRgb();
    const PictureMetadata carried{{1, 2, 3}, carriedExif(smallExif(false, 3), false, true)};
    std::vector<uint8_t> png;
    ASSERT_EQ(encodePng(rgb.data(), 6, 5, 18, "s", png, nullptr, &carried), 0);
    // An ancillary chunk with a wrong checksum is skipped, by the decoder and the walker.
    std::vector<uint8_t> damaged = png;
    damaged[chunkAt(png, "eXIf") + 8] ^= 1;
    DecodedPicture picture;
    EXPECT_EQ(decodePicture(damaged, picture), 0);
    EXPECT_TRUE(readPictureMetadata(damaged).exif.empty());
    EXPECT_EQ(readPictureMetadata(damaged).icc, carried.icc);
    // A critical one refuses the file, with the chunk named.
    damaged = png;
    damaged[chunkAt(png, "IDAT") + 9] ^= 1;
    std::string reason;
    DecodedPicture refused;
    EXPECT_EQ(decodePicture(damaged, refused, &reason), kPngCorrupt);
    EXPECT_EQ(reason, "the checksum of the IDAT chunk is wrong");
    // So does a signature with a byte changed, which is no BMP either.
    damaged = png;
    damaged[4] = '\n';
    EXPECT_EQ(pictureFormatOf(damaged), PictureFormat::kPng);
    EXPECT_EQ(decodePicture(damaged, refused, &reason), kPngCorrupt);
}

TEST(PictureMetadata, ScriptWithANulByteGoesIntoItsOwnChunk) {
    const std::vector<uint8_t> rgb = tinyRgb();
    const std::string script("BC 1,2,3\n\0\n", 11);
    std::vector<uint8_t> png;
    ASSERT_EQ(encodePng(rgb.data(), 6, 5, 18, script, png), 0);
    const std::string text(png.begin(), png.end());
    EXPECT_EQ(text.find("Plovane script"), std::string::npos);
    EXPECT_NE(text.find(kScriptChunk), std::string::npos);
    std::string read;
    ASSERT_TRUE(readRecipe(png, read));
    EXPECT_EQ(read, script);
}

TEST(PictureMetadata, LongScriptTakesSeveralComments) {
    const std::vector<uint8_t> rgb = tinyRgb();
    std::string script;
    for (int i = 0; script.size() < 150000; ++i) script += "' line " + std::to_string(i) + "\n";
    for (const std::string& text : {script, std::string()}) {
        std::vector<uint8_t> jpeg;
        ASSERT_EQ(encodeJpeg(rgb.data(), 6, 5, 18, 92, text, nullptr, jpeg), 0);
        std::string read = "x";
        ASSERT_TRUE(readRecipe(jpeg, read));
        EXPECT_EQ(read, text);
    }
}

// "Exif\0\0" and a block with one orientation, as an APP1 marker.
std::vector<uint8_t> exifMarker(uint16_t orientation) {
    TiffBuilder t(false);
    t.put(1, 2);
    t.entry(kOrientationTag, 3, 1, orientation);
    t.put(0, 4);
    std::vector<uint8_t> marker = {0xFF, 0xE1, 0, uint8_t(2 + 6 + t.out.size()), 'E', 'x', 'i',
                                   'f',  0,    0};
    marker.insert(marker.end(), t.out.begin(), t.out.end());
    return marker;
}

// Of two EXIF markers the first counts, for the orientation and for what is carried.
TEST(PictureMetadata, FirstExifMarkerCounts) {
    const std::vector<uint8_t> rgb = tinyRgb();
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(encodeJpeg(rgb.data(), 6, 5, 18, 92, "", nullptr, jpeg), 0);
    struct Case {
        uint16_t first, second;
        int32_t width;
    };
    for (const Case c : {Case{6, 1, 5}, Case{1, 6, 6}}) {
        SCOPED_TRACE(c.first);
        std::vector<uint8_t> file(jpeg.begin(), jpeg.begin() + 2);
        for (const uint16_t o : {c.first, c.second}) {
            const std::vector<uint8_t> marker = exifMarker(o);
            file.insert(file.end(), marker.begin(), marker.end());
        }
        file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
        DecodedPicture picture;
        ASSERT_EQ(decodePicture(file, picture), 0);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(exifDirectory(readPictureMetadata(file).exif, 8)[0].value, c.first);
    }
}

// Baseline (SOF0), the first component's sampling 1 x 1 from quality 90 up, else 2 x 2.
TEST(JpegEncoder, BaselineWithChromaWholeFromQuality90) {
    const std::vector<uint8_t> rgb = tinyRgb();
    for (const auto& [quality, sampling] : {std::pair{92, 0x11}, {90, 0x11}, {89, 0x22}}) {
        SCOPED_TRACE(quality);
        std::vector<uint8_t> jpeg;
        ASSERT_EQ(encodeJpeg(rgb.data(), 6, 5, 18, quality, "", nullptr, jpeg), 0);
        const std::string text(jpeg.begin(), jpeg.end());
        const size_t frame = text.find("\xFF\xC0");
        ASSERT_NE(frame, std::string::npos);
        // Marker, length, precision, height, width, components, then id and sampling.
        EXPECT_EQ(uint8_t(text[frame + 11]), sampling);
        EXPECT_EQ(text.find("\xFF\xC2"), std::string::npos);
    }
}

TEST(WebpEncoder, RefusesASideAboveItsLimit) {
    std::vector<uint8_t> row(3 * 16384);
    std::vector<uint8_t> webp;
    std::string reason;
    EXPECT_EQ(encodeWebp(row.data(), 16384, 1, row.size(), 92, false, "", nullptr, webp, &reason),
              kWebpTooLarge);
    EXPECT_EQ(reason, "a WebP picture is at most 16383 pixels wide and high");
}

}  // namespace
}  // namespace plovane
