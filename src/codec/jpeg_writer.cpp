// JPEG output through libjpeg-turbo. Its fatal errors longjmp back to the setjmp of
// compressRows, which holds no C++ object with a destructor and keeps its state in the
// JpegWriteJob, as the decoder's functions do.
#include "codec/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "codec/picture.h"

namespace plovane {

namespace {

constexpr int kWholeChromaQuality = 90;  // from here up, 4:4:4; below, 4:2:0
constexpr size_t kMarkerData = 65533;    // the most data bytes of one marker
constexpr size_t kMostProfileMarkers = 255;
constexpr size_t kProfileMarkerData = kMarkerData - 14;  // after "ICC_PROFILE\0", number, count

struct WriteErrors {
    jpeg_error_mgr manager;  // first, so that the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegWriteJob {
    jpeg_compress_struct info;
    WriteErrors errors;
    bool created;
    unsigned char* buffer;  // the library's output, malloc'd by it
    unsigned long size;
};

void onWriteError(j_common_ptr info) {
    WriteErrors* errors = reinterpret_cast<WriteErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onWriteMessage(j_common_ptr, int) {}

struct JpegInput {
    const uint8_t* rgb;
    int32_t width;
    int32_t height;
    size_t stride;
    int quality;
    const uint8_t* exif;  // "Exif\0\0" and the TIFF block, or nullptr
    size_t exifSize;
    const uint8_t* icc;
    size_t iccSize;
    const char* script;
    size_t scriptSize;
};

// Encodes the whole picture: 0, or -1 with the library's words in the job.
int compressRows(JpegWriteJob* job, const JpegInput* in) {
    job->info.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = onWriteError;
    job->errors.manager.emit_message = onWriteMessage;
    if (setjmp(job->errors.jump) != 0) {
        if (job->created) jpeg_destroy_compress(&job->info);
        job->created = false;
        return -1;
    }
    jpeg_create_compress(&job->info);
    job->created = true;
    jpeg_compress_struct& info = job->info;
    jpeg_mem_dest(&info, &job->buffer, &job->size);
    info.image_width = static_cast<JDIMENSION>(in->width);
    info.image_height = static_cast<JDIMENSION>(in->height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, in->quality, TRUE);
    info.optimize_coding = TRUE;
    const int sampling = in->quality >= kWholeChromaQuality ? 1 : 2;
    info.comp_info[0].h_samp_factor = sampling;
    info.comp_info[0].v_samp_factor = sampling;
    // An EXIF file begins with its APP1 marker, in place of the JFIF one.
    if (in->exif != nullptr) info.write_JFIF_header = FALSE;
    jpeg_start_compress(&info, TRUE);
    if (in->exif != nullptr) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, in->exif, static_cast<unsigned>(in->exifSize));
    }
    if (in->icc != nullptr)
        jpeg_write_icc_profile(&info, in->icc, static_cast<unsigned>(in->iccSize));
    // The script in comments each led by the label, as many as it needs.
    const size_t label = kScriptCommentLabel.size();
    const size_t part = kMarkerData - label;
    for (size_t at = 0; at == 0 || at < in->scriptSize; at += part) {
        const size_t size = in->scriptSize - at < part ? in->scriptSize - at : part;
        jpeg_write_m_header(&info, JPEG_COM, static_cast<unsigned>(label + size));
        for (const char c : kScriptCommentLabel) jpeg_write_m_byte(&info, static_cast<uint8_t>(c));
        for (size_t i = 0; i < size; ++i) {
            jpeg_write_m_byte(&info, static_cast<uint8_t>(in->script[at + i]));
        }
        if (in->scriptSize == 0) break;
    }
    while (info.next_scanline < info.image_height) {
        // The encoder reads the rows and never writes them.
        JSAMPROW row = const_cast<JSAMPROW>(in->rgb + size_t(info.next_scanline) * in->stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    job->created = false;
    return 0;
}

}  // namespace

int encodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int quality,
               std::string_view script, const PictureMetadata* carried, std::vector<uint8_t>& jpeg,
               std::string* reason) {
    std::vector<uint8_t> exif;
    // APP1 holds at most 65533 bytes, its "Exif\0\0" counted: a larger block is left out.
    if (carried != nullptr && !carried->exif.empty() && carried->exif.size() + 6 <= kMarkerData) {
        exif = {'E', 'x', 'i', 'f', 0, 0};
        exif.insert(exif.end(), carried->exif.begin(), carried->exif.end());
    }
    // A profile takes at most 255 APP2 markers of 65519 bytes each; a larger one is left out.
    const bool icc = carried != nullptr && !carried->icc.empty() &&
                     carried->icc.size() <= kMostProfileMarkers * kProfileMarkerData;
    const JpegInput in{rgb,
                       width,
                       height,
                       stride,
                       quality,
                       exif.empty() ? nullptr : exif.data(),
                       exif.size(),
                       icc ? carried->icc.data() : nullptr,
                       icc ? carried->icc.size() : 0,
                       script.data(),
                       script.size()};
    JpegWriteJob job{};
    const int result = compressRows(&job, &in);
    if (result == 0) jpeg.assign(job.buffer, job.buffer + job.size);
    std::free(job.buffer);
    if (result != 0) {
        if (reason) *reason = job.errors.message;
        return kJpegEncodeFailed;
    }
    return 0;
}

}  // namespace plovane
