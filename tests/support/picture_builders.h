// Picture files built from their parts, for the tests and the fuzz targets: PNG chunks with their
// checksums around any fields, and JPEG files of flat pictures, baseline or progressive, whose
// markers and scans are chosen one by one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plovane {

/// One PNG chunk: its length, its type, \a data and the checksum of type and data.
std::string pngChunk(const std::string& type, const std::string& data);

/// The IHDR chunk of a \a width x \a height picture.
std::string pngHeader(uint32_t width, uint32_t height, int bitDepth, int colourType,
                      int interlace = 0);

/// \a raw compressed as a zlib stream.
std::string zlibStream(const std::string& raw, int level = 9);

/// The signature, then \a chunks as they are, then IEND.
std::string pngFile(const std::vector<std::string>& chunks);

/// A PNG of \a width x \a height black pixels at \a bitDepth bits of grey, one IDAT.
std::string blackGreyPng(uint32_t width, uint32_t height, int bitDepth);

/// One scan of a progressive JPEG: the first coefficient and the last of its band, the bit
/// position before (\a high, 0 for a first scan) and after (\a low).
/// A DC scan (first 0) is interleaved over every component; an AC scan is over \a component, or
/// with -1 one scan for each component in turn.
struct JpegScan {
    int first = 0;
    int last = 0;
    int high = 0;
    int low = 0;
    int component = -1;
};

/// A flat mid-grey JPEG of one component or three (the first sampled 2 x 2 when \a subsampled),
/// every coefficient but the DC ones zero. With \a scans empty it is baseline: one interleaved
/// scan. Otherwise progressive. \a arithmetic only names the arithmetic coder in the frame's
/// marker (the scans stay Huffman-coded: for refusals before any scan is read).
struct JpegSpec {
    uint32_t width = 16;
    uint32_t height = 16;
    int components = 1;
    bool subsampled = false;
    std::vector<JpegScan> scans;
    bool arithmetic = false;
};
std::string flatJpeg(const JpegSpec& spec);

/// The scans of a grey picture's every coefficient refined bit by bit from \a low down to 0:
/// (1 + low) scans for the DC coefficient and for each of the 63 others.
std::vector<JpegScan> bitByBitScans(int low, int component = -1);

}  // namespace plovane
