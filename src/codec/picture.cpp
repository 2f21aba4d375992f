// Decoded pictures: the format by signature and the decoder it picks.
#include "codec/picture.h"

#include <cstdio>

#include "codec/jpeg_codec.h"
#include "codec/png_codec.h"

namespace plovane {

PictureFormat pictureFormatOf(std::span<const uint8_t> file) {
    constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A signature with one or two bytes changed (a line-end conversion, a bit flipped) is a
    // damaged PNG, for the PNG decoder to refuse, not a BMP: a BMP begins with "BM".
    if (file.size() >= sizeof kPng) {
        int changed = 0;
        for (size_t i = 0; i < sizeof kPng; ++i) changed += file[i] != kPng[i];
        if (changed <= 2) return PictureFormat::kPng;
    }
    // Start of image, then the 0xFF of the next marker.
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) {
        return PictureFormat::kJpeg;
    }
    return PictureFormat::kOther;
}

std::string budgetReason(uint64_t budget) {
    char text[96];
    // The shift by 20 bits drops any part of a MiB: the default budget of 1 << 30 bytes prints as
    // 1024, and a budget under 1 MiB prints as 0.
    std::snprintf(text, sizeof text, "the decoded picture would take more than %llu MiB",
                  static_cast<unsigned long long>(budget >> 20));
    return text;
}

int decodePicture(std::span<const uint8_t> file, DecodedPicture& picture, std::string* reason,
                  const DecodeLimits& limits) {
    const PictureFormat format = pictureFormatOf(file);
    if (format == PictureFormat::kOther) return -1;
    if (limits.cancelNow()) {
        if (reason) *reason = kCancelReason;
        return kPictureCancelled;
    }
    return format == PictureFormat::kPng ? decodePng(file, picture, reason, limits)
                                         : decodeJpeg(file, picture, reason, limits);
}

int decodePicture(std::span<const uint8_t> file, DecodedPicture& picture, std::string* reason,
                  uint64_t budget) {
    DecodeLimits limits;
    limits.budget = budget;
    return decodePicture(file, picture, reason, limits);
}

}  // namespace plovane
