// Writes the seed corpus of the fuzz targets: fuzz/corpus/script (the examples and the hostile
// scripts of the robustness suite, long runs shortened), fuzz/corpus/bmp (small pictures of
// every header form and depth, the files another program wrote, and the hostile headers),
// fuzz/corpus/bmp_structure (the choices of the structure-aware target: every header size, depth
// and compression, the masks, colour spaces, data offsets, wide rows and cut files) and
// fuzz/corpus/driver (scripts and pictures in every form of a run). Each seed starts with its
// target's control byte, which the seeds vary over (threads, failing outputs). Built by the fuzz
// build as make_corpus; run it from the source directory: build-fuzz/make_corpus fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_structure.h"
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

// The control byte of the script, structure and driver targets for the seed \a index: the threads
// go round 1 to 4; every fifth seed's output fails (after some bytes, at the last flush, or asks
// to stop), the others take every byte.
uint8_t controlFor(int index) {
    const auto threads = static_cast<uint8_t>(index % 4);
    if (index % 5 != 4) return threads;
    const auto mode = static_cast<uint8_t>(1 + (index / 5) % 3);
    const auto count = static_cast<uint8_t>((index / 15) % 16);
    return static_cast<uint8_t>(threads | mode << 2 | count << 4);
}

// The control byte of the bmp target: the script (bits 0 to 2), the threads (3 and 4), the
// output (5 and 6: /dev/null, a file, /dev/full).
uint8_t bmpControlFor(int index) {
    const auto script = static_cast<uint8_t>(index % 7);
    const auto threads = static_cast<uint8_t>((index / 7) % 4);
    const auto output = static_cast<uint8_t>(index % 6 == 5 ? 2 : index % 3 == 1 ? 1 : 0);
    return static_cast<uint8_t>(script | threads << 3 | output << 5);
}

// A BMP seed: the first byte is the bmp target's control byte.
std::string bmpSeed(const BmpFileSpec& spec, uint8_t script, bool allOnesHeaderSize = false) {
    std::vector<uint8_t> bytes = plovane::buildBmpBytes(spec);
    if (allOnesHeaderSize && bytes.size() >= 18) {
        for (int i = 14; i < 18; ++i) bytes[size_t(i)] = 0xFF;
    }
    return std::string(1, char(script)) + std::string(bytes.begin(), bytes.end());
}

// A seed of the structure-aware target: its choices in the order buildStructuredBmp reads them.
struct StructureSeed {
    int header = 0;  // index into kHeaderSizes
    int depth = 0;   // index into kDepths
    int compression = 0;
    int width = 2;       // the width less one, or a wide row (200..239, then two bytes)
    int height = 1;      // the height less one; 200..: top row first
    int planes = 0;      // 250 + n: n planes
    int streamForm = 0;  // a run-length stream: its end (bmp_structure.cpp)
    int masks = 0;
    int colourSpace = 0;
    int table = 0;
    int alpha = 1;
    int dataOffset = 0;
    int truncation = 0;
    int wideColumns = 0;
};

std::string structureSeed(const StructureSeed& seed, int index) {
    std::string bytes;
    auto put = [&bytes](int value) { bytes += static_cast<char>(value); };
    put(controlFor(index));
    put(index % 6);  // the script
    put(seed.header);
    put(seed.depth);
    put(seed.compression);
    put(seed.width);
    if (seed.width >= 200 && seed.width < 240) {
        put(seed.wideColumns & 0xFF);
        put(seed.wideColumns >> 8);
    }
    put(seed.height);
    put(seed.planes);
    put(seed.masks);
    put(seed.colourSpace);
    put(seed.table);
    put(index * 17);  // the colours' seed
    put(seed.alpha);
    const uint32_t headerSize = plovane::fuzz::kHeaderSizes[static_cast<size_t>(seed.header % 8)];
    if (headerSize != 12) put(0);   // imageSize: 0
    if (headerSize == 124) put(0);  // profile offset: 0
    put(seed.dataOffset);
    if (seed.dataOffset >= 1 && seed.dataOffset <= 4) put(index);
    put(seed.truncation);
    const bool runLength = headerSize != 12 && ((seed.compression % 5 == 1 && seed.depth == 1) ||
                                                (seed.compression % 5 == 2 && seed.depth == 2));
    if (runLength) {
        put(seed.streamForm);
        put(index * 7);  // where a changed byte goes
        put(index);
        put(index * 13);  // what it becomes
    }
    // The rows, or the run-length stream's commands and bytes.
    uint32_t state = 2463534242u + static_cast<uint32_t>(index);
    for (int i = 0; i < 96; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        put(static_cast<int>(state & 0xFF));
    }
    return bytes;
}

void writeStructureSeeds(const std::filesystem::path& folder) {
    int index = 0;
    auto write = [&](const std::string& name, const StructureSeed& seed) {
        writeSeed(folder / name, structureSeed(seed, index));
        ++index;
    };
    // Every header size, depth and compression, a few sizes, some stored top row first.
    for (int header = 0; header < 8; ++header) {
        for (int depth = 0; depth < 7; ++depth) {
            for (int compression = 0; compression < 5; ++compression) {
                StructureSeed seed;
                seed.header = header;
                seed.depth = depth;
                seed.compression = compression;
                seed.width = (header + depth) % 7;
                seed.height = (header * 3 + compression) % 4;
                if ((header + depth + compression) % 4 == 3) seed.height += 200;
                write("form-" + std::to_string(header) + "-" + std::to_string(depth) + "-" +
                          std::to_string(compression),
                      seed);
            }
        }
    }
    // The masks at 16 and 32 bits, after or inside each header that has them.
    for (const int header : {0, 2, 3, 4, 5}) {
        for (const int depth : {5, 6}) {
            for (int masks = 0; masks < 10; ++masks) {
                StructureSeed seed;
                seed.header = header;
                seed.depth = depth;
                seed.compression = masks % 2 == 0 ? 3 : 4;  // bit fields, with alpha (6)
                seed.masks = masks;
                write("masks-" + std::to_string(header) + "-" + std::to_string(depth) + "-" +
                          std::to_string(masks),
                      seed);
            }
        }
    }
    // Every colour-space type of the 108- and 124-byte headers.
    for (const int header : {4, 5}) {
        for (int space = 0; space < 8; ++space) {
            StructureSeed seed;
            seed.header = header;
            seed.depth = 1;
            seed.colourSpace = space;
            write("colour-space-" + std::to_string(header) + "-" + std::to_string(space), seed);
        }
    }
    // Data offsets: odd, a little beyond, inside the headers, far away; short tables.
    for (int offset = 0; offset < 8; ++offset) {
        for (const int depth : {0, 1, 3}) {
            StructureSeed seed;
            seed.depth = depth;
            seed.dataOffset = offset;
            seed.table = offset % 2 == 0 ? 0 : 130 + offset;
            write("offset-" + std::to_string(offset) + "-" + std::to_string(depth), seed);
        }
    }
    // Wide pictures of one row, also run-length ones, and the alpha of the colour tables.
    for (const int depth : {0, 1, 2, 5, 6}) {
        for (const int compression : {0, 1, 2}) {
            StructureSeed seed;
            seed.depth = depth;
            seed.compression = compression;
            seed.width = 210;
            seed.wideColumns = 900 + 250 * depth + compression;
            seed.height = compression;  // even: bottom row first, odd: top row first
            seed.alpha = compression;
            write("wide-" + std::to_string(depth) + "-" + std::to_string(compression), seed);
        }
    }
    // Run-length streams of both depths in every form: with and without their end mark, ended at
    // once, with a byte changed; small and wide pictures.
    for (int streamForm = 0; streamForm < 4; ++streamForm) {
        for (const int depth : {1, 2}) {
            for (const int width : {5, 11, 220}) {
                StructureSeed seed;
                seed.depth = depth;
                seed.compression = depth;  // run-length 8 at 8 bits, 4 at 4 bits
                seed.width = width;
                seed.wideColumns = 2000;
                seed.height = width == 220 ? 0 : 3;
                seed.streamForm = streamForm;
                write("stream-" + std::to_string(streamForm) + "-" + std::to_string(depth) + "-" +
                          std::to_string(width),
                      seed);
            }
        }
    }
    // Compressions the reader does not know, and planes other than 1, in each header.
    for (int header = 0; header < 6; ++header) {
        StructureSeed unknown;
        unknown.header = header;
        unknown.compression = 250;
        write("unknown-compression-" + std::to_string(header), unknown);
        StructureSeed planes;
        planes.header = header;
        planes.planes = header % 2 == 0 ? 250 : 252;
        write("planes-" + std::to_string(header), planes);
    }
    // Files cut short at many places: near their end (the last rows, the stream's last commands)
    // and anywhere; run-length streams too.
    for (int cut = 200; cut < 256; cut += 3) {
        for (const int depth : {0, 1, 2}) {
            StructureSeed seed;
            seed.depth = depth;
            seed.compression = depth == 1 ? 1 : depth == 2 ? 2 : 0;
            seed.height = 3;
            seed.truncation = cut;
            write("cut-" + std::to_string(cut) + "-" + std::to_string(depth), seed);
        }
    }
}

// A driver seed: the control byte, the script's length, the script, the picture.
std::string driverSeed(uint8_t control, const std::string& script, const std::string& picture) {
    std::string bytes(1, static_cast<char>(control));
    bytes += static_cast<char>(script.size() & 0xFF);
    bytes += static_cast<char>(script.size() >> 8);
    return bytes + script + picture;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeDriverSeeds(const std::filesystem::path& folder) {
    int index = 0;
    // Every form of a run (bits 0 and 1) with the threads and outputs going round.
    auto control = [&index](int form) {
        const int threads = index % 4;
        const int output = index % 7 == 6 ? 2 : index % 7 == 5 ? 3 : index % 2;
        return static_cast<uint8_t>(form | threads << 2 | output << 4);
    };
    // New pictures: the examples, made small (the last size command counts).
    for (const auto& entry : std::filesystem::directory_iterator("examples")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string script = readAll(entry.path()) + "\nS 24,16\n";
        writeSeed(folder / ("new-" + entry.path().stem().string()),
                  driverSeed(control(0), script, ""));
        ++index;
    }
    writeSeed(folder / "new-wide-row",
              driverSeed(control(0), "S 4000,1\nLC 255,90,0 D G2C,10%\n", ""));
    ++index;
    writeSeed(folder / "new-too-large", driverSeed(control(0), "S 640,400\n", ""));
    ++index;
    writeSeed(folder / "new-script-error", driverSeed(control(0), "S 4,4\nBC 1,2\nXY\n", ""));
    ++index;
    // Conversions: the conversion examples over small pictures, the script named first or
    // second, or found as the fallback.
    std::vector<std::string> pictures;
    for (const uint16_t bits : {uint16_t{24}, uint16_t{8}, uint16_t{32}, uint16_t{4}}) {
        const std::vector<uint8_t> bytes = plovane::buildBmpBytes(validSpec(40, bits, 5, 3));
        pictures.emplace_back(bytes.begin(), bytes.end());
    }
    for (const char* fixture : {"os2-24", "v5-rle8", "v5-565", "win3-8"}) {
        pictures.push_back(
            readAll(std::filesystem::path("tests/fixtures/bmp") / (std::string(fixture) + ".bmp")));
    }
    int picture = 0;
    for (const auto& entry : std::filesystem::directory_iterator("examples/convert")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string script = readAll(entry.path());
        for (int form = 1; form <= 3; ++form) {
            writeSeed(
                folder / ("convert-" + entry.path().stem().string() + "-" + std::to_string(form)),
                driverSeed(control(form), script,
                           pictures[static_cast<size_t>(picture++) % pictures.size()]));
            ++index;
        }
    }
    // A picture without any script: both fallbacks missing.
    writeSeed(folder / "fallback-missing", driverSeed(control(3), "", pictures[0]));
    ++index;
    // A picture cut before its last row, and one that is no picture.
    writeSeed(folder / "convert-cut",
              driverSeed(control(1), "FI\n", pictures[0].substr(0, pictures[0].size() - 7)));
    ++index;
    writeSeed(folder / "convert-not-a-picture", driverSeed(control(2), "FI\n", "BM\x01"));
    writeSeed(folder / "convert-second-byte", driverSeed(control(1), "FI\n", "BX\x01"));
    writeSeed(folder / "convert-first-byte", driverSeed(control(1), "FI\n", "XM\x01"));
    // The rest of the command line (bits 6 and 7): an option, an unknown option, a script named
    // after the picture; and no argument at all.
    writeSeed(folder / "option-k", driverSeed(control(1) | 1 << 6, "FI\n", pictures[1]));
    writeSeed(folder / "option-unknown", driverSeed(control(0) | 2 << 6, "S 2,2\n", ""));
    writeSeed(folder / "output-over-picture", driverSeed(control(2) | 3 << 6, "FI\n", pictures[2]));
    writeSeed(folder / "usage", driverSeed(0, "", ""));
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
    std::filesystem::create_directories(root / "bmp_structure");
    std::filesystem::create_directories(root / "driver");
    int scriptIndex = 0;

    for (const char* folder : {"examples", "examples/convert"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            writeSeed(scripts / ("example-" + entry.path().stem().string()),
                      std::string(1, char(controlFor(scriptIndex++))) + text);
        }
    }
    int index = 0;
    for (const std::string& text : hostileScripts()) {
        writeSeed(scripts / ("hostile-" + std::to_string(index++)),
                  std::string(1, char(controlFor(scriptIndex++))) + text);
    }

    uint8_t script = 0;
    for (uint32_t headerSize : {12u, 40u, 108u, 124u}) {
        for (const uint16_t bits :
             {uint16_t{1}, uint16_t{2}, uint16_t{4}, uint16_t{8}, uint16_t{24}, uint16_t{32}}) {
            BmpFileSpec spec = validSpec(headerSize, bits, 3, 2);
            writeSeed(bmps / ("form-" + std::to_string(headerSize) + "-" + std::to_string(bits)),
                      bmpSeed(spec, bmpControlFor(script++)));
            spec.height = -2;
            if (headerSize != 12) {
                writeSeed(
                    bmps / ("topdown-" + std::to_string(headerSize) + "-" + std::to_string(bits)),
                    bmpSeed(spec, bmpControlFor(script++)));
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
                  std::string(1, char(bmpControlFor(script++))) + bytes);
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
    writeStructureSeeds(root / "bmp_structure");
    writeDriverSeeds(root / "driver");
    return 0;
}
