// What a picture carries beside its pixels: the colour profile, the EXIF block and the script
// that made it, found in a PNG, JPEG or WebP file held in memory, and the EXIF block rewritten
// for a copy whose pixels are upright.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plovane {

/// The colour profile and EXIF block of a picture. \a exif is the TIFF structure alone, without
/// the "Exif\0\0" that a JPEG's APP1 marker puts before it.
struct PictureMetadata {
    std::vector<uint8_t> icc;
    std::vector<uint8_t> exif;
};

/// The ICC profile and the EXIF block of a PNG (iCCP, eXIf), JPEG (APP2 ICC_PROFILE markers, the
/// first APP1 EXIF marker) or WebP (ICCP, EXIF) \a file. What is damaged or missing stays empty:
/// a PNG chunk with a wrong checksum, a profile whose JPEG markers do not make it whole.
PictureMetadata readPictureMetadata(std::span<const uint8_t> file);

/// The EXIF block \a tiff rebuilt for a copy of the picture: the first directory (with its EXIF
/// and interoperability directories) without the thumbnail's directory and its picture, the GPS
/// directory only when \a keepLocation, the orientation 1 when \a upright (the pixels were turned
/// as it said). Entries of unknown types or whose values lie outside the block are left out.
/// Empty when \a tiff is no TIFF structure.
std::vector<uint8_t> carriedExif(std::span<const uint8_t> tiff, bool keepLocation, bool upright);

/// The TIFF tags and types the rewriting knows.
inline constexpr uint16_t kOrientationTag = 0x0112;
inline constexpr uint16_t kExifDirectoryTag = 0x8769;
inline constexpr uint16_t kGpsDirectoryTag = 0x8825;
inline constexpr uint16_t kInteropDirectoryTag = 0xA005;

/// The entries of one directory of an EXIF block, for readers of a rewritten block: the tag and,
/// for a SHORT or LONG of count 1, its value (else 0). Empty when \a offset is no directory.
struct ExifEntry {
    uint16_t tag;
    uint32_t value;
};
std::vector<ExifEntry> exifDirectory(std::span<const uint8_t> tiff, uint32_t offset);
/// The offset of the directory after the one at \a offset (0: none).
uint32_t nextExifDirectory(std::span<const uint8_t> tiff, uint32_t offset);

/// A JPEG's comment markers carry the script after this line, so that a viewer that shows the
/// comment shows what it is.
inline constexpr std::string_view kScriptCommentLabel = "Plovane script\n";

/// The XMP packet that carries \a script: its bytes as text where XML can hold them exactly,
/// else in base64.
std::string scriptXmp(std::string_view script);

/// The script that made the PNG, JPEG or WebP \a file, byte for byte: true, or false when it
/// holds none.
bool readRecipe(std::span<const uint8_t> file, std::string& script);

}  // namespace plovane
