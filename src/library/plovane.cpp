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
#include "library/names.h"
#include "library/render.h"
#include "script/compiler.h"

namespace plovane {

namespace {

constexpr int32_t kMostThreads = 256;  // more workers than this only wait

// What the render keeps for the result when the caller takes no callback for it.
struct Collected {
    const plovane_request* request = nullptr;
    std::string console;
    std::vector<unsigned char> bmp;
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
    auto* collected = static_cast<Collected*>(user);
    try {
        collected->bmp.insert(collected->bmp.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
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
    if (request.max_pixels_advice != nullptr) job.maxPixelsAdvice = request.max_pixels_advice;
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
    setUp.threads = threadsOf(*request);
    setUp.vectorLevel = vectorLevelOf(*request);
    setUp.cancel = request->cancel;
    if (request->on_row != nullptr) {
        setUp.onRow = passRow;
        setUp.rowUser = &collected;
    }
    setUp.leadBytes = request->lead_bytes;
    std::vector<CommandSpan> spans;
    PictureSize size;
    int code = 0;
    bool keyPrompt = false;
    {
        // Everything of this render lives in this object, so a callback may start another.
        Render render(setUp);
        if (request->want_spans != 0) render.compiler.spans = &spans;
        try {
            code = renderJob(render, jobOf(*request), size);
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
        result->console_size = collected.console.size();
    }
    if (request->on_bytes == nullptr && collected.bmpStarted) {
        result->bmp = copyOut(collected.bmp.data(), collected.bmp.size());
        result->bmp_size = collected.bmp.size();
    }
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
