// Benchmarks of conversion mode: 640 x 480 pictures through a script, from a 24-bit file and from
// the run-length and 16-bit forms of the same pictures.
#include <benchmark/benchmark.h>

#include <string>

#include "base/console.h"
#include "bmp/bmp_writer.h"
#include "output/output_stage.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "script/compiler.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {

namespace {

// Times convertImage on a 640 x 480 BMP held in memory, with the output sent to /dev/null. Each
// input file is built in a static local on first use, before the timed loop, so repeated runs of a
// benchmark share one file. convertFile reads that file and compiles the script once, then loops
// over the conversion. The run-length and 16-bit files each have a 24-bit partner with the same
// colours, so the difference between the two times is the cost of the form.
const std::string& photo640x480() {
    static const std::string path = [] {
        BmpFileSpec spec;
        spec.width = 640;
        spec.height = 480;
        TestPicture picture{640, 480, {}};
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Red spans 0 to 255 across the columns and green down the rows; blue wraps, so x
                // = 200, y = 100 gives 300 & 0xFF = 44.
                picture.pixels.push_back(PaletteEntry{static_cast<uint8_t>(x * 255 / 639),
                                                      static_cast<uint8_t>(y * 255 / 479),
                                                      static_cast<uint8_t>((x + y) & 0xFF), 255});
            }
        }
        spec.pixelData = encodeRows24(picture);
        return writeBmpFile(spec);
    }();
    return path;
}

// Colour table indices in runs of 1 to 9 pixels, as in a drawing: the run-length file holds
// encoded runs, an end of line per row and the end of the picture.
TestPicture indexedPicture(std::vector<uint8_t>* indices) {
    TestPicture picture{640, 480, {}};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Row 4 has runs of 5 pixels: x = 0 to 4 gives 0 * 7 + 1 = 1, x = 5 to 9 gives 8. A
            // step of 7 is never zero modulo 256, so neighbouring runs always differ.
            const auto index = static_cast<uint8_t>(((x / (1 + y % 9)) * 7 + y / 3) & 0xFF);
            indices->push_back(index);
            // The colour depends on the index alone, and the palette in runLength640x480 repeats
            // these formulas; both have to change together or the two files stop matching.
            picture.pixels.push_back(PaletteEntry{index, static_cast<uint8_t>(255 - index),
                                                  static_cast<uint8_t>(index * 3), 255});
        }
    }
    return picture;
}

const std::string& runLength640x480() {
    static const std::string path = [] {
        std::vector<uint8_t> indices;
        indexedPicture(&indices);
        BmpFileSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.bitsPerPixel = 8;
        spec.compression = 1;
        for (int i = 0; i < 256; ++i) {
            spec.palette.push_back(PaletteEntry{static_cast<uint8_t>(i),
                                                static_cast<uint8_t>(255 - i),
                                                static_cast<uint8_t>(i * 3), 0});
        }
        for (int y = 0; y < 480; ++y) {
            int x = 0;
            while (x < 640) {
                const uint8_t index = indices[size_t(y) * 640 + size_t(x)];
                int run = 1;
                // The row bound is tested before the index is read, so a run never takes pixels of
                // the next row. The count has to fit one byte, hence 255. Row 8 becomes 71 runs of
                // 9 and one of 1.
                while (x + run < 640 && run < 255 &&
                       indices[size_t(y) * 640 + size_t(x + run)] == index) {
                    ++run;
                }
                spec.pixelData.insert(spec.pixelData.end(), {static_cast<uint8_t>(run), index});
                x += run;
            }
            // A count byte of zero is an escape, which is why runs start from 1: 0, 0 ends a row
            // and 0, 1 ends the picture.
            spec.pixelData.insert(spec.pixelData.end(), {0, 0});
        }
        spec.pixelData.insert(spec.pixelData.end(), {0, 1});
        return writeBmpFile(spec);
    }();
    return path;
}

const std::string& runLengthAs24Bits640x480() {
    static const std::string path = [] {
        std::vector<uint8_t> indices;
        BmpFileSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.pixelData = encodeRows24(indexedPicture(&indices));
        return writeBmpFile(spec);
    }();
    return path;
}

// The photo's colours at 5-6-5, and the same colours as the reader widens them, at 24 bits.
uint8_t widened(uint32_t value, int bits) {
    // Fills the low bits with the value's own top bits so that full scale reaches 255: at 5 bits,
    // 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132. Below 4 bits the second shift would be
    // negative.
    return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
}

// Appends to the words but replaces the picture, so the words must arrive empty for the two to
// match.
void photo565(std::vector<uint16_t>* words, TestPicture* widenedPicture) {
    *widenedPicture = TestPicture{640, 480, {}};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint32_t r = static_cast<uint32_t>(x * 255 / 639) >> 3;
            const uint32_t g = static_cast<uint32_t>(y * 255 / 479) >> 2;
            const uint32_t b = static_cast<uint32_t>((x + y) & 0xFF) >> 3;
            // This layout has to agree with the masks in bits16640x480. At x = 639, y = 479 the
            // parts 31, 63 and 11 give 0xFFEB.
            words->push_back(static_cast<uint16_t>(r << 11 | g << 5 | b));
            widenedPicture->pixels.push_back(
                PaletteEntry{widened(r, 5), widened(g, 6), widened(b, 5), 255});
        }
    }
}

const std::string& bits16640x480() {
    static const std::string path = [] {
        std::vector<uint16_t> words;
        TestPicture picture;
        photo565(&words, &picture);
        BmpFileSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.bitsPerPixel = 16;
        // Compression 3 means that the file carries channel masks; plain 16-bit BMP pixels are
        // 5-5-5.
        spec.compression = 3;
        spec.masksAfterHeader = {0xF800, 0x07E0, 0x001F};
        spec.pixelData = encodeRows16(640, 480, words);
        return writeBmpFile(spec);
    }();
    return path;
}

const std::string& bits16As24Bits640x480() {
    static const std::string path = [] {
        std::vector<uint16_t> words;
        TestPicture picture;
        photo565(&words, &picture);
        BmpFileSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.pixelData = encodeRows24(picture);
        return writeBmpFile(spec);
    }();
    return path;
}

void convertFile(benchmark::State& state, const std::string& input, const std::string& script) {
    TestRender t;
    t.settings.width = 640.0f;
    t.settings.height = 480.0f;
    t.settings.referenceWidth = 640.0f;
    t.settings.inputImageLoaded = true;
    std::string console;
    t.console.sink = stringSink(&console);
    ScriptCompiler::compile(t.compiler, script.data(), script.size());
    discardOutput(t.writer);
    const std::string bytes = readFileBytes(input);
    for (auto _ : state) {
        convertImage(t.rows, "/dev/null", reinterpret_cast<const uint8_t*>(bytes.data()),
                     bytes.size());
        // Keeps console text from piling up over the iterations; the small cost is part of the
        // measured time.
        console.clear();
    }
    // The inverted rate is seconds per pixel, shown with a unit prefix: 3 ms per picture over
    // 307200 pixels is about 9.8n.
    state.counters["ns/pixel"] = benchmark::Counter(
        640.0 * 480.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void convertPicture(benchmark::State& state, const std::string& script) {
    convertFile(state, photo640x480(), script);
}

void BM_Convert640x480InputOnly(benchmark::State& state) { convertPicture(state, "FI\n"); }
BENCHMARK(BM_Convert640x480InputOnly)->Unit(benchmark::kMillisecond);

void BM_Convert640x480FiveOperations(benchmark::State& state) {
    convertPicture(state, "FI CC 255,215,170 LL 220,220,220 LC 0,0,0 OD H2C,70%,35%\n");
}
BENCHMARK(BM_Convert640x480FiveOperations)->Unit(benchmark::kMillisecond);

// Each input form against the same picture in a 24-bit file.
void BM_Convert640x480RunLength8(benchmark::State& state) {
    convertFile(state, runLength640x480(), "FI\n");
}
BENCHMARK(BM_Convert640x480RunLength8)->Unit(benchmark::kMillisecond);

void BM_Convert640x480RunLength8As24Bits(benchmark::State& state) {
    convertFile(state, runLengthAs24Bits640x480(), "FI\n");
}
BENCHMARK(BM_Convert640x480RunLength8As24Bits)->Unit(benchmark::kMillisecond);

void BM_Convert640x480Bits16(benchmark::State& state) {
    convertFile(state, bits16640x480(), "FI\n");
}
BENCHMARK(BM_Convert640x480Bits16)->Unit(benchmark::kMillisecond);

void BM_Convert640x480Bits16As24Bits(benchmark::State& state) {
    convertFile(state, bits16As24Bits640x480(), "FI\n");
}
BENCHMARK(BM_Convert640x480Bits16As24Bits)->Unit(benchmark::kMillisecond);

// The same size generated from an empty script, for comparison with the conversions.
void BM_Generate640x480Empty(benchmark::State& state) {
    TestRender t;
    t.settings.width = 640.0f;
    t.settings.height = 480.0f;
    std::string console;
    t.console.sink = stringSink(&console);
    // Compiled from zero bytes, so what remains is the cost of producing the picture itself.
    ScriptCompiler::compile(t.compiler, "", 0);
    discardOutput(t.writer);
    for (auto _ : state) {
        generateImage(t.rows, "/dev/null", 640, 480);
        console.clear();
    }
}
BENCHMARK(BM_Generate640x480Empty)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace plovane
