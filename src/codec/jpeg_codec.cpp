// JPEG files through libjpeg-turbo. The library reports a fatal error by calling error_exit, which
// must not return: it jumps back with longjmp to the setjmp of readJpegHeader or decodeJpegRows.
// Those two hold no C++ object with a destructor and keep all their state in the JpegJob, so the
// jump skips nothing that needs cleaning up.
#include "codec/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <new>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// After jpeglib.h: the codes of the library's messages.
#include <jerror.h>

namespace plovane {

namespace {

constexpr int kExifMarker = JPEG_APP0 + 1;

// A progressive file may spread its coefficients over many scans, and every scan walks the blocks
// of its components: a file of thousands of empty scans costs minutes. No picture needs more than
// this many scans, nor more scan work than this many passes over all its blocks.
constexpr int kMostScans = 256;
constexpr uint64_t kMostPassesOverTheBlocks = 64;

// Every 8 x 8 block costs a Huffman-coded file at least one bit (the code of its DC difference);
// arithmetic coding of a flat picture may cost far less, but not less than this.
constexpr uint64_t kMostBlocksPerHuffmanByte = 8;
constexpr uint64_t kMostBlocksPerArithmeticByte = 512;

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    int warnings;
    bool warningsEnd;  // while the rows are decoded, the first warning ends the decode
    int code;          // the code of a decode that the progress monitor ended
    char message[JMSG_LENGTH_MAX];
};

// The progress monitor's view of the decode: the scans seen and their work, the caller's cancel.
struct JpegProgress {
    jpeg_progress_mgr manager;  // first, as with the errors
    const DecodeLimits* limits;
    int lastScan;
    uint64_t scanWork;  // blocks walked by the scans so far
    uint64_t mostScanWork;
};

// Everything one decoding holds, in plain memory that a longjmp leaves as it was.
struct JpegJob {
    jpeg_decompress_struct info;
    JpegErrors errors;
    JpegProgress progress;
    bool created;
    int orientation;
    int components;
};

[[noreturn]] void endDecode(j_common_ptr info, int code, const char* message) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->code = code;
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

void onFatalError(j_common_ptr info) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning: data the library patched over (a file cut short gets a made-up end,
// corrupt data is skipped). The first one is kept as the reason, and a file with one is refused:
// once the rows are being decoded, at once. Trace messages are dropped.
void onMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (errors->warnings++ == 0) (*info->err->format_message)(info, errors->message);
    if (errors->warningsEnd) std::longjmp(errors->jump, 1);
}

// Called between iMCU rows and at every new scan, while the scans are read and while the rows are
// made.
void onProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    JpegProgress* progress = reinterpret_cast<JpegProgress*>(common->progress);
    if (progress->limits->cancelNow()) {
        endDecode(common, kPictureCancelled, kCancelReason);
    }
    if (info->input_scan_number == progress->lastScan) return;
    progress->lastScan = info->input_scan_number;
    if (info->input_scan_number > kMostScans) {
        endDecode(common, kJpegTooManyScans, "more scans than any picture needs");
    }
    for (int i = 0; i < info->comps_in_scan; ++i) {
        const jpeg_component_info* component = info->cur_comp_info[i];
        progress->scanWork +=
            uint64_t{component->width_in_blocks} * uint64_t{component->height_in_blocks};
    }
    if (progress->scanWork > progress->mostScanWork) {
        endDecode(common, kJpegTooManyScans, "more scan work than any picture needs");
    }
}

// The blocks of all components, which the scans walk and the coefficients fill.
uint64_t blocksOf(const jpeg_decompress_struct& info) {
    uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i) {
        blocks += uint64_t{info.comp_info[i].width_in_blocks} *
                  uint64_t{info.comp_info[i].height_in_blocks};
    }
    return blocks;
}

uint32_t load(const uint8_t* p, bool bigEndian, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = value << 8 | p[bigEndian ? i : bytes - 1 - i];
    }
    return value;
}

// The first APP1 marker that holds EXIF counts, as it does in other readers; a later one (a
// second EXIF block an editor added) is not looked at.
int orientationOfMarkers(const jpeg_decompress_struct& info) {
    constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
        if (m->marker != kExifMarker || m->data_length < sizeof kExifHeader ||
            std::memcmp(m->data, kExifHeader, sizeof kExifHeader) != 0) {
            continue;
        }
        return exifOrientation({m->data, m->data_length});
    }
    return 1;
}

// Where the source pixel (x, y) of a width x height picture lands in the upright picture, whose
// width is \a uprightWidth.
size_t uprightIndex(int orientation, size_t x, size_t y, size_t width, size_t height,
                    size_t uprightWidth) {
    size_t tx = x;
    size_t ty = y;
    switch (orientation) {
        case 2:  // mirrored left to right
            tx = width - 1 - x;
            break;
        case 3:  // turned half round
            tx = width - 1 - x;
            ty = height - 1 - y;
            break;
        case 4:  // mirrored top to bottom
            ty = height - 1 - y;
            break;
        case 5:  // mirrored about the falling diagonal
            tx = y;
            ty = x;
            break;
        case 6:  // to be turned a quarter clockwise
            tx = height - 1 - y;
            ty = x;
            break;
        case 7:  // mirrored about the rising diagonal
            tx = height - 1 - y;
            ty = width - 1 - x;
            break;
        case 8:  // to be turned a quarter anticlockwise
            tx = y;
            ty = width - 1 - x;
            break;
        default:
            break;
    }
    return ty * uprightWidth + tx;
}

void destroy(JpegJob* job) {
    if (job->created) jpeg_destroy_decompress(&job->info);
    job->created = false;
}

// Reads the markers and the frame header: 0, kJpegCorrupt or kJpegCmyk. On 0 the decompressor
// stays alive for decodeJpegRows; otherwise it is gone.
int readJpegHeader(JpegJob* job, const uint8_t* data, size_t size) {
    job->info.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = onFatalError;
    job->errors.manager.emit_message = onMessage;
    if (setjmp(job->errors.jump) != 0) {
        destroy(job);
        return kJpegCorrupt;
    }
    jpeg_create_decompress(&job->info);
    job->created = true;
    jpeg_mem_src(&job->info, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&job->info, kExifMarker, 0xFFFF);
    jpeg_read_header(&job->info, TRUE);
    if (job->info.jpeg_color_space == JCS_CMYK || job->info.jpeg_color_space == JCS_YCCK) {
        destroy(job);
        return kJpegCmyk;
    }
    job->orientation = orientationOfMarkers(job->info);
    job->components = job->info.num_components;
    // R, G, B and an opaque A straight from the colour conversion, also for greyscale.
    job->info.out_color_space = JCS_EXT_RGBA;
    return 0;
}

// Decodes every row into \a target, the upright picture of 4 bytes a pixel, and ends the
// decompressor: 0 or kJpegCorrupt.
int decodeJpegRows(JpegJob* job, uint8_t* target) {
    if (setjmp(job->errors.jump) != 0) {
        // The library's buffers past what the budget leaves them.
        const int message = job->errors.manager.msg_code;
        if (job->errors.code == kJpegCorrupt &&
            (message == JERR_NO_BACKING_STORE || message == JERR_OUT_OF_MEMORY)) {
            job->errors.code = kJpegTooLarge;
        }
        destroy(job);
        return job->errors.code;
    }
    job->errors.code = kJpegCorrupt;
    job->errors.warningsEnd = true;
    jpeg_decompress_struct& info = job->info;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width;
    const size_t height = info.output_height;
    const size_t uprightWidth = job->orientation >= 5 ? height : width;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(width * 4), 1);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        if (job->orientation == 1) row[0] = target + y * width * 4;
        jpeg_read_scanlines(&info, row, 1);
        if (job->orientation == 1) continue;
        for (size_t x = 0; x < width; ++x) {
            const size_t to = uprightIndex(job->orientation, x, y, width, height, uprightWidth);
            std::memcpy(target + to * 4, row[0] + x * 4, 4);
        }
    }
    jpeg_finish_decompress(&info);
    destroy(job);
    return job->errors.warnings == 0 ? 0 : kJpegCorrupt;
}

}  // namespace

int exifOrientation(std::span<const uint8_t> exif) {
    constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    constexpr uint16_t kOrientationTag = 0x0112;
    constexpr uint16_t kShortType = 3;
    constexpr uint16_t kLongType = 4;  // not what the standard says, but some writers use it
    if (exif.size() < 6 + 8 || std::memcmp(exif.data(), kExifHeader, 6) != 0) return 1;
    const std::span<const uint8_t> tiff = exif.subspan(6);
    bool bigEndian;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (tiff[0] == 'I' && tiff[1] == 'I') {
        bigEndian = false;
    } else {
        return 1;
    }
    if (load(tiff.data() + 2, bigEndian, 2) != 42) return 1;
    const uint64_t directory = load(tiff.data() + 4, bigEndian, 4);
    if (directory + 2 > tiff.size()) return 1;
    const uint64_t entries = load(tiff.data() + directory, bigEndian, 2);
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t at = directory + 2 + 12 * i;  // tag, type, count, value: 2 + 2 + 4 + 4
        if (at + 12 > tiff.size()) break;
        const uint8_t* entry = tiff.data() + at;
        if (load(entry, bigEndian, 2) != kOrientationTag) continue;
        const uint32_t type = load(entry + 2, bigEndian, 2);
        if (type != kShortType && type != kLongType) return 1;
        const uint32_t value = load(entry + 8, bigEndian, type == kShortType ? 2 : 4);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

int decodeJpeg(std::span<const uint8_t> file, DecodedPicture& picture, std::string* reason,
               const DecodeLimits& limits) {
    JpegJob job{};
    int code = readJpegHeader(&job, file.data(), file.size());
    if (code == kJpegCmyk) {
        if (reason) *reason = "CMYK pictures are not converted";
        return code;
    }
    if (code != 0) {
        if (reason) *reason = job.errors.message;
        return code;
    }
    const uint64_t width = job.info.image_width;
    const uint64_t height = job.info.image_height;
    const uint64_t bytes = width * height * 4;
    // Where memory addresses are 32 bits wide (WebAssembly), a count beyond them is too large too.
    if (bytes > limits.budget || static_cast<size_t>(bytes) != bytes) {
        destroy(&job);
        if (reason) *reason = budgetReason(limits.budget);
        return kJpegTooLarge;
    }
    // The work of a decode grows with the blocks; a small file cannot claim a huge picture.
    const uint64_t blocks = blocksOf(job.info);
    const uint64_t blocksPerByte =
        job.info.arith_code ? kMostBlocksPerArithmeticByte : kMostBlocksPerHuffmanByte;
    if (blocks > uint64_t{file.size()} * blocksPerByte) {
        destroy(&job);
        if (reason) *reason = "the header claims more pixels than the compressed data can hold";
        return kJpegDataTooShort;
    }
    const int orientation = job.orientation;
    const bool turned = orientation >= 5;
    picture.width = static_cast<int32_t>(turned ? height : width);
    picture.height = static_cast<int32_t>(turned ? width : height);
    picture.bitsPerChannel = 8;
    picture.shownBits = job.components == 1 ? 8 : 24;
    picture.formatName = "JPEG";
    if (limits.refuses(uint64_t(picture.width), uint64_t(picture.height))) {
        destroy(&job);
        picture.headerOnly = true;
        return 0;
    }
    // The library's own buffers (a progressive file keeps every coefficient) share the budget
    // with the picture; 0 would mean no limit at all.
    const uint64_t left = limits.budget - bytes;
    job.info.mem->max_memory_to_use = static_cast<long>(left > 0 ? left : 1);
    job.progress.manager.progress_monitor = onProgress;
    job.progress.limits = &limits;
    job.progress.lastScan = 0;
    job.progress.mostScanWork = kMostPassesOverTheBlocks * blocks;
    job.info.progress = &job.progress.manager;
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (!samples) {
        destroy(&job);
        return kPictureNoMemory;
    }
    code = decodeJpegRows(&job, samples.get());
    if (code == kJpegTooLarge) {
        if (reason) *reason = budgetReason(limits.budget);
        return code;
    }
    if (code != 0) {
        if (reason) *reason = job.errors.message;
        return code;
    }
    picture.samples = std::move(samples);
    picture.sampleBytes = static_cast<size_t>(bytes);
    return 0;
}

}  // namespace plovane
