// WebP output: libwebp encodes the picture into a simple file, whose image chunk then goes into
// the extended container between the profile and the EXIF and XMP chunks.
#include "codec/webp_codec.h"

#include <webp/encode.h>

#include <cstring>

#include "codec/picture.h"

namespace plovane {

namespace {

// Builds a WebP file in memory from RGB rows. The encoder first writes a simple file into a memory
// writer owned by a scoped job; its image chunk is then copied between the metadata chunks of a
// new container. Every length is little-endian, and the RIFF length is filled in last, once all
// chunks are in place. Failures before assembly leave the output vector as it was.
void putLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void appendChunk(std::vector<uint8_t>& out, const char* name, const uint8_t* data, size_t size) {
    out.insert(out.end(), name, name + 4);
    putLittle(out, static_cast<uint32_t>(size), 4);
    out.insert(out.end(), data, data + size);
    // The pad byte is not counted in the size field: 5 bytes of data record 5 but take up 6.
    if (size % 2 != 0) out.push_back(0);  // chunks start at even offsets
}

const char* errorText(WebPEncodingError error) {
    switch (error) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY:
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_ENC_ERROR_BAD_DIMENSION:
            return "the picture's size is out of range";
        case VP8_ENC_ERROR_FILE_TOO_BIG:
            return "the file would pass 4 GiB";
        default:
            return "the encoder failed";
    }
}

// Frees the picture and the writer's memory on every way out.
struct WebpJob {
    WebPPicture picture;
    WebPMemoryWriter writer;
    WebpJob() {
        WebPPictureInit(&picture);
        WebPMemoryWriterInit(&writer);
    }
    ~WebpJob() {
        WebPPictureFree(&picture);
        WebPMemoryWriterClear(&writer);
    }
    // A copy would free the same picture and writer memory twice.
    WebpJob(const WebpJob&) = delete;
    WebpJob& operator=(const WebpJob&) = delete;
};

}  // namespace

int encodeWebp(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int quality,
               bool lossless, std::string_view script, const PictureMetadata* carried,
               std::vector<uint8_t>& webp, std::string* reason) {
    if (width > kWebpLargestSide || height > kWebpLargestSide) {
        if (reason) *reason = "a WebP picture is at most 16383 pixels wide and high";
        return kWebpTooLarge;
    }
    WebPConfig config;
    if (!WebPConfigInit(&config)) return kWebpEncodeFailed;
    config.quality = static_cast<float>(quality);
    config.lossless = lossless ? 1 : 0;
    config.thread_level = 0;  // the same bytes however many cores there are
    WebpJob job;
    // Lossless needs the ARGB form, as conversion to YUV would already change pixels. This and the
    // dimensions must be set before the import, which reads them to allocate and fill the planes.
    job.picture.use_argb = lossless ? 1 : 0;
    job.picture.width = width;
    job.picture.height = height;
    job.picture.writer = WebPMemoryWrite;
    job.picture.custom_ptr = &job.writer;
    if (!WebPPictureImportRGB(&job.picture, rgb, static_cast<int>(stride))) {
        if (reason) *reason = errorText(job.picture.error_code);
        return kWebpEncodeFailed;
    }
    if (!WebPEncode(&config, &job.picture)) {
        if (reason) *reason = errorText(job.picture.error_code);
        return kWebpEncodeFailed;
    }
    // A simple file: RIFF, its size, WEBP, then the one image chunk (VP8 or VP8L).
    constexpr size_t kFileHead = 12;
    if (job.writer.size <= kFileHead) return kWebpEncodeFailed;
    const bool icc = carried != nullptr && !carried->icc.empty();
    const bool exif = carried != nullptr && !carried->exif.empty();
    const std::string xmp = scriptXmp(script);

    webp.assign({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'});
    // The 64 covers the added headers: 18 bytes for VP8X and at most 9 each (header and pad) for
    // ICCP, EXIF and XMP, 45 in all.
    webp.reserve(job.writer.size + 64 + xmp.size() + (icc ? carried->icc.size() : 0) +
                 (exif ? carried->exif.size() : 0));
    uint8_t extended[10] = {};
    // The XMP bit is always set because that chunk is always written; with a profile and EXIF too,
    // the flags are 0x2C.
    extended[0] = static_cast<uint8_t>((icc ? 0x20 : 0) | (exif ? 0x08 : 0) | 0x04);
    for (int i = 0; i < 3; ++i) {
        // Each side is stored less one in 24 bits: 16383 becomes 16382, bytes FE 3F 00.
        extended[4 + i] = static_cast<uint8_t>(uint32_t(width - 1) >> (8 * i));
        extended[7 + i] = static_cast<uint8_t>(uint32_t(height - 1) >> (8 * i));
    }
    appendChunk(webp, "VP8X", extended, sizeof extended);
    if (icc) appendChunk(webp, "ICCP", carried->icc.data(), carried->icc.size());
    // The copied bytes keep the image chunk's own header and padding; only the simple file's RIFF
    // head is dropped.
    webp.insert(webp.end(), job.writer.mem + kFileHead, job.writer.mem + job.writer.size);
    if (exif) appendChunk(webp, "EXIF", carried->exif.data(), carried->exif.size());
    appendChunk(webp, "XMP ", reinterpret_cast<const uint8_t*>(xmp.data()), xmp.size());
    // The RIFF size leaves out its own tag and size field, 8 bytes.
    const uint64_t riffSize = webp.size() - 8;
    if (riffSize > 0xFFFFFFFEu) {
        if (reason) *reason = errorText(VP8_ENC_ERROR_FILE_TOO_BIG);
        return kWebpEncodeFailed;
    }
    for (int i = 0; i < 4; ++i) webp[4 + size_t(i)] = static_cast<uint8_t>(riffSize >> (8 * i));
    return 0;
}

}  // namespace plovane
