// The playground's engine has no WebP writer: libwebp is not built for it, and the page writes
// BMP and PNG files alone. A request for a WebP is refused with the encoder's code and a reason.
#include "codec/picture.h"
#include "codec/webp_codec.h"

namespace plovane {

int encodeWebp(const uint8_t*, int32_t, int32_t, size_t, int, bool, std::string_view,
               const PictureMetadata*, std::vector<uint8_t>&, std::string* reason) {
    if (reason != nullptr) *reason = "WebP files are not written here";
    return kWebpEncodeFailed;
}

}  // namespace plovane
