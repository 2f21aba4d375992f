// Fuzz target, structure-aware: a BMP file built from the input's choices (bmp_structure.h),
// converted by the library from memory. The first byte is a control byte (fuzz_support.h): the
// threads and how the output fails; the second picks the script. Pictures of more than 16384
// pixels are refused before any row, so that every input runs in a short time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bmp_structure.h"
#include "fuzz_support.h"
#include "plovane.h"

namespace {

// Conversions that use the input in different ways, and one new picture of the input's size.
constexpr const char* kScripts[] = {
    "QL 0 FI\n",
    "FI\nCC 255,215,170\n",
    "BC 0,200,60\nFI\nBU 0,0,0\nRD 255,150,80, 40\n",
    "FI\nLL 200,200,200\nLB 40,40,40\n",
    "FI\nLC 0,0,0\nOD H2C, 70%, 35%\n",
    "BC 10,20,30 LC 200,100,0 D G2C,30%\n",
};
constexpr size_t kScriptCount = sizeof(kScripts) / sizeof(kScripts[0]);
constexpr unsigned long long kMostPixels = 16384;

void dropConsole(void*, const char*, size_t) {}

int writeBytes(void* user, const unsigned char* bytes, size_t size) {
    return plovane::fuzz::writeFailingOutput(user, bytes, size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plovane::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plovane::fuzz;
    Choices choices(data, size);
    const uint8_t control = choices.byte();
    const char* script = kScripts[choices.below(kScriptCount)];
    const std::vector<uint8_t> file = buildStructuredBmp(choices);
    FailingOutput output = FailingOutput::fromControl(control);
    plovane_request request;
    plovane_request_init(&request);
    request.script = script;
    request.script_size = std::strlen(script);
    request.script_name = "fuzz.txt";
    request.input = file.data();
    request.input_size = file.size();
    request.input_name = "fuzz.bmp";
    // An empty file is still a file: the reader finds it too short.
    static const unsigned char kNoBytes[1] = {0};
    if (file.empty()) request.input = kNoBytes;
    request.threads = threadsOfControl(control);
    request.max_pixels = kMostPixels;
    request.user = &output;
    request.on_console = dropConsole;
    request.on_open = openFailingOutput;
    request.on_bytes = writeBytes;
    plovane_result result;
    plovane_render(&request, &result);
    plovane_result_free(&result);
    return 0;
}
