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
#include "library/names.h"
#include "library/render.h"
#include "library/render_setup.h"
#include "output/strip_diffusion.h"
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
};

void keepConsole(void* user, const char* bytes, size_t size) {
    auto* collected = static_cast<Collected*>(user);
    if (size > 0) collected->console.append(bytes, size);
}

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
    return answer == 0 ? 0 : answer == -2 ? kOutputRefused : -1;
}

int keepBytes(void* user, const uint8_t* bytes, size_t size) {
    // A refused growth ends the render as a failed write does.
    return static_cast<Collected*>(user)->bmp.append(bytes, size) ? 0 : -1;
}

int passBytes(void* user, const uint8_t* bytes, size_t size) {
    const plovane_request* request = static_cast<Collected*>(user)->request;
    return request->on_bytes(request->user, bytes, size);
}

void passRow(void* user, int rowsDone, int rows) {
    const plovane_request* request = static_cast<Collected*>(user)->request;
    request->on_row(request->user, rowsDone, rows);
}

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

RenderJob jobOf(const plovane_request& request) {
    RenderJob job;
    job.script = request.script;
    job.scriptSize = request.script != nullptr ? request.script_size : 0;
    job.scriptName = request.script_name != nullptr ? request.script_name : "plovane.txt";
    job.conversion = request.input != nullptr || request.input_name != nullptr;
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
    job.maxPixels = request.max_pixels;
    job.cancel = request.cancel;
    if (request.max_pixels_advice != nullptr) job.maxPixelsAdvice = request.max_pixels_advice;
    job.printBanner = request.skip_banner == 0;
    return job;
}

// The request's PLOVANE_SIMD_* as the output stage's level; -1 for the highest the processor runs.
int8_t vectorLevelOf(const plovane_request& request) {
    switch (request.simd) {
        case PLOVANE_SIMD_OFF:
            return static_cast<int8_t>(VectorLevel::Scalar);
        case PLOVANE_SIMD_SSE2:
            return static_cast<int8_t>(VectorLevel::Sse2);
        case PLOVANE_SIMD_AVX2:
            return static_cast<int8_t>(VectorLevel::Avx2);
        case PLOVANE_SIMD_AVX512:
            return static_cast<int8_t>(VectorLevel::Avx512);
        default:
            return -1;
    }
}

int32_t threadsOf(const plovane_request& request) {
    if (request.threads <= 0) return availableCpuCount();
    return request.threads > kMostThreads ? kMostThreads : request.threads;
}

}  // namespace

}  // namespace plovane

extern "C" int plovane_render(const plovane_request* request, plovane_result* result) {
    using namespace plovane;
    *result = plovane_result{};
    Collected collected;
    collected.request = request;
    RenderSetUp setUp;
    setUp.console =
        ConsoleSink{request->on_console != nullptr ? passConsole : keepConsole, &collected};
    setUp.output =
        OutputTarget{openOutput, request->on_bytes != nullptr ? passBytes : keepBytes, &collected};
    setUp.rows.threads = threadsOf(*request);
    setUp.rows.vectorLevel = vectorLevelOf(*request);
    setUp.rows.cancel = request->cancel;
    if (request->on_row != nullptr) {
        setUp.rows.onRow = passRow;
        setUp.rows.user = &collected;
    }
    setUp.leadBytes = request->lead_bytes;
    std::vector<CommandSpan> spans;
    PictureSize size;
    int code = 0;
    bool keyPrompt = false;
    {
        RenderScope scope(setUp);
        if (request->want_spans != 0) setSpanCollector(&spans);
        try {
            code = renderJob(jobOf(*request), size);
        } catch (const RunEnd& end) {
            code = end.code;
            keyPrompt = end.keyPrompt;
        } catch (const std::bad_alloc&) {
            // Memory that a render's own growth could not get (the console, the spans).
            try {
                consolePrintf("\nMemory getting failed.\n");
                noteRunError(0, "Memory getting failed.");
                terminateProgram(1);
            } catch (const RunEnd& end) {
                code = end.code;
                keyPrompt = end.keyPrompt;
            }
        }
        const RunError& error = runError();
        if (error.set) {
            result->error_line = error.line;
            result->error_message = copyText(error.message);
        }
    }
    result->exit_code = code;
    result->key_prompt = keyPrompt ? 1 : 0;
    result->width = size.width;
    result->height = size.height;
    if (request->on_console == nullptr) {
        result->console = copyOut(collected.console.data(), collected.console.size());
        result->console_size = result->console != nullptr ? collected.console.size() : 0;
        // A console that could not be handed over is no success.
        if (result->console == nullptr && !collected.console.empty() && code == 0) code = 1;
    }
    if (request->on_bytes == nullptr && collected.bmpStarted) {
        result->bmp_size = collected.bmp.size();
        result->bmp = collected.bmp.release();
    }
    result->exit_code = code;
    if (!spans.empty()) {
        std::vector<plovane_span> out;
        out.reserve(spans.size());
        for (const CommandSpan& span : spans) out.push_back({span.offset, span.length, span.line});
        result->spans = copyOut(out.data(), out.size());
        result->span_count = out.size();
    }
    return code;
}

extern "C" void plovane_result_free(plovane_result* result) {
    if (result == nullptr) return;
    std::free(result->bmp);
    std::free(result->console);
    std::free(result->error_message);
    std::free(result->spans);
    *result = plovane_result{};
}

extern "C" const char* plovane_version(void) { return plovane::kBannerVersion; }
