// The structure fuzzers' common end: a built picture file decoded with the program's own limits,
// a pixel limit and now and then a cancel taken from the input, and the decoder's promises
// about what it hands back checked.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "codec/picture.h"

namespace plovane::fuzz {

// A cancel check that answers yes once it has been asked \a polls times (never when negative).
struct CancelAfter {
    int polls;
    static bool check(void* user) {
        auto* cancel = static_cast<CancelAfter*>(user);
        return cancel->polls >= 0 && cancel->polls-- == 0;
    }
};

inline void decodeWithFuzzedLimits(FuzzedDataProvider& data, const std::string& file) {
    DecodeLimits limits;  // the program's own budget
    limits.widest = 34636832;
    limits.mostPixels = data.ConsumeBool() ? 0 : data.ConsumeIntegral<uint32_t>();
    // Now and then a cancel after some polls.
    CancelAfter cancel{data.ConsumeIntegralInRange<int>(0, 7) == 0 ? data.ConsumeIntegral<uint8_t>()
                                                                   : -1};
    limits.cancelled = CancelAfter::check;
    limits.user = &cancel;
    DecodedPicture picture;
    std::string reason;
    const int code = decodePicture({reinterpret_cast<const uint8_t*>(file.data()), file.size()},
                                   picture, &reason, limits);
    if (code != 0) return;
    if (picture.width <= 0 || picture.height <= 0) __builtin_trap();
    if (picture.headerOnly != (picture.samples == nullptr)) __builtin_trap();
    if (!picture.headerOnly &&
        picture.sampleBytes != picture.rowBytes() * static_cast<size_t>(picture.height)) {
        __builtin_trap();
    }
}

}  // namespace plovane::fuzz
