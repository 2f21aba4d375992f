// Fuzz target: PNG and JPEG bytes through the picture decoders and through the readers of what a
// picture carries beside its pixels (profile, EXIF, the script), and a decoded picture's colours
// back through the PNG writer with the EXIF block rebuilt for a copy. The budget is cut to 16 MiB
// so that no input takes long; the refusal of larger pictures is the same code path at any budget.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/metadata.h"
#include "codec/picture.h"
#include "codec/png_codec.h"

namespace {

constexpr uint64_t kFuzzBudget = uint64_t{1} << 24;
constexpr int32_t kMostPixelsToEncode = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plovane;
    // The walkers of the containers and the EXIF rebuild read the file as hostile as it comes,
    // and what they rebuild is read again as a copy's EXIF would be.
    const PictureMetadata found = readPictureMetadata({data, size});
    PictureMetadata carried;
    carried.icc = found.icc;
    carried.exif = carriedExif(found.exif, (size & 1) != 0, (size & 2) != 0);
    (void)carriedExif(carried.exif, true, true);
    std::string script;
    (void)readRecipe({data, size}, script);
    DecodedPicture picture;
    std::string reason;
    if (decodePicture({data, size}, picture, &reason, kFuzzBudget) != 0) return 0;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.sampleBytes != picture.rowBytes() * static_cast<size_t>(picture.height)) {
        __builtin_trap();
    }
    if (int64_t{picture.width} * picture.height > kMostPixelsToEncode) return 0;
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const uint16_t v = picture.sample(x, y, c);
                rgb.push_back(static_cast<uint8_t>(picture.bitsPerChannel == 16 ? v >> 8 : v));
            }
        }
    }
    std::vector<uint8_t> png;
    const size_t stride = static_cast<size_t>(picture.width) * 3;
    if (encodePng(rgb.data(), picture.width, picture.height, stride, "FI\n", png, nullptr,
                  &carried) != 0) {
        __builtin_trap();
    }
    return 0;
}
