// Pixels in and out of a render.
#include "library/pixels.h"

#include <cstring>
#include <memory>
#include <new>

namespace plovane {

namespace {

// The layout of one input pixel; channels times bytesPerChannel is its size in bytes, 6 for three
// channels of 2 bytes.
struct FormatShape {
    int channels;
    int bytesPerChannel;
};

// The channels and the bytes a channel of a PLOVANE_* format; {0, 0} for an unknown one.
FormatShape shapeOf(int format) {
    switch (format) {
        case PLOVANE_RGB8:
            return {3, 1};
        case PLOVANE_RGBA8:
            return {4, 1};
        case PLOVANE_RGB16:
            return {3, 2};
        case PLOVANE_RGBA16:
            return {4, 2};
        default:
            return {0, 0};
    }
}

// Returns the code it is given, so a check can store its words and leave in one statement; a null
// reason drops the words.
int refuse(int code, const char* words, std::string* reason) {
    if (reason != nullptr) *reason = words;
    return code;
}

}  // namespace

// The checks run before any allocation, and picture is assigned only after the last row is copied,
// so a failure leaves it as it was.
int pictureOfImage(const plovane_image& image, DecodedPicture& picture, std::string* reason,
                   uint64_t budget) {
    const FormatShape shape = shapeOf(image.format);
    if (shape.channels == 0) return refuse(kPixelsInvalid, "the pixels' format is unknown", reason);
    if (image.data == nullptr) return refuse(kPixelsInvalid, "the pixels have no data", reason);
    if (image.width < 1 || image.height < 1) {
        return refuse(kPixelsInvalid, "the pixels' size is below 1 x 1", reason);
    }
    const size_t width = static_cast<size_t>(image.width);
    const size_t height = static_cast<size_t>(image.height);
    const uint64_t pixelBytes = uint64_t(shape.channels) * uint64_t(shape.bytesPerChannel);
    // The stride counts bytes and may exceed the row: 5 pixels of PLOVANE_RGB8 need at least 15,
    // and a stride of 16 leaves one byte that is never copied.
    if (uint64_t(image.stride) < uint64_t(width) * pixelBytes) {
        return refuse(kPixelsInvalid, "the pixels' stride is shorter than a row", reason);
    }
    // The result has four channels even when the input has three: 100 x 50 pixels of PLOVANE_RGB16
    // take 100 * 50 * 4 * 2 = 40000 bytes.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4 * uint64_t(shape.bytesPerChannel);
    if (bytes > budget) {
        if (reason != nullptr) *reason = budgetReason(budget);
        return kPngTooLarge;
    }
    const size_t size = static_cast<size_t>(bytes);
    // The nothrow form gives null instead of throwing. The memory starts uninitialised, and the
    // loop below fills all of it. On this failure reason is left unchanged.
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[size]);
    if (!samples) return kPictureNoMemory;
    const auto* rows = static_cast<const uint8_t*>(image.data);
    const size_t sample = static_cast<size_t>(shape.bytesPerChannel);
    const size_t from = static_cast<size_t>(shape.channels) * sample;
    uint8_t* to = samples.get();
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = rows + y * image.stride;
        // Four channels already have the result's layout, so the row is copied in one piece.
        if (shape.channels == 4) {
            std::memcpy(to, row, width * from);
            to += width * from;
            continue;
        }
        // Red, green, blue, then an opaque alpha (every bit set), as a PNG without alpha
        // decodes.
        for (size_t x = 0; x < width; ++x, row += from, to += 4 * sample) {
            std::memcpy(to, row, from);
            std::memset(to + from, 0xff, sample);
        }
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.bitsPerChannel = 8 * shape.bytesPerChannel;
    // Counts the caller's channels, not the stored four: PLOVANE_RGB16 shows 48 although each
    // stored pixel has 64 bits.
    picture.shownBits = 8 * shape.channels * shape.bytesPerChannel;
    picture.formatName = "pixels";
    picture.samples = std::move(samples);
    picture.sampleBytes = size;
    return 0;
}

int BmpStreamHeader::takeHeader(const unsigned char*& bytes, size_t& size) {
    // Stops at the first pixel byte, leaving bytes and size at the pixel data for feed. Until the
    // 14th byte the offset is still 0, which keeps the loop going.
    while (size > 0 && (dataOffset == 0 || header.size() < dataOffset)) {
        header.push_back(*bytes++);
        --size;
        if (header.size() == 14) {
            dataOffset = uint32_t(header[10]) | uint32_t(header[11]) << 8 |
                         uint32_t(header[12]) << 16 | uint32_t(header[13]) << 24;
            // The writer's headers are 12 or 40 bytes after the file header.
            if (dataOffset < 26 || dataOffset > 54) return -1;
        }
        // Tested right after a byte is added, so 1 is returned once; later calls skip the loop and
        // return 0.
        if (dataOffset != 0 && header.size() == dataOffset) {
            const bool os2 = dataOffset == 26;
            // Reads a little-endian number from its highest byte down. The lower bound of 26 on
            // dataOffset keeps the furthest read, byte 25, inside the header.
            auto field = [this](size_t at, int bytesWide) {
                uint32_t value = 0;
                for (int i = bytesWide - 1; i >= 0; --i)
                    value = value << 8 | header[at + size_t(i)];
                return value;
            };
            // The short header holds 16-bit sizes, which cannot turn negative here, so only the
            // longer one can give a top-down picture.
            width = static_cast<int32_t>(os2 ? field(18, 2) : field(18, 4));
            const int32_t storedHeight =
                os2 ? static_cast<int32_t>(field(20, 2)) : static_cast<int32_t>(field(22, 4));
            topDown = storedHeight < 0;
            height = topDown ? -storedHeight : storedHeight;
            // Rows are padded to a multiple of 4 bytes: a width of 5 has 15 pixel bytes and a
            // rowBytes of 16.
            rowBytes = (3 * uint64_t(width > 0 ? width : 0) + 3) / 4 * 4;
            const uint64_t total = 3 * uint64_t(width) * uint64_t(height);
            if (width <= 0 || height <= 0 || total > kPictureBudget) return -1;
            return 1;
        }
    }
    return 0;
}

int PictureCollector::feed(const unsigned char* bytes, size_t size) {
    const int taken = takeHeader(bytes, size);
    if (taken < 0) return -1;
    if (taken > 0) {
        try {
            rgb.assign(3 * size_t(width) * size_t(height), 0);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    const uint64_t pixelBytes = 3 * uint64_t(width);
    // With an incomplete header size is already 0 here, so the division by rowBytes is not reached
    // while that is 0. pixelBytesSeen carries the position between calls, so a row may arrive in
    // pieces.
    for (; size > 0; --size, ++bytes, ++pixelBytesSeen) {
        const uint64_t row = pixelBytesSeen / rowBytes;
        const uint64_t column = pixelBytesSeen % rowBytes;
        // Drops the padding and whatever follows the last row.
        if (row >= uint64_t(height) || column >= pixelBytes) continue;
        const uint64_t y = topDown ? row : uint64_t(height) - 1 - row;
        // Stored blue, green, red; held red, green, blue.
        const uint64_t channel = 2 - column % 3;
        // For a bottom-up 5 x 2 picture, byte 17 is row 1, column 1, so y is 0 and channel 1:
        // index 1, the green of the top left pixel.
        rgb[static_cast<size_t>((y * uint64_t(width) + column / 3) * 3 + channel)] = *bytes;
    }
    return 0;
}

}  // namespace plovane
