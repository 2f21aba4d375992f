// Fuzz target: PNG files built from fuzzed fields, with every chunk's checksum right, through the
// decoder with the program's own budget and limits: the header's size, depth, colour type and
// interlacing, a palette and transparency, text chunks, and image data of fuzzed filtered rows
// compressed and cut into IDAT chunks. The decoder must refuse or decode each without a fault,
// and a decoded picture must be whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/picture.h"
#include "codec/png_codec.h"
#include "fuzzed_decode.h"
#include "support/picture_builders.h"

namespace {

using namespace plovane;

// The filtered rows are made at most this large, so that no input takes long; a header may claim
// far more, which the decoder must refuse.
constexpr size_t kMostRawBytes = size_t{1} << 22;

constexpr uint8_t kDepthsOfType[7][5] = {
    {1, 2, 4, 8, 16}, {0}, {8, 16}, {1, 2, 4, 8}, {8, 16}, {0}, {8, 16},
};

uint32_t pickSide(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            return data.ConsumeIntegral<uint32_t>();  // anything, also 0 and beyond 2^31
        case 1:
            return data.ConsumeIntegralInRange<uint32_t>(1, 1u << 26);
        default:
            return data.ConsumeIntegralInRange<uint32_t>(1, 96);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const uint32_t width = pickSide(data);
    const uint32_t height = pickSide(data);
    int colourType = data.PickValueInArray({0, 2, 3, 4, 6});
    int depth = 0;
    if (data.ConsumeIntegralInRange<int>(0, 15) == 0) {
        colourType = data.ConsumeIntegral<uint8_t>();
        depth = data.ConsumeIntegral<uint8_t>();
    } else {
        const uint8_t* depths = kDepthsOfType[colourType];
        int count = 0;
        while (count < 5 && depths[count] != 0) ++count;
        depth = depths[data.ConsumeIntegralInRange<int>(0, count - 1)];
    }
    const int interlace = data.ConsumeIntegralInRange<int>(0, 8) == 0 ? 1 : 0;

    std::vector<std::string> chunks{pngHeader(width, height, depth, colourType, interlace)};
    if (data.ConsumeBool()) {
        chunks.push_back(pngChunk("tEXt", data.ConsumeRandomLengthString(64)));
    }
    if (data.ConsumeBool()) {
        chunks.push_back(pngChunk(
            "zTXt", std::string("k\0\0", 3) + zlibStream(data.ConsumeRandomLengthString(256))));
    }
    if (colourType == 3 || data.ConsumeIntegralInRange<int>(0, 7) == 0) {
        const int entries = data.ConsumeIntegralInRange<int>(0, 257);
        chunks.push_back(pngChunk("PLTE", data.ConsumeBytesAsString(size_t(entries) * 3)));
    }
    if (data.ConsumeBool()) {
        chunks.push_back(pngChunk(
            "tRNS", data.ConsumeBytesAsString(data.ConsumeIntegralInRange<size_t>(0, 260))));
    }

    // The filtered rows: as many bytes as the header claims (up to the cap), fuzzed filter bytes
    // and samples repeated from a fuzzed pattern.
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t claimed = pngFilteredBytes(
        width, height, channels * (depth > 0 && depth <= 16 ? depth : 8), interlace != 0);
    uint64_t rawBytes = claimed;
    if (data.ConsumeIntegralInRange<int>(0, 7) == 0) rawBytes = data.ConsumeIntegral<uint16_t>();
    if (rawBytes > kMostRawBytes) rawBytes = kMostRawBytes;
    const std::string pattern = data.ConsumeRandomLengthString(512);
    std::string raw(static_cast<size_t>(rawBytes), '\0');
    for (size_t i = 0; !pattern.empty() && i < raw.size(); ++i)
        raw[i] = pattern[i % pattern.size()];
    std::string compressed = zlibStream(raw, data.ConsumeIntegralInRange<int>(0, 9));
    if (data.ConsumeIntegralInRange<int>(0, 15) == 0 && !compressed.empty()) {
        compressed.resize(data.ConsumeIntegralInRange<size_t>(0, compressed.size()));
    }
    const size_t pieces = data.ConsumeIntegralInRange<size_t>(1, 4);
    const size_t step = compressed.size() / pieces + 1;
    for (size_t at = 0; at < compressed.size(); at += step) {
        chunks.push_back(pngChunk("IDAT", compressed.substr(at, step)));
    }
    if (compressed.empty()) chunks.push_back(pngChunk("IDAT", ""));
    std::string file = pngFile(chunks);
    // Now and then a byte of the file changed (its checksum then fails, or a field goes wrong).
    if (data.ConsumeIntegralInRange<int>(0, 15) == 0 && file.size() > 8) {
        file[data.ConsumeIntegralInRange<size_t>(8, file.size() - 1)] ^=
            static_cast<char>(data.ConsumeIntegralInRange<int>(1, 255));
    }

    fuzz::decodeWithFuzzedLimits(data, file);
    return 0;
}
