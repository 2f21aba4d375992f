// PNG files: the libspng decoder behind the budget and the compressed-data test, and the
// writer of the chunks around the image data that png_deflate compresses.
#include "codec/png_codec.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "codec/png_deflate.h"

namespace plovane {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Ancillary chunks (text, profiles) are kept by the decoder up to these sizes; a file in memory
// could not hold more of them, but a compressed text chunk could inflate to more.
constexpr size_t kChunkSizeLimit = size_t{1} << 24;
constexpr size_t kChunkCacheLimit = size_t{1} << 26;

// The image data goes in chunks of this many bytes (the last one shorter).
constexpr size_t kImageChunkBytes = 8192;

uint32_t loadBig32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void storeBig32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// The data bytes of every IDAT chunk, walking the chunks from the signature on. A chunk that runs
// past the end of the file counts only the bytes the file has.
uint64_t compressedBytes(std::span<const uint8_t> file) {
    uint64_t total = 0;
    size_t at = sizeof kPngSignature;
    while (at + 8 <= file.size()) {
        const uint64_t length = loadBig32(file.data() + at);
        const uint8_t* type = file.data() + at + 4;
        const uint64_t left = file.size() - (at + 8);
        if (std::memcmp(type, "IDAT", 4) == 0) total += length < left ? length : left;
        if (std::memcmp(type, "IEND", 4) == 0 || length + 4 > left) break;
        at += static_cast<size_t>(8 + length + 4);
    }
    return total;
}

// A critical chunk (IHDR, PLTE, IDAT, IEND: an upper-case first letter) whose checksum is wrong
// refuses the file, as strict decoders refuse it: libspng does not check the last image
// data chunk before the picture ends. Walks the whole chunks up to IEND; a chunk cut short is left
// to the decoder. An ancillary chunk's checksum is the decoder's, which then skips the chunk.
bool criticalChecksumsHold(std::span<const uint8_t> file, std::string* reason) {
    size_t at = sizeof kPngSignature;
    while (at + 12 <= file.size()) {
        const uint64_t length = loadBig32(file.data() + at);
        if (length > file.size() - at - 12) break;
        const uint8_t* type = file.data() + at + 4;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical) {
            const uLong crc = crc32(0, type, static_cast<uInt>(4 + length));
            if (static_cast<uint32_t>(crc) != loadBig32(type + 4 + length)) {
                if (reason) {
                    *reason = "the checksum of the " +
                              std::string(reinterpret_cast<const char*>(type), 4) +
                              " chunk is wrong";
                }
                return false;
            }
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += static_cast<size_t>(12 + length);
    }
    return true;
}

// The ancillary chunks the decoder keeps (text, profiles) take their own bytes, or for a
// compressed one what they may inflate to, up to the cache limit.
uint64_t ancillaryBytes(std::span<const uint8_t> file) {
    uint64_t total = 0;
    size_t at = sizeof kPngSignature;
    while (at + 8 <= file.size() && total < kChunkCacheLimit) {
        const uint64_t length = loadBig32(file.data() + at);
        const uint8_t* type = file.data() + at + 4;
        const uint64_t left = file.size() - (at + 8);
        const uint64_t held = length < left ? length : left;
        const bool critical = (type[0] & 0x20) == 0;
        const bool compressed = std::memcmp(type, "zTXt", 4) == 0 ||
                                std::memcmp(type, "iTXt", 4) == 0 ||
                                std::memcmp(type, "iCCP", 4) == 0;
        if (!critical) total += compressed ? held * kInflateRatioLimit : held;
        if (std::memcmp(type, "IEND", 4) == 0 || length + 4 > left) break;
        at += static_cast<size_t>(8 + length + 4);
    }
    return total < kChunkCacheLimit ? total : kChunkCacheLimit;
}

int bitsPerPixelOf(const spng_ihdr& ihdr);

// What the decoder itself takes beside the picture: two filtered rows of the file, for an
// interlaced one a row of the picture, the kept chunks, and the inflater's state (with room).
uint64_t decoderBytes(std::span<const uint8_t> file, const spng_ihdr& ihdr, int bitsPerPixel) {
    constexpr uint64_t kInflaterBytes = uint64_t{1} << 20;
    const uint64_t scanline = 1 + (uint64_t{ihdr.width} * uint64_t(bitsPerPixel) + 7) / 8;
    const uint64_t row = uint64_t{ihdr.width} * 4 * (ihdr.bit_depth == 16 ? 2 : 1);
    return 2 * scanline + (ihdr.interlace_method != 0 ? row : 0) + ancillaryBytes(file) +
           kInflaterBytes;
}

int bitsPerPixelOf(const spng_ihdr& ihdr) {
    switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_GRAYSCALE:
        case SPNG_COLOR_TYPE_INDEXED:
            return ihdr.bit_depth;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            return 2 * ihdr.bit_depth;
        case SPNG_COLOR_TYPE_TRUECOLOR:
            return 3 * ihdr.bit_depth;
        default:
            return 4 * ihdr.bit_depth;
    }
}

// Frees the context on every way out.
struct SpngContext {
    spng_ctx* ctx;
    explicit SpngContext(int flags) : ctx(spng_ctx_new(flags)) {}
    ~SpngContext() { spng_ctx_free(ctx); }
    SpngContext(const SpngContext&) = delete;
    SpngContext& operator=(const SpngContext&) = delete;
};

int failWith(int code, int error, std::string* reason) {
    if (reason) *reason = spng_strerror(error);
    return code;
}

// One chunk: its length, its type, the bytes of \a head and then of \a data, and the CRC of
// type and data.
void appendChunk(std::vector<uint8_t>& out, const char* type, std::string_view head,
                 std::span<const uint8_t> data) {
    const size_t start = out.size();
    const size_t length = head.size() + data.size();
    out.resize(start + 8 + length + 4);
    uint8_t* p = out.data() + start;
    storeBig32(p, static_cast<uint32_t>(length));
    std::memcpy(p + 4, type, 4);
    if (!head.empty()) std::memcpy(p + 8, head.data(), head.size());
    if (!data.empty()) std::memcpy(p + 8 + head.size(), data.data(), data.size());
    uLong crc = crc32(0, p + 4, static_cast<uInt>(4 + length));
    storeBig32(p + 8 + length, static_cast<uint32_t>(crc));
}

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void appendTextChunk(std::vector<uint8_t>& out, std::string_view keyword, std::string_view text) {
    std::string head(keyword);
    head += '\0';  // ends the keyword
    appendChunk(out, "tEXt", head, bytesOf(text));
}

// The profile under a name of its own, compressed (method 0, zlib): 0, or -1 when zlib failed.
int appendProfileChunk(std::vector<uint8_t>& out, std::span<const uint8_t> icc) {
    uLongf size = compressBound(static_cast<uLong>(icc.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, icc.data(), static_cast<uLong>(icc.size()), 9) != Z_OK) {
        return -1;
    }
    packed.resize(size);
    appendChunk(out, "iCCP", std::string_view("ICC profile\0\0", 13), packed);
    return 0;
}

}  // namespace

uint64_t pngFilteredBytes(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced) {
    auto passBytes = [bitsPerPixel](uint64_t columns, uint64_t rows) -> uint64_t {
        if (columns == 0 || rows == 0) return 0;
        return rows * (1 + (columns * static_cast<uint64_t>(bitsPerPixel) + 7) / 8);
    };
    if (!interlaced) return passBytes(width, height);
    // Adam7: the first column and row of each pass, and the steps between them.
    constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& pass : kPasses) {
        const uint64_t columns =
            width > uint32_t(pass[0])
                ? (width - uint32_t(pass[0]) + uint32_t(pass[2]) - 1) / uint32_t(pass[2])
                : 0;
        const uint64_t rows =
            height > uint32_t(pass[1])
                ? (height - uint32_t(pass[1]) + uint32_t(pass[3]) - 1) / uint32_t(pass[3])
                : 0;
        total += passBytes(columns, rows);
    }
    return total;
}

int decodePng(std::span<const uint8_t> file, DecodedPicture& picture, std::string* reason,
              const DecodeLimits& limits) {
    SpngContext context(0);
    spng_ctx* ctx = context.ctx;
    if (ctx == nullptr) return kPictureNoMemory;
    spng_set_chunk_limits(ctx, kChunkSizeLimit, kChunkCacheLimit);
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    int error = spng_set_png_buffer(ctx, file.data(), file.size());
    if (error != 0) return failWith(kPngCorrupt, error, reason);
    spng_ihdr ihdr{};
    error = spng_get_ihdr(ctx, &ihdr);
    if (error != 0) return failWith(kPngCorrupt, error, reason);

    const bool wide = ihdr.bit_depth == 16;
    const uint64_t bytes = uint64_t{ihdr.width} * ihdr.height * 4 * (wide ? 2 : 1);
    const int bitsPerPixel = bitsPerPixelOf(ihdr);
    if (bytes + decoderBytes(file, ihdr, bitsPerPixel) > limits.budget) {
        if (reason) *reason = budgetReason(limits.budget);
        return kPngTooLarge;
    }
    if (!criticalChecksumsHold(file, reason)) return kPngCorrupt;
    const uint64_t compressed = compressedBytes(file);
    if (compressed == 0) {
        if (reason) *reason = "the file holds no image data (IDAT)";
        return kPngCorrupt;
    }
    const uint64_t filtered =
        pngFilteredBytes(ihdr.width, ihdr.height, bitsPerPixel, ihdr.interlace_method != 0);
    if (filtered > compressed * kInflateRatioLimit) {
        if (reason) *reason = "the header claims more pixels than the compressed data can hold";
        return kPngDataTooShort;
    }

    picture.width = static_cast<int32_t>(ihdr.width);
    picture.height = static_cast<int32_t>(ihdr.height);
    picture.bitsPerChannel = wide ? 16 : 8;
    picture.shownBits = bitsPerPixel;
    picture.formatName = "PNG";
    if (limits.refuses(ihdr.width, ihdr.height)) {
        picture.headerOnly = true;
        return 0;
    }
    const int format = wide ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    size_t size = 0;
    error = spng_decoded_image_size(ctx, format, &size);
    if (error != 0) return failWith(kPngCorrupt, error, reason);
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[size]);
    if (!samples) return kPictureNoMemory;
    // Row by row, so that a cancel is seen between rows; an interlaced picture's rows of each
    // pass land in their places.
    error = spng_decode_image(ctx, nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    const size_t rowBytes = size / ihdr.height;
    while (error == 0) {
        if (limits.cancelNow()) {
            if (reason) *reason = kCancelReason;
            return kPictureCancelled;
        }
        spng_row_info row{};
        error = spng_get_row_info(ctx, &row);
        if (error != 0) break;
        error = spng_decode_row(ctx, samples.get() + size_t{row.row_num} * rowBytes, rowBytes);
    }
    if (error != SPNG_EOI) return failWith(kPngCorrupt, error, reason);

    picture.samples = std::move(samples);
    picture.sampleBytes = size;
    return 0;
}

int encodePng(const uint8_t* rgb, int32_t width, int32_t height, size_t stride,
              std::string_view script, std::vector<uint8_t>& png, std::string* reason,
              const PictureMetadata* carried, int threads) {
    if (width <= 0) return failWith(kPngEncodeFailed, SPNG_EWIDTH, reason);
    if (height <= 0) return failWith(kPngEncodeFailed, SPNG_EHEIGHT, reason);
    std::vector<uint8_t> imageData;
    const int deflated = deflatePngRows(rgb, width, height, stride, threads, imageData, reason);
    if (deflated != 0) return deflated;
    return assemblePng(width, height, script, imageData, png, reason, carried);
}

int assemblePng(int32_t width, int32_t height, std::string_view script,
                std::span<const uint8_t> imageData, std::vector<uint8_t>& png, std::string* reason,
                const PictureMetadata* carried) {
    if (width <= 0) return failWith(kPngEncodeFailed, SPNG_EWIDTH, reason);
    if (height <= 0) return failWith(kPngEncodeFailed, SPNG_EHEIGHT, reason);
    try {
        // Each chunk adds 12 bytes to its data; the text chunks and the header fit in the 256.
        size_t carriedBytes = 0;
        if (carried != nullptr) carriedBytes = carried->icc.size() + carried->exif.size() + 64;
        png.reserve(imageData.size() + (imageData.size() / kImageChunkBytes + 1) * 12 +
                    script.size() + carriedBytes + 256);
        png.assign(kPngSignature, kPngSignature + sizeof kPngSignature);
        uint8_t header[13];
        storeBig32(header, static_cast<uint32_t>(width));
        storeBig32(header + 4, static_cast<uint32_t>(height));
        header[8] = 8;   // bit depth
        header[9] = 2;   // colour type: RGB
        header[10] = 0;  // compression: deflate
        header[11] = 0;  // filter method: the five filters
        header[12] = 0;  // no interlace
        appendChunk(png, "IHDR", {}, header);
        // The profile, the EXIF block and the text chunks go after the header, before the image
        // data, so that a reader of the headers alone finds them.
        if (carried != nullptr && !carried->icc.empty() &&
            appendProfileChunk(png, carried->icc) != 0) {
            return failWith(kPngEncodeFailed, SPNG_EZLIB, reason);
        }
        if (carried != nullptr && !carried->exif.empty()) {
            appendChunk(png, "eXIf", {}, carried->exif);
        }
        appendTextChunk(png, "Software", kSoftwareName);
        if (script.find('\0') == std::string_view::npos) {
            appendTextChunk(png, kScriptKeyword, script);
        } else {
            appendChunk(png, kScriptChunk.data(), {}, bytesOf(script));
        }
        for (size_t at = 0; at < imageData.size(); at += kImageChunkBytes) {
            appendChunk(png, "IDAT", {},
                        imageData.subspan(at, std::min(kImageChunkBytes, imageData.size() - at)));
        }
        appendChunk(png, "IEND", {}, {});
    } catch (const std::bad_alloc&) {
        return failWith(kPngEncodeFailed, SPNG_EMEM, reason);
    }
    return 0;
}

}  // namespace plovane
