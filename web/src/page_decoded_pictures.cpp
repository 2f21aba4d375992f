// The playground's engine has no PNG or JPEG decoder of its own: the page decodes those pictures
// in the browser and hands the engine a BMP. A PNG or JPEG that reaches the engine all the same is
// refused with the decoder's code and a reason that says so.
#include <span>
#include <string>

#include "codec/jpeg_codec.h"
#include "codec/png_codec.h"

namespace plovane {

namespace {
constexpr const char kDecodedByThePage[] = "decoded by the page, not by the engine, here";
}  // namespace

int decodePng(std::span<const uint8_t>, DecodedPicture&, std::string* reason, const DecodeLimits&) {
    if (reason != nullptr) *reason = kDecodedByThePage;
    return kPngCorrupt;
}

int decodeJpeg(std::span<const uint8_t>, DecodedPicture&, std::string* reason,
               const DecodeLimits&) {
    if (reason != nullptr) *reason = kDecodedByThePage;
    return kJpegCorrupt;
}

}  // namespace plovane
