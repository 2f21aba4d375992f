// PNG files: the libspng decoder behind the budget and the compressed-data test, and the
// encoder with the text chunks of the script and the version.
#include "codec/png_codec.h"

#include <spng.h>
#include <zlib.h>

#include <cstdlib>
#include <new>

namespace plovane {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Ancillary chunks (text, profiles) are kept by the decoder up to these sizes; a file in memory
// could not hold more of them, but a compressed text chunk could inflate to more.
constexpr size_t kChunkSizeLimit = size_t{1} << 24;
constexpr size_t kChunkCacheLimit = size_t{1} << 26;

// Chosen by measurement on the three-glow picture at 640 x 400, whose error diffusion leaves
// every row noisy (one core; ImageMagick's file of it: 140053 bytes). The filter decides the size
// more than the level: "sub" with level 4 and the zlib strategy for filtered data gives 123580
// bytes in 11 ms; "up", "average", "Paeth" or a choice per row (all five) at the same level
// give 150000 to 185000 bytes, and the per-row choice takes 30 ms. Level 5 saves 5% more for 50%
// more time, level 6 (zlib's default) 11% more for three times the time.
constexpr int kCompressionLevel = 4;
constexpr int kFilterChoice = SPNG_FILTER_CHOICE_SUB;
constexpr int kCompressionStrategy = Z_FILTERED;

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

void appendTextChunk(std::vector<uint8_t>& out, std::string_view keyword, std::string_view text) {
    const size_t start = out.size();
    const size_t length = keyword.size() + 1 + text.size();
    out.resize(start + 8 + length + 4);
    uint8_t* p = out.data() + start;
    storeBig32(p, static_cast<uint32_t>(length));
    std::memcpy(p + 4, "tEXt", 4);
    std::memcpy(p + 8, keyword.data(), keyword.size());
    p[8 + keyword.size()] = 0;  // ends the keyword
    if (!text.empty()) std::memcpy(p + 8 + keyword.size() + 1, text.data(), text.size());
    uLong crc = crc32(0, p + 4, static_cast<uInt>(4 + length));
    storeBig32(p + 8 + length, static_cast<uint32_t>(crc));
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
    const uint64_t filtered =
        pngFilteredBytes(ihdr.width, ihdr.height, bitsPerPixel, ihdr.interlace_method != 0);
    if (filtered > compressedBytes(file) * kInflateRatioLimit) {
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
              std::string_view script, std::vector<uint8_t>& png, std::string* reason) {
    SpngContext context(SPNG_CTX_ENCODER);
    spng_ctx* ctx = context.ctx;
    if (ctx == nullptr) return failWith(kPngEncodeFailed, SPNG_EMEM, reason);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, kFilterChoice);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_STRATEGY, kCompressionStrategy);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    int error = spng_set_ihdr(ctx, &ihdr);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    if (error == 0 && stride == rowBytes) {
        // The encoder reads the picture and never writes it.
        error = spng_encode_image(ctx, const_cast<uint8_t*>(rgb), rowBytes * size_t(height),
                                  SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    } else if (error == 0) {
        error = spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG,
                                  SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    }
    for (int32_t y = 0; error == 0 && stride != rowBytes && y < height; ++y) {
        error = spng_encode_row(ctx, const_cast<uint8_t*>(rgb + static_cast<size_t>(y) * stride),
                                rowBytes);
    }
    if (error == SPNG_EOI) error = 0;
    if (error != 0) return failWith(kPngEncodeFailed, error, reason);
    size_t size = 0;
    void* encoded = spng_get_png_buffer(ctx, &size, &error);
    if (encoded == nullptr) return failWith(kPngEncodeFailed, error, reason);
    const std::unique_ptr<void, void (*)(void*)> owned(encoded, std::free);

    // The text chunks go after the signature and IHDR (8 + 25 bytes), before the image data, so
    // that a reader of the headers alone finds them.
    constexpr size_t kHeadBytes = 33;
    const uint8_t* bytes = static_cast<const uint8_t*>(encoded);
    png.assign(bytes, bytes + kHeadBytes);
    appendTextChunk(png, "Software", kSoftwareName);
    appendTextChunk(png, kScriptKeyword, script);
    png.insert(png.end(), bytes + kHeadBytes, bytes + size);
    return 0;
}

}  // namespace plovane
