// The playground's engine has no PNG or JPEG decoder of its own: the page decodes those pictures
// in the browser and hands the engine a BMP (or their pixels). A PNG or JPEG that reaches the
// engine all the same is refused with the decoder's code and a reason that says so.
#include <span>
#include <string>

#include "codec/jpeg_codec.h"
#include "codec/png_codec.h"

namespace plovane {

namespace {
constexpr const char kDecodedByThePage[] = "decoded by the page, not by the engine, here";
}  // namespace

int decodePng(std::span<const uint8_t>, DecodedPicture&, std::string* reason, uint64_t) {
    if (reason != nullptr) *reason = kDecodedByThePage;
    return kPngCorrupt;
}

int decodeJpeg(std::span<const uint8_t>, DecodedPicture&, std::string* reason, uint64_t) {
    if (reason != nullptr) *reason = kDecodedByThePage;
    return kJpegCorrupt;
}

// Nor does it write PNG files: the page asks for BMP files alone.
int encodePng(const uint8_t*, int32_t, int32_t, size_t, std::string_view, std::vector<uint8_t>&,
              std::string* reason) {
    if (reason != nullptr) *reason = "PNG files are not written here";
    return kPngEncodeFailed;
}

}  // namespace plovane
