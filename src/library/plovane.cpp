// The C interface: a request into a render on the calling thread, its results handed back as
// values.
#include "plovane.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/platform.h"
#include "base/terminate.h"
#include "base/vector_level.h"
#include "codec/jpeg_writer.h"
#include "codec/metadata.h"
#include "codec/picture.h"
#include "codec/png_codec.h"
#include "codec/webp_codec.h"
#include "library/cancel.h"
#include "library/names.h"
#include "library/pixels.h"
#include "library/render.h"
#include "library/request.h"
#include "script/compiler.h"

namespace plovane {

namespace {

constexpr int32_t kMostThreads = 256;  // more workers than this only wait

// The file's bytes kept for the result, in memory of malloc's that the result takes over as it
// is: the picture is never held twice. Large blocks grow in place (mremap), without a copy.
class HeldBytes {
   public:
    HeldBytes() = default;
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    ~HeldBytes() { std::free(data_); }

    // False, keeping what it held, when the memory for \a size more bytes was refused.
    bool append(const uint8_t* bytes, size_t size) {
        if (size == 0) return true;
        if (size > capacity_ - size_) {
            if (size > SIZE_MAX / 2 - size_) return false;
            const size_t wanted = size_ + size;
            size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
            while (capacity < wanted) capacity *= 2;
            void* grown = std::realloc(data_, capacity);
            if (grown == nullptr) return false;
            data_ = static_cast<unsigned char*>(grown);
            capacity_ = capacity;
        }
        std::memcpy(data_ + size_, bytes, size);
        size_ += size;
        return true;
    }
    size_t size() const { return size_; }
    // Forgets the bytes, keeping the memory for the next ones.
    void clear() { size_ = 0; }
    // The bytes for the result (nullptr when none), no longer held here.
    unsigned char* release() {
        if (size_ == 0) return nullptr;
        void* fitted = std::realloc(data_, size_);
        unsigned char* bytes = fitted != nullptr ? static_cast<unsigned char*>(fitted) : data_;
        data_ = nullptr;
        size_ = capacity_ = 0;
        return bytes;
    }

   private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// What the render keeps for the result when the caller takes no callback for it.
struct Collected {
    const plovane_request* request = nullptr;
    std::string console;
    HeldBytes bmp;
    bool bmpStarted = false;
    bool keepBmp = false;      // the BMP's bytes go into bmp
    bool collectRows = false;  // the BMP's pixels go into rows, for the pixels or a PNG
    PictureCollector rows;
};

// The BMP's bytes into the rows, when the request wants its pixels or a PNG: 0 or -1.
int collectRows(Collected& collected, const uint8_t* bytes, size_t size) {
    if (!collected.collectRows) return 0;
    try {
        return collected.rows.feed(bytes, size);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// The append may throw std::bad_alloc, which is not caught here, whereas keepBytes turns the same
// failure into a return value.
void keepConsole(void* user, const char* bytes, size_t size) {
    auto* collected = static_cast<Collected*>(user);
    if (size > 0) collected->console.append(bytes, size);
}

// Installed only when on_console is set, so the pointer is called unchecked; passBytes and passRow
// rely on the same rule.
void passConsole(void* user, const char* bytes, size_t size) {
    const plovane_request* request = static_cast<Collected*>(user)->request;
    request->on_console(request->user, bytes, size);
}

int openOutput(void* user) {
    auto* collected = static_cast<Collected*>(user);
    const plovane_request* request = collected->request;
    collected->bmpStarted = true;
    if (request->on_open == nullptr) return 0;
    const int answer = request->on_open(request->user);
    // The caller's answer is narrowed to three outcomes: 0 opens, -2 becomes kOutputRefused, and
    // any other value, 5 for instance, becomes -1.
    return answer == 0 ? 0 : answer == -2 ? kOutputRefused : -1;
}

int keepBytes(void* user, const uint8_t* bytes, size_t size) {
    auto* collected = static_cast<Collected*>(user);
    // A refused growth ends the render as a failed write does.
    if (collected->keepBmp && !collected->bmp.append(bytes, size)) return -1;
    return collectRows(*collected, bytes, size);
}

int passBytes(void* user, const uint8_t* bytes, size_t size) {
    auto* collected = static_cast<Collected*>(user);
    const plovane_request* request = collected->request;
    const int answer = request->on_bytes(request->user, bytes, size);
    if (answer != 0) return answer;
    return collectRows(*collected, bytes, size);
}

void passRow(void* user, int rowsDone, int rows) {
    const plovane_request* request = static_cast<Collected*>(user)->request;
    request->on_row(request->user, rowsDone, rows);
}

// Copies with malloc because plovane_result_free releases with free, and bytewise, so T must be
// trivially copyable. An empty range gives null.
template <typename T>
T* copyOut(const T* data, size_t count) {
    if (count == 0) return nullptr;
    T* copy = static_cast<T*>(std::malloc(count * sizeof(T)));
    if (copy != nullptr) std::memcpy(copy, data, count * sizeof(T));
    return copy;
}

char* copyText(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

// The files made from the whole picture held in memory, when the render completes it.
bool heldFile(int format) {
    return format == PLOVANE_FILE_PNG || format == PLOVANE_FILE_JPEG || format == PLOVANE_FILE_WEBP;
}

const char* extensionOf(int format) {
    switch (format) {
        case PLOVANE_FILE_JPEG:
            return ".jpg";
        case PLOVANE_FILE_WEBP:
            return ".webp";
        default:
            return ".png";
    }
}

RenderJob jobOf(const plovane_request& request) {
    RenderJob job;
    job.script = request.script;
    job.scriptSize = request.script != nullptr ? request.script_size : 0;
    job.scriptName = request.script_name != nullptr ? request.script_name : "plovane.txt";
    job.conversion =
        request.input != nullptr || request.input_name != nullptr || request.input_image != nullptr;
    job.image = request.input_image;
    job.input = request.input;
    job.inputSize = request.input != nullptr ? request.input_size : 0;
    job.inputName = request.input_name != nullptr ? request.input_name : "input.bmp";
    if (request.output_name != nullptr) {
        job.outputName = request.output_name;
    } else if (job.conversion && request.script_name == nullptr) {
        job.outputName = conversionOutputName(job.inputName);
    } else {
        job.outputName = pictureNameForScript(job.scriptName);
    }
    // The names made here end in ".bmp"; a PNG's, a JPEG's and a WebP's in their own.
    if (request.output_name == nullptr && heldFile(request.file_format)) {
        job.outputName.replace(job.outputName.size() - 4, 4, extensionOf(request.file_format));
    }
    job.maxPixels = request.max_pixels;
    job.cancel = cancelWord(request.cancel);
    if (request.max_pixels_advice != nullptr) job.maxPixelsAdvice = request.max_pixels_advice;
    // A PNG, a JPEG, a WebP and the pixels are made from the whole picture held in memory, as
    // the program holds those files.
    if ((heldFile(request.file_format) || request.want_pixels != 0) &&
        (job.maxPixels == 0 || job.maxPixels > kMostHeldPixels)) {
        job.maxPixels = kMostHeldPixels;
        if (heldFile(request.file_format) && request.max_pixels_advice == nullptr) {
            job.maxPixelsAdvice =
                request.file_format == PLOVANE_FILE_PNG ? kPngTooLargeAdvice : kHeldTooLargeAdvice;
        }
    }
    job.printBanner = request.skip_banner == 0;
    return job;
}

// The request's PLOVANE_SIMD_* as the render's vector level; anything else asks for the highest
// the processor runs.
VectorLevel vectorLevelOf(const plovane_request& request) {
    switch (request.simd) {
        case PLOVANE_SIMD_OFF:
            return VectorLevel::Scalar;
        case PLOVANE_SIMD_SSE2:
            return VectorLevel::Sse2;
        case PLOVANE_SIMD_AVX2:
            return VectorLevel::Avx2;
        case PLOVANE_SIMD_AVX512:
            return VectorLevel::Avx512;
        default:
            return processorVectorLevel();
    }
}

int32_t threadsOf(const plovane_request& request) {
    // Zero or a negative count asks for the processor count. Only an explicit count is held to
    // kMostThreads: 1000 becomes 256, 8 stays 8.
    if (request.threads <= 0) return availableCpuCount();
    return request.threads > kMostThreads ? kMostThreads : request.threads;
}

}  // namespace

}  // namespace plovane

namespace plovane {

namespace {

// The script's bytes as the PNG's text chunk holds them; none for a script that was not read.
std::string_view scriptText(const plovane_request& request) {
    if (request.script == nullptr) return {};
    return {request.script, request.script_size};
}

// What a conversion's file carries of its input picture, as the program's does: the profile and
// the EXIF block, its thumbnail and GPS block dropped, its orientation 1 where the decoder turned
// the pixels upright. Nothing for pixels handed in or a new picture.
PictureMetadata carriedOf(const plovane_request& request) {
    PictureMetadata carried;
    if (request.input == nullptr || request.input_image != nullptr) return carried;
    const std::span<const uint8_t> bytes(request.input, request.input_size);
    const PictureMetadata found = readPictureMetadata(bytes);
    carried.icc = found.icc;
    if (!found.exif.empty()) {
        const bool turned = pictureFormatOf(bytes) == PictureFormat::kJpeg;
        carried.exif = carriedExif(found.exif, false, turned);
    }
    return carried;
}

// After a complete render: the PNG, JPEG or WebP made from the held rows, as the program makes
// it when the file is complete. 0, or 1 after the message of a failed write.
int encodeHeldFile(Console& console, const plovane_request& request, Collected& collected) {
    const PictureCollector& rows = collected.rows;
    if (rows.rgb.empty()) {
        consolePrintf(console, "File writing error.(or Disk full)\n");
        return 1;
    }
    const PictureMetadata carried = carriedOf(request);
    const int quality = request.file_quality > 0 ? request.file_quality : kFileQualityByDefault;
    const size_t stride = 3 * size_t(rows.width);
    std::vector<unsigned char> file;
    std::string reason;
    int code = 0;
    switch (request.file_format) {
        case PLOVANE_FILE_JPEG:
            code = encodeJpeg(rows.rgb.data(), rows.width, rows.height, stride, quality,
                              scriptText(request), &carried, file, &reason);
            break;
        case PLOVANE_FILE_WEBP:
            code = encodeWebp(rows.rgb.data(), rows.width, rows.height, stride, quality,
                              request.file_lossless != 0, scriptText(request), &carried, file,
                              &reason);
            break;
        default:
            code = encodePng(rows.rgb.data(), rows.width, rows.height, stride, scriptText(request),
                             file, &reason, &carried, threadsOf(request));
            break;
    }
    if (code != 0) consolePrintf(console, "\nCannot encode the picture : %s\n", reason.c_str());
    collected.bmp.clear();
    if (code != 0 || !collected.bmp.append(file.data(), file.size())) {
        consolePrintf(console, "File writing error.(or Disk full)\n");
        return 1;
    }
    return 0;
}

// The render of a request read whole: its exit code, the rest into \a out.
int renderRequest(const plovane_request& request, plovane_result& out) {
    Collected collected;
    collected.request = &request;
    const bool png = heldFile(request.file_format);
    collected.keepBmp = request.on_bytes == nullptr && request.file_format == PLOVANE_FILE_BMP;
    collected.collectRows = png || request.want_pixels != 0;
    RenderSetUp setUp;
    setUp.console =
        ConsoleSink{request.on_console != nullptr ? passConsole : keepConsole, &collected};
    setUp.output =
        OutputTarget{openOutput, request.on_bytes != nullptr ? passBytes : keepBytes, &collected};
    setUp.threads = threadsOf(request);
    setUp.vectorLevel = vectorLevelOf(request);
    setUp.cancel = cancelWord(request.cancel);
    if (request.on_row != nullptr) {
        setUp.onRow = passRow;
        setUp.rowUser = &collected;
    }
    setUp.leadBytes = request.lead_bytes;
    std::vector<CommandSpan> spans;
    PictureSize size;
    int code = 0;
    bool keyPrompt = false;
    {
        // Everything of this render lives in this object, so a callback may start another.
        Render render(setUp);
        if (request.want_spans != 0) render.compiler.spans = &spans;
        try {
            code = renderJob(render, jobOf(request), size);
            if (code == 0 && png && collected.bmpStarted) {
                code = encodeHeldFile(render.console, request, collected);
            }
        } catch (const RunEnd& end) {
            code = end.code;
            keyPrompt = end.keyPrompt;
        } catch (const std::bad_alloc&) {
            // Memory that a render's own growth could not get (the console, the spans).
            try {
                consolePrintf(render.console, "\nMemory getting failed.\n");
                noteRunError(render.console, 0, "Memory getting failed.");
                terminateProgram(render.console, 1);
            } catch (const RunEnd& end) {
                code = end.code;
                keyPrompt = end.keyPrompt;
            }
        }
        const RunError& error = render.console.error;
        if (error.set) {
            out.error_line = error.line;
            out.error_message = copyText(error.message);
        }
    }
    out.key_prompt = keyPrompt ? 1 : 0;
    out.width = size.width;
    out.height = size.height;
    if (request.on_console == nullptr) {
        out.console = copyOut(collected.console.data(), collected.console.size());
        out.console_size = out.console != nullptr ? collected.console.size() : 0;
        // A console that could not be handed over is no success.
        if (out.console == nullptr && !collected.console.empty() && code == 0) code = 1;
    }
    // A PNG is made only of a complete render, as the program leaves no file of a failed one.
    const bool keptFile = png ? code == 0 && collected.bmpStarted : collected.keepBmp;
    if (keptFile && collected.bmpStarted) {
        out.bmp_size = collected.bmp.size();
        out.bmp = collected.bmp.release();
    }
    const PictureCollector& rows = collected.rows;
    if (request.want_pixels != 0 && code == 0 && !rows.rgb.empty()) {
        out.pixels.data = copyOut(rows.rgb.data(), rows.rgb.size());
        if (out.pixels.data != nullptr) {
            out.pixels.width = rows.width;
            out.pixels.height = rows.height;
            out.pixels.stride = 3 * size_t(rows.width);
            out.pixels.format = PLOVANE_RGB8;
        } else if (code == 0) {
            // Pixels asked for and not handed over are no success either.
            code = 1;
        }
    }
    out.exit_code = code;
    if (!spans.empty()) {
        std::vector<plovane_span> list;
        list.reserve(spans.size());
        for (const CommandSpan& span : spans) list.push_back({span.offset, span.length, span.line});
        out.spans = copyOut(list.data(), list.size());
        out.span_count = out.spans != nullptr ? list.size() : 0;
    }
    return code;
}

// A request refused before its render: exit code 1, the message on the console and as the
// error, no picture.
int refuseRequest(const plovane_request& request, const char* message, plovane_result& out) {
    std::string console = std::string("\n") + message + "\n";
    if (request.on_console != nullptr) {
        request.on_console(request.user, console.data(), console.size());
    } else {
        out.console = copyOut(console.data(), console.size());
        out.console_size = out.console != nullptr ? console.size() : 0;
    }
    out.error_message = copyText(message);
    out.exit_code = 1;
    return 1;
}

}  // namespace

}  // namespace plovane

extern "C" int plovane_render(const plovane_request* given, plovane_result* result) {
    using namespace plovane;
    plovane_request request;
    plovane_result out{};
    int code = 0;
    if (!readRequest(*given, request)) {
        code = refuseRequest(request, kNoStructSize, out);
    } else if (request.file_quality < 0 || request.file_quality > 100) {
        code = refuseRequest(request, kBadFileQuality, out);
    } else {
        code = renderRequest(request, out);
    }
    // Only the fields that the caller's header has are written.
    out.struct_size = resultSizeFor(given->struct_size);
    std::memcpy(result, &out, out.struct_size);
    return code;
}

extern "C" void plovane_result_free(plovane_result* result) {
    if (result == nullptr) return;
    std::free(result->bmp);
    std::free(result->console);
    std::free(result->error_message);
    std::free(result->spans);
    // The pixels came with the result's size that holds them.
    const size_t size = result->struct_size;
    if (size >= offsetof(plovane_result, pixels) + sizeof(plovane_image)) {
        std::free(const_cast<void*>(result->pixels.data));
    }
    std::memset(static_cast<void*>(result), 0, size < sizeof *result ? size : sizeof *result);
}

// The string is a constant array that lasts as long as the program; the caller must not free it.
extern "C" const char* plovane_version(void) { return plovane::kBannerVersion; }
