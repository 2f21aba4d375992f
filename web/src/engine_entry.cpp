// The playground's way into the library: plain arguments in, the result's fields out as a table of
// 32-bit words, so that the JavaScript side needs no knowledge of the structures' layout.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "codec/png_codec.h"
#include "library/cancel.h"
#include "plovane.h"

namespace {

// A cancel flag is one 32-bit word here: plovane.mjs keeps them in a table of zeroed words in the
// engine's memory and sets one with Atomics.store.
static_assert(sizeof(plovane_cancel) == 4 && alignof(plovane_cancel) == 4);

// A span is three 32-bit words here (offset, length, line), which JavaScript reads in place.
static_assert(sizeof(size_t) == 4 && sizeof(plovane_span) == 12);
static_assert(offsetof(plovane_span, offset) == 0 && offsetof(plovane_span, length) == 4 &&
              offsetof(plovane_span, line) == 8);

// The order of the words that plovane_web_render hands back; plovane.mjs reads the same order.
enum Word {
    kBmp,
    kBmpSize,
    kWidth,
    kHeight,
    kConsole,
    kConsoleSize,
    kExitCode,
    kErrorLine,
    kErrorMessage,
    kSpans,
    kSpanCount,
    kKeyPrompt,
    kPixels,  // with want_pixels: RGB rows, top row first, 3 * width bytes each
    kWordCount
};

struct WebResult {
    plovane_result result;
    uint32_t words[kWordCount];
};

uint32_t word(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
uint32_t word(size_t value) { return static_cast<uint32_t>(value); }
uint32_t word(int value) { return static_cast<uint32_t>(value); }

}  // namespace

extern "C" {

// Renders one request and returns its table of words (the first word's address); the caller hands
// the same address to plovane_web_free. max_pixels arrives as a double, since a 64-bit integer
// cannot cross into JavaScript here; a script NULL means the script could not be read. An input
// given as pixels (image not NULL) has image_format PLOVANE_RGB8, PLOVANE_RGBA8, PLOVANE_RGB16 or
// PLOVANE_RGBA16 and rows of image_stride bytes.
EMSCRIPTEN_KEEPALIVE uint32_t* plovane_web_render(
    const char* script, size_t scriptSize, const char* scriptName, const unsigned char* input,
    size_t inputSize, const char* inputName, int threads, plovane_cancel* cancel, double maxPixels,
    int wantSpans, const void* image, int imageWidth, int imageHeight, size_t imageStride,
    int imageFormat, int wantPixels) {
    auto* web = static_cast<WebResult*>(std::calloc(1, sizeof(WebResult)));
    if (web == nullptr) return nullptr;
    plovane_request request;
    plovane_request_init(&request);
    request.script = script;
    request.script_size = scriptSize;
    request.script_name = scriptName;
    request.input = input;
    request.input_size = inputSize;
    request.input_name = inputName;
    request.threads = threads;
    request.cancel = cancel;
    request.max_pixels = maxPixels > 0 ? static_cast<unsigned long long>(maxPixels) : 0;
    request.want_spans = wantSpans;
    const plovane_image pixels{image, imageWidth, imageHeight, imageStride, imageFormat};
    if (image != nullptr) request.input_image = &pixels;
    request.want_pixels = wantPixels;
    plovane_render(&request, &web->result);
    const plovane_result& r = web->result;
    web->words[kBmp] = word(r.bmp);
    web->words[kBmpSize] = word(r.bmp_size);
    web->words[kWidth] = word(r.width);
    web->words[kHeight] = word(r.height);
    web->words[kConsole] = word(r.console);
    web->words[kConsoleSize] = word(r.console_size);
    web->words[kExitCode] = word(r.exit_code);
    web->words[kErrorLine] = word(r.error_line);
    web->words[kErrorMessage] = word(r.error_message);
    web->words[kSpans] = word(r.spans);
    web->words[kSpanCount] = word(r.span_count);
    web->words[kKeyPrompt] = word(r.key_prompt);
    web->words[kPixels] = word(r.pixels.data);
    return web->words;
}

EMSCRIPTEN_KEEPALIVE void plovane_web_free(uint32_t* words) {
    if (words == nullptr) return;
    auto* web =
        reinterpret_cast<WebResult*>(reinterpret_cast<char*>(words) - offsetof(WebResult, words));
    plovane_result_free(&web->result);
    std::free(web);
}

// The PNG the program writes of a picture: the 24-bit BMP \a bmp (as a render made it, bottom
// row first) with \a script in its text chunk. Returns the PNG's bytes (free them with free) and
// stores their count at \a pngSize; NULL for a BMP of another kind or when the encoder fails.
EMSCRIPTEN_KEEPALIVE unsigned char* plovane_web_png(const unsigned char* bmp, size_t bmpSize,
                                                    const char* script, size_t scriptSize,
                                                    size_t* pngSize) {
    *pngSize = 0;
    if (bmp == nullptr || bmpSize < 54 || bmp[0] != 'B' || bmp[1] != 'M') return nullptr;
    auto little = [bmp](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | bmp[at + size_t(i)];
        return value;
    };
    const uint32_t dataOffset = little(10, 4);
    const int32_t width = static_cast<int32_t>(little(18, 4));
    const int32_t height = static_cast<int32_t>(little(22, 4));
    if (little(14, 4) != 40 || little(28, 2) != 24 || width <= 0 || height <= 0) return nullptr;
    const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    if (dataOffset > bmpSize || (bmpSize - dataOffset) / rowBytes < size_t(height)) return nullptr;
    // Top row first, red first, as the program's PNG holds them.
    std::vector<uint8_t> rgb(size_t(width) * 3 * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* row = bmp + dataOffset + rowBytes * size_t(height - 1 - y);
        uint8_t* to = rgb.data() + size_t(y) * size_t(width) * 3;
        for (int32_t x = 0; x < width; ++x, row += 3, to += 3) {
            to[0] = row[2];
            to[1] = row[1];
            to[2] = row[0];
        }
    }
    std::vector<uint8_t> png;
    const std::string_view text(script != nullptr ? script : "",
                                script != nullptr ? scriptSize : 0);
    if (plovane::encodePng(rgb.data(), width, height, size_t(width) * 3, text, png) != 0) {
        return nullptr;
    }
    auto* bytes = static_cast<unsigned char*>(std::malloc(png.size()));
    if (bytes == nullptr) return nullptr;
    std::memcpy(bytes, png.data(), png.size());
    *pngSize = png.size();
    return bytes;
}

}  // extern "C"
