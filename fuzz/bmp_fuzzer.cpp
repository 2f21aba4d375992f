// Fuzz target: BMP bytes through the whole driver, the header reader and a small conversion.
// The picture's width and height fields are cut to a few pixels (sign and form kept) so that
// every input runs in a short time; a picture of one row keeps up to 4096 pixels of its width.
// The first byte is a control byte: bits 0 to 2 pick the script that converts the file, bits 3
// and 4 the threads (1 to 4), bits 5 and 6 the output: /dev/null, a file, or /dev/full (the
// write fails after 4096 bytes or at the last flush). The rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/run.h"
#include "fuzz_support.h"

namespace {

// Conversions that use the input in different ways (as the conversion examples do), and one new
// picture of the input's size.
constexpr const char* kScripts[] = {
    "FI\n",
    "FI\nCC 255,215,170\n",
    "BC 0,200,60\nFI\nBU 0,0,0\nRD 255,150,80, 40\n",
    "FI\nLL 200,200,200\nLB 40,40,40\n",
    "QD 50%\nFI\n",
    "FI\nLC 0,0,0\nOD H2C, 70%, 35%\n",
    "BC 10,20,30 LC 200,100,0 D G2C,30%\n",
};
constexpr size_t kScriptCount = sizeof(kScripts) / sizeof(kScripts[0]);

constexpr int32_t kMostColumns = 5;
constexpr int32_t kMostRows = 4;
constexpr int32_t kMostColumnsOfOneRow = 4096;

// Where the picture goes: the script's name picks the output beside it.
constexpr const char* kOutputs[] = {"/dev/null", "", "/dev/full", ""};  // "": a file
constexpr const char* kOutputPrefixes[] = {"s", "r", "f", "r"};

uint32_t loadLittle(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

void storeLittle(uint8_t* p, int bytes, uint32_t value) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A field of \a bytes at \a offset, cut to at most \a most in magnitude, its sign kept.
void cutField(std::vector<uint8_t>& file, size_t offset, int bytes, int32_t most) {
    if (file.size() < offset + static_cast<size_t>(bytes)) return;
    uint8_t* p = file.data() + offset;
    const uint32_t raw = loadLittle(p, bytes);
    // The 12-byte form holds unsigned words, the others signed dwords.
    int64_t value = bytes == 2 ? int64_t{raw} : int64_t{static_cast<int32_t>(raw)};
    if (value > most) value = most;
    if (value < -most) value = -most;
    storeLittle(p, bytes, static_cast<uint32_t>(value));
}

// Width and height sit after the 14-byte file header and the 4-byte header size: as words in the
// 12-byte form, as dwords in every other.
void cutPictureSize(std::vector<uint8_t>& file) {
    if (file.size() < 18) return;
    const bool os2 = loadLittle(file.data() + 14, 4) == 12;
    const int bytes = os2 ? 2 : 4;
    const size_t heightAt = 18 + static_cast<size_t>(bytes);
    cutField(file, heightAt, bytes, kMostRows);
    bool oneRow = false;
    if (file.size() >= heightAt + static_cast<size_t>(bytes)) {
        const uint32_t height = loadLittle(file.data() + heightAt, bytes);
        oneRow = height == 1 || (!os2 && height == 0xFFFFFFFFu);
    }
    cutField(file, 18, bytes, oneRow ? kMostColumnsOfOneRow : kMostColumns);
}

struct Scratch {
    std::string bmp;
    std::string scripts[4][kScriptCount];  // by output
};

const Scratch& scratch() {
    static const Scratch files = [] {
        using namespace plovane::fuzz;
        Scratch made;
        made.bmp = scratchDirectory() + "/input.bmp";
        for (size_t output = 0; output < 4; ++output) {
            for (size_t i = 0; i < kScriptCount; ++i) {
                const std::string base =
                    scratchDirectory() + "/" + kOutputPrefixes[output] + std::to_string(i);
                made.scripts[output][i] = base + ".txt";
                writeFile(made.scripts[output][i], reinterpret_cast<const uint8_t*>(kScripts[i]),
                          std::strlen(kScripts[i]));
                std::error_code exists;
                if (*kOutputs[output] != '\0') {
                    std::filesystem::create_symlink(kOutputs[output], base + ".bmp", exists);
                }
            }
        }
        return made;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plovane::fuzz::initialise();
    scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plovane::fuzz;
    if (size == 0) return 0;
    const Scratch& files = scratch();
    std::vector<uint8_t> file(data + 1, data + size);
    cutPictureSize(file);
    writeFile(files.bmp, file.data(), file.size());
    std::string program = "plovane";
    const uint8_t control = data[0];
    const std::string threads = std::to_string(1 + ((control >> 3) & 3));
    setenv("PLOVANE_THREADS", threads.c_str(), 1);
    std::string script = files.scripts[(control >> 5) & 3][(control & 7) % kScriptCount];
    std::string bmp = files.bmp;
    char* argv[] = {program.data(), script.data(), bmp.data(), nullptr};
    // The whole program in process: a refused input ends with its code, as the program would.
    plovane::run(3, argv);
    return 0;
}
