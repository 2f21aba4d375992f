// Writes the seed corpus of the fuzz targets: fuzz/corpus/script (the examples and the hostile
// scripts of the robustness suite, long runs shortened) and fuzz/corpus/bmp (small pictures of
// every header form and depth, the files another program wrote, and the hostile headers). Built by
// the fuzz build as make_corpus; run it from the source directory: build-fuzz/make_corpus
// fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/bmp_fixtures.h"

namespace {

using plovane::BmpFileSpec;
using plovane::PaletteEntry;

void writeSeed(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

// The hostile scripts of the robustness suite, with runs of 100,000 bytes cut to 1,000.
std::vector<std::string> hostileScripts() {
    const std::string small = "S 8,6\n";
    const std::string light = "LC 200,100,50 D G6C,10%\n";
    return {
        small + "BC " + std::string(1000, '9') + ",1,1\n",
        small + "BC 1." + std::string(1000, '1') + ",1,1\n",
        small + "BC 1e" + std::string(1000, '0') + "1,1,1\n",
        small + "BC #" + std::string(1000, 'F') + "\n",
        small + "'" + std::string(1000, 'x') + "\nBC 1,2,3\n",
        small + "/*" + std::string(100, '*') + "/ BC 1,2,3\n",
        small + "BC 1,2,3 /* " + std::string(100, 'a'),
        small + repeated("{ LC 255,0,0 D G6C,10% }\n", 50),
        small + repeated("RX\n", 300),
        small + std::string(15, '{') + light + std::string(15, '}'),
        small + std::string(16, '{') + std::string(16, '}'),
        small + "FA 2 \"" + std::string(300, 'n') + "\"\n",
        small + "FA 2 \"abc",
        small + std::string("\0\0BC 1,2,3", 10),
        small + "\x1A\x1A\x1A",
        small + "' \x80\x81\xFE\xFF\n/* \x81\x2A/ */",
        "S 1e30,1e30\n",
        small + "RS 1e30\n",
        "S 1431655765,1\n",
        "S 3,-4\n",
        "S 1e999,1 RS 0\n",
        "S 2.9,1.9\n" + light,
        "S 3000,1\n" + light + "OM 1e30\n",
        small + light + "OM 1e999\n",
        small + light + "PG 1e-30 OG 1e30\n",
        small + "QL 1e999 QD 1e999 QLR -5 QLG 0 PQ\n" + light,
        small + "LC 1e999,-1e999,1e39 LP 1e999,-1e999 D G6C,1e999,0\n",
        small + "M 1e999 R 1e999 SS 0 C 1e30,-1e30 CF 1e999\n" + light,
        small + "BC 1,2,3 G 2.2 AG 0.5 " + light,
        "S 4,3 RS 200% BC 1,2,3 G 2.2 AG 0.5 RS 200%\n",
        small + light + "D Z2C,10%\n",
    };
}

BmpFileSpec validSpec(uint32_t headerSize, uint16_t bitsPerPixel, int width, int height) {
    BmpFileSpec spec;
    spec.headerSize = headerSize;
    spec.bitsPerPixel = bitsPerPixel;
    spec.width = width;
    spec.height = height;
    plovane::TestPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        picture.pixels.push_back(PaletteEntry{uint8_t(40 * i), 200, uint8_t(255 - 9 * i), 128});
    }
    if (bitsPerPixel == 24) {
        spec.pixelData = plovane::encodeRows24(picture);
    } else if (bitsPerPixel == 32) {
        spec.pixelData = plovane::encodeRows32(picture);
    } else {
        const int count = 1 << bitsPerPixel;
        for (int i = 0; i < count; ++i) {
            spec.palette.push_back(PaletteEntry{uint8_t(i), uint8_t(7 * i), uint8_t(255 - i), 77});
        }
        std::vector<uint8_t> indices;
        for (int i = 0; i < width * height; ++i) indices.push_back(uint8_t(i % count));
        spec.pixelData = plovane::encodeIndexRows(bitsPerPixel, width, height, indices);
    }
    return spec;
}

// A BMP seed: the first byte picks the bmp target's script.
std::string bmpSeed(const BmpFileSpec& spec, uint8_t script, bool allOnesHeaderSize = false) {
    std::vector<uint8_t> bytes = plovane::buildBmpBytes(spec);
    if (allOnesHeaderSize && bytes.size() >= 18) {
        for (int i = 14; i < 18; ++i) bytes[size_t(i)] = 0xFF;
    }
    return std::string(1, char(script)) + std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus <corpus directory>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path scripts = root / "script";
    const std::filesystem::path bmps = root / "bmp";
    std::filesystem::create_directories(scripts);
    std::filesystem::create_directories(bmps);

    for (const char* folder : {"examples", "examples/convert"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            writeSeed(scripts / ("example-" + entry.path().stem().string()), text);
        }
    }
    int index = 0;
    for (const std::string& text : hostileScripts()) {
        writeSeed(scripts / ("hostile-" + std::to_string(index++)), text);
    }

    uint8_t script = 0;
    for (uint32_t headerSize : {12u, 40u, 108u, 124u}) {
        for (const uint16_t bits :
             {uint16_t{1}, uint16_t{2}, uint16_t{4}, uint16_t{8}, uint16_t{24}, uint16_t{32}}) {
            BmpFileSpec spec = validSpec(headerSize, bits, 3, 2);
            writeSeed(bmps / ("form-" + std::to_string(headerSize) + "-" + std::to_string(bits)),
                      bmpSeed(spec, script++));
            spec.height = -2;
            if (headerSize != 12) {
                writeSeed(
                    bmps / ("topdown-" + std::to_string(headerSize) + "-" + std::to_string(bits)),
                    bmpSeed(spec, script++));
            }
        }
    }
    // Files another program wrote: run-length, 16-bit and bit-field forms among them.
    for (const auto& entry : std::filesystem::directory_iterator("tests/fixtures/bmp")) {
        if (entry.path().extension() != ".bmp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        writeSeed(bmps / ("other-" + entry.path().stem().string()),
                  std::string(1, char(script++)) + bytes);
    }
    // The hostile headers of the robustness suite.
    auto hostile = [&](const std::string& name, auto change, bool allOnes = false) {
        BmpFileSpec spec = validSpec(40, 24, 6, 5);
        change(spec);
        writeSeed(bmps / ("hostile-" + name), bmpSeed(spec, 0, allOnes));
    };
    hostile("largest-size", [](BmpFileSpec& s) {
        s.width = INT32_MAX;
        s.height = INT32_MAX;
        s.pixelData.clear();
    });
    hostile("billion-pixel-row", [](BmpFileSpec& s) {
        s.width = 1000000000;
        s.height = 1;
        s.pixelData.clear();
    });
    hostile("billion-rows", [](BmpFileSpec& s) {
        s.width = 1;
        s.height = 1000000000;
        s.pixelData.assign(4, 0x40);
    });
    hostile("most-negative-height", [](BmpFileSpec& s) { s.height = INT32_MIN; });
    hostile("data-offset-all-ones", [](BmpFileSpec& s) {
        s.dataOffset = 0xFFFFFFFF;
        s.truncateAt = 200;
    });
    hostile("data-offset-zero", [](BmpFileSpec& s) { s.dataOffset = 0; });
    hostile(
        "header-size-all-ones", [](BmpFileSpec&) {}, true);
    hostile("zero-bits", [](BmpFileSpec& s) { s.bitsPerPixel = 0; });
    hostile("cut-in-header", [](BmpFileSpec& s) { s.truncateAt = 30; });
    hostile("cut-in-rows", [](BmpFileSpec& s) { s.truncateAt = 80; });
    hostile("compressed", [](BmpFileSpec& s) { s.compression = 1; });
    hostile("two-planes", [](BmpFileSpec& s) { s.planes = 2; });
    hostile("colour-space", [](BmpFileSpec& s) {
        s.headerSize = 108;
        s.colorSpace = {0, 0, 0, 0};
    });
    return 0;
}
