// Test BMP files built byte by byte, written to temp files that are removed at exit.
#include "support/bmp_fixtures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace plovane {

namespace {

// Turns a BmpFileSpec into the bytes of a BMP file and stores them in a temp file that is removed
// at exit. ByteSink appends values low byte first, and the put functions use it to write the
// information header and colour table. buildBmpBytes assembles everything after the file header
// first, because the default file size depends on that length, then puts the 14-byte file header
// in front and applies any cut. The encode functions produce the padded pixel rows that callers
// place in the spec. headersEnd computes the same layout by arithmetic, so it must change together
// with the put functions.
struct ByteSink {
    std::vector<uint8_t> bytes;

    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    // u8 keeps only the low 8 bits, so the halves need no masking: 0x12345678 is stored as 78 56
    // 34 12.
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

// The 40-byte form's fields after headerSize: 36 bytes.
void putWindowsFields(ByteSink& out, const BmpFileSpec& s) {
    out.u32(static_cast<uint32_t>(s.width));
    // A negative height keeps its two's complement bits, so -5 is stored as 0xFFFFFFFB.
    out.u32(static_cast<uint32_t>(s.height));
    out.u16(s.planes);
    out.u16(s.bitsPerPixel);
    out.u32(s.compression);
    out.u32(s.imageSize);
    out.u32(s.xPelsPerMeter);
    out.u32(s.yPelsPerMeter);
    out.u32(s.colorsUsed);
    out.u32(s.colorsImportant);
}

void putInfoHeader(ByteSink& out, const BmpFileSpec& s) {
    out.u32(s.headerSize);
    switch (s.headerSize) {
        case 12:
            out.u16(static_cast<uint32_t>(s.width));
            out.u16(static_cast<uint32_t>(s.height));
            out.u16(s.planes);
            out.u16(s.bitsPerPixel);
            return;
        case 108:
        case 124:
            // The parts must add up to headerSize: 4 for the size field, 36 here, 16 for the
            // masks, 4 for the colour space and 48 zeros make 108; 16 more make 124.
            // masksAfterHeader is not written for these forms.
            putWindowsFields(out, s);
            for (uint32_t mask : s.masks) out.u32(mask);
            for (uint8_t b : s.colorSpace) out.u8(b);
            out.zeros(36 + 12);                      // end points, gammas
            if (s.headerSize == 124) out.zeros(16);  // intent, profile offset and size, reserved
            return;
        case 52:
        case 56:
            putWindowsFields(out, s);
            // Three masks bring the 40 bytes to 52, four bring them to 56.
            for (size_t i = 0; i < (s.headerSize == 56 ? 4u : 3u); ++i) out.u32(s.masks[i]);
            for (uint32_t mask : s.masksAfterHeader) out.u32(mask);
            return;
        default:
            putWindowsFields(out, s);
            // The guard matters because the subtraction is unsigned: a headerSize of 20 would wrap
            // to a huge count. A size of 64 adds 24 zeros.
            if (s.headerSize > 40) out.zeros(s.headerSize - 40);
            for (uint32_t mask : s.masksAfterHeader) out.u32(mask);
            return;
    }
}

void putPalette(ByteSink& out, const BmpFileSpec& s) {
    for (const PaletteEntry& e : s.palette) {
        out.u8(e.b);
        out.u8(e.g);
        out.u8(e.r);
        // Entries are 3 bytes after a 12-byte header and 4 otherwise; entrySize in headersEnd
        // relies on the same rule.
        if (s.headerSize != 12) out.u8(e.a);
    }
}

// Never destroyed, so that the exit handler below can still read it.
std::vector<std::string>& tempFiles() {
    static auto* files = new std::vector<std::string>;
    return *files;
}

// Death-test children exit through the same handlers; only the process that made the files
// removes them.
pid_t gOwnerPid = 0;

void removeTempFiles() {
    // A forked child inherits both the path list and gOwnerPid, but its own pid differs, so its
    // exit leaves the parent's files in place.
    if (getpid() != gOwnerPid) return;
    for (const std::string& path : tempFiles()) std::remove(path.c_str());
}

// Packs one row of values of \a bits each, high bits first, to a multiple of 4 bytes.
template <typename ValueAt>
void packRow(std::vector<uint8_t>& out, int bits, int width, ValueAt valueAt) {
    const size_t start = out.size();
    // Rounds the row's bits up to whole 32-bit units: 9 pixels of 4 bits are 36 bits, which gives
    // 2 units or 8 bytes.
    const size_t rowBytes = 4 * ((size_t(width) * size_t(bits) + 31) / 32);
    // The new bytes must start as zero, since pixels are merged in with OR and the padding is
    // never written again.
    out.resize(start + rowBytes, 0);
    for (int x = 0; x < width; ++x) {
        const size_t bit = size_t(x) * size_t(bits);
        // At 4 bits, pixel 0 gets shift 4 and pixel 1 shift 0, both in byte 0. This works only for
        // depths that divide 8, where no pixel crosses a byte. The mask below keeps an oversized
        // index from spilling into its neighbours.
        const int shift = 8 - bits - int(bit % 8);
        out[start + bit / 8] |= static_cast<uint8_t>((valueAt(x) & ((1u << bits) - 1)) << shift);
    }
}

}  // namespace

uint32_t headersEnd(const BmpFileSpec& spec) {
    const size_t entrySize = spec.headerSize == 12 ? 3 : 4;
    size_t info;
    switch (spec.headerSize) {
        case 12:
            info = 12;
            break;
        case 108:
            info = 108;
            break;
        case 124:
            info = 124;
            break;
        default:
            // A size below 40 still counts as 40, because putInfoHeader writes the full 40-byte
            // form for it.
            info = spec.headerSize > 40 ? spec.headerSize : 40;
            break;
    }
    const size_t masks =
        info == 12 || info == 108 || info == 124 ? 0 : 4 * spec.masksAfterHeader.size();
    // With a 40-byte header and no table or masks this is 54; a table of 256 entries raises it to
    // 1078.
    return static_cast<uint32_t>(14 + info + masks + spec.palette.size() * entrySize);
}

std::vector<uint8_t> buildBmpBytes(const BmpFileSpec& spec) {
    ByteSink body;
    putInfoHeader(body, spec);
    putPalette(body, spec);
    const uint32_t end = headersEnd(spec);
    const uint32_t dataOffset = spec.dataOffset.value_or(end);
    // An offset at or before the end adds no gap and is still stored in the file header as given.
    if (dataOffset > end) {
        // A hostile dataOffset far beyond a truncated file builds no more gap than is kept.
        size_t gap = dataOffset - end;
        // The cut counts from the start of the file, so headers plus a gap of truncateAt bytes
        // already reach past it, and the final resize still finds enough bytes.
        if (spec.truncateAt && *spec.truncateAt < gap) gap = *spec.truncateAt;
        body.bytes.insert(body.bytes.end(), gap, kGapByte);
    }
    body.bytes.insert(body.bytes.end(), spec.pixelData.begin(), spec.pixelData.end());

    ByteSink out;
    out.u8(static_cast<uint8_t>(spec.signature[0]));
    out.u8(static_cast<uint8_t>(spec.signature[1]));
    out.u32(spec.fileSize.value_or(static_cast<uint32_t>(14 + body.bytes.size())));
    out.u16(spec.reserved1);
    out.u16(spec.reserved2);
    out.u32(dataOffset);
    out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
    // Only ever shortens: a cut beyond the built length leaves the file whole.
    if (spec.truncateAt && *spec.truncateAt < out.bytes.size()) out.bytes.resize(*spec.truncateAt);
    return out.bytes;
}

std::string writeTempFile(const std::vector<uint8_t>& bytes) {
    // The first file records the owner and registers the handler once; later calls only extend the
    // list.
    if (gOwnerPid == 0) {
        gOwnerPid = getpid();
        std::atexit(removeTempFiles);
    }
    const char* dir = std::getenv("TMPDIR");
    std::string path =
        std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") + "/plovane-XXXXXX.bmp";
    // mkstemps replaces the six X characters in path itself, so the string must be writable; 4 is
    // the length of the ".bmp" suffix that follows them.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) throw std::runtime_error("cannot create a temp file: " + path);
    // Recorded before writing, so a file left incomplete by a failed write is removed too.
    tempFiles().push_back(path);
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked, so the loop goes on from done; a result of 0
        // counts as failure and cannot loop forever. An empty vector skips the loop and leaves an
        // empty file.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            close(fd);
            throw std::runtime_error("cannot write the temp file: " + path);
        }
        done += size_t(n);
    }
    close(fd);
    return path;
}

std::string writeBmpFile(const BmpFileSpec& spec) { return writeTempFile(buildBmpBytes(spec)); }

std::vector<uint8_t> encodeRows24(const TestPicture& picture) {
    std::vector<uint8_t> out;
    for (int row = 0; row < picture.height; ++row) {
        for (int x = 0; x < picture.width; ++x) {
            const PaletteEntry& p = picture.at(x, row);
            out.insert(out.end(), {p.b, p.g, p.r});
        }
        // Negating and masking gives the bytes missing to the next multiple of 4: width 6 has 18
        // bytes a row and gets 2, width 4 has 12 and gets 0.
        out.resize(out.size() + size_t((-3 * picture.width) & 3), 0);
    }
    return out;
}

std::vector<uint8_t> encodeRows32(const TestPicture& picture) {
    std::vector<uint8_t> out;
    // Four bytes a pixel always fill whole 4-byte units, so the pixels can be copied in one run
    // without row padding.
    for (const PaletteEntry& p : picture.pixels) out.insert(out.end(), {p.b, p.g, p.r, p.a});
    return out;
}

std::vector<uint8_t> encodeRows16(int width, int height, const std::vector<uint16_t>& words) {
    std::vector<uint8_t> out;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const uint16_t w = words[size_t(row) * size_t(width) + size_t(x)];
            out.insert(out.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
        }
        // An odd width needs 2 fill bytes, an even one none.
        out.resize(out.size() + size_t((-2 * width) & 3), 0);
    }
    return out;
}

std::vector<uint8_t> encodeIndexRows(int bitsPerPixel, int width, int height,
                                     const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> out;
    for (int row = 0; row < height; ++row) {
        // packRow appends one padded row per call and asks for its values by column; the lambda
        // adds the row offset. It is used only during the call, so capturing row by reference
        // holds.
        packRow(out, bitsPerPixel, width, [&](int x) -> uint32_t {
            return indices[size_t(row) * size_t(width) + size_t(x)];
        });
    }
    return out;
}

TestPicture tinyPicture() {
    static const char* const kRowsTopDown[] = {
        ".RRRR.", ".R....", ".RRR..", ".R....", ".R....",
    };
    TestPicture picture{6, 5, {}};
    for (int row = 0; row < picture.height; ++row) {
        const char* line = kRowsTopDown[picture.height - 1 - row];
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(line[x] == 'R' ? kTinyRed : kTinyBlue);
        }
    }
    return picture;
}

BmpFileSpec tinyBmpSpec() {
    const TestPicture picture = tinyPicture();
    BmpFileSpec spec;
    spec.width = picture.width;
    spec.height = picture.height;
    // dataOffset and fileSize stay unset, so buildBmpBytes derives them: 54, and 54 + 5 * 20 = 154
    // bytes.
    spec.pixelData = encodeRows24(picture);
    return spec;
}

std::string tinyBmp() { return writeBmpFile(tinyBmpSpec()); }

}  // namespace plovane
