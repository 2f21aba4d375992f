// Fuzz target: JPEG files built from fuzzed markers and scans through the decoder with the
// program's own budget and limits: the frame's size, components and sampling, baseline or
// progressive with a fuzzed list of scans (bands, bit positions, components), arithmetic coding
// named in the frame, an EXIF segment with a fuzzed orientation, and now and then a byte changed.
// The decoder must refuse or decode each without a fault, and a decoded picture must be whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/jpeg_codec.h"
#include "codec/picture.h"
#include "fuzzed_decode.h"
#include "support/picture_builders.h"

namespace {

using namespace plovane;

uint32_t pickSide(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            return data.ConsumeIntegralInRange<uint32_t>(0, 65535);
        case 1:
            return data.ConsumeIntegralInRange<uint32_t>(1, 4096);
        default:
            return data.ConsumeIntegralInRange<uint32_t>(1, 80);
    }
}

void putBig16(std::string& out, uint32_t value) {
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// An APP1 segment: "Exif", a TIFF header in either byte order and a directory of fuzzed entries
// among which the orientation may be, as SHORT or otherwise.
std::string exifSegment(FuzzedDataProvider& data) {
    const bool big = data.ConsumeBool();
    auto put16 = [big](std::string& out, uint32_t v) {
        if (big) {
            putBig16(out, v);
        } else {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>(v >> 8 & 0xFF);
        }
    };
    auto put32 = [&](std::string& out, uint32_t v) {
        if (big) {
            put16(out, v >> 16);
            put16(out, v & 0xFFFF);
        } else {
            put16(out, v & 0xFFFF);
            put16(out, v >> 16);
        }
    };
    std::string tiff = big ? "MM" : "II";
    put16(tiff,
          data.ConsumeIntegralInRange<int>(0, 15) == 0 ? data.ConsumeIntegral<uint16_t>() : 42);
    put32(tiff,
          data.ConsumeIntegralInRange<int>(0, 15) == 0 ? data.ConsumeIntegral<uint32_t>() : 8);
    const int entries = data.ConsumeIntegralInRange<int>(0, 4);
    put16(tiff, static_cast<uint32_t>(entries));
    for (int i = 0; i < entries; ++i) {
        put16(tiff, data.ConsumeBool() ? 0x0112 : data.ConsumeIntegral<uint16_t>());
        put16(tiff, data.ConsumeBool() ? 3 : data.ConsumeIntegralInRange<uint32_t>(1, 12));
        put32(tiff, 1);
        put16(tiff, data.ConsumeIntegralInRange<uint32_t>(0, 10));
        put16(tiff, 0);
    }
    if (data.ConsumeIntegralInRange<int>(0, 7) == 0) {
        tiff.resize(data.ConsumeIntegralInRange<size_t>(0, tiff.size()));
    }
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string segment("\xFF\xE1", 2);
    putBig16(segment, static_cast<uint32_t>(body.size() + 2));
    return segment + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    JpegSpec spec;
    spec.width = pickSide(data);
    spec.height = pickSide(data);
    spec.components = data.ConsumeBool() ? 1 : 3;
    spec.subsampled = data.ConsumeBool();
    spec.arithmetic = data.ConsumeIntegralInRange<int>(0, 15) == 0;
    if (data.ConsumeBool()) {
        // Progressive: mostly a sensible order, now and then anything.
        const int scans = data.ConsumeIntegralInRange<int>(1, 300);
        for (int i = 0; i < scans && data.remaining_bytes() > 0; ++i) {
            JpegScan scan;
            scan.first = data.ConsumeIntegralInRange<int>(0, 63);
            scan.last = scan.first == 0 && data.ConsumeBool()
                            ? 0
                            : data.ConsumeIntegralInRange<int>(scan.first, 63);
            scan.high = data.ConsumeIntegralInRange<int>(0, 3);
            scan.low = data.ConsumeIntegralInRange<int>(0, 3);
            scan.component = data.ConsumeIntegralInRange<int>(-1, 2);
            spec.scans.push_back(scan);
        }
        if (data.ConsumeBool()) {
            const std::vector<JpegScan> sensible = bitByBitScans(
                data.ConsumeIntegralInRange<int>(0, 5), data.ConsumeIntegralInRange<int>(-1, 2));
            spec.scans.insert(spec.scans.begin(), sensible.begin(), sensible.end());
        }
    }
    // A large picture's scans are built for a small one, and the frame then claims the large
    // size: the decoder must refuse the file from its size, and the build stays quick.
    const uint32_t claimedWidth = spec.width;
    const uint32_t claimedHeight = spec.height;
    const bool large = uint64_t{spec.width} * spec.height > (uint64_t{1} << 22);
    if (large) spec.width = spec.height = 64;
    std::string file = flatJpeg(spec);
    if (large) {
        // The frame follows the start of image and the quantisation table (2 + 69 bytes): its
        // height and width come after the marker, the length and the precision.
        constexpr size_t kFrameSize = 2 + 69 + 5;
        file[kFrameSize] = static_cast<char>(claimedHeight >> 8);
        file[kFrameSize + 1] = static_cast<char>(claimedHeight);
        file[kFrameSize + 2] = static_cast<char>(claimedWidth >> 8);
        file[kFrameSize + 3] = static_cast<char>(claimedWidth);
    }
    if (data.ConsumeBool()) file.insert(2, exifSegment(data));
    const int changes = data.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < changes && file.size() > 3; ++i) {
        file[data.ConsumeIntegralInRange<size_t>(3, file.size() - 1)] =
            static_cast<char>(data.ConsumeIntegral<uint8_t>());
    }
    if (data.ConsumeIntegralInRange<int>(0, 7) == 0) {
        file.resize(data.ConsumeIntegralInRange<size_t>(3, file.size()));
    }

    fuzz::decodeWithFuzzedLimits(data, file);
    return 0;
}
