// Picture files built from their parts: PNG chunks and flat JPEG pictures.
#include "support/picture_builders.h"

#include <zlib.h>

#include <algorithm>

namespace plovane {

namespace {

// Builds PNG and JPEG files as byte strings. On the PNG side pngFile joins the signature, the
// chunks the caller made and an empty IEND, so odd field values still carry a matching checksum.
// flatJpeg writes the quantization table, frame and Huffman tables as marker segments, then for
// each scan a header and the bytes of a fresh BitWriter. Every coded value is zero, so the
// entropy-coded data depends only on the kind of scan and its number of blocks. Numbers go out
// high byte first, as both formats require.
void putBig16(std::string& out, uint32_t value) {
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void putBig32(std::string& out, uint32_t value) {
    putBig16(out, value >> 16);
    putBig16(out, value & 0xFFFF);
}

// Entropy-coded bits, most significant first, a 0 stuffed after every 0xFF, the last byte
// filled with ones.
class BitWriter {
   public:
    void put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>(uint32_t{byte_} << 1 | (bits >> i & 1));
            if (++filled_ == 8) flushByte();
        }
    }
    // Fills up with ones through put, so a last byte of 0xFF gets its stuffed 0 too. The string is
    // moved out, so a writer serves one scan.
    std::string finish() {
        while (filled_ != 0) put(1, 1);
        return std::move(out_);
    }

   private:
    void flushByte() {
        out_ += static_cast<char>(byte_);
        if (byte_ == 0xFF) out_ += '\0';
        byte_ = 0;
        filled_ = 0;
    }
    std::string out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

std::string marker(uint8_t code, const std::string& body) {
    std::string out;
    out += '\xFF';
    out += static_cast<char>(code);
    // The length counts its own two bytes but not the marker: the 65-byte quantization body gives
    // 67.
    putBig16(out, static_cast<uint32_t>(body.size() + 2));
    return out + body;
}

// The Huffman codes: DC difference 0 is "0"; the AC symbols 0x00, 0x10, ..., 0xE0 (EOB runs of
// 2^r blocks and more) are r in 4 bits.
std::string huffmanTables() {
    std::string dc(1, '\x00');
    std::string counts(16, '\0');
    // One code of length 1, for the single DC symbol 0.
    counts[0] = 1;
    dc += counts + std::string(1, '\0');
    std::string ac(1, '\x10');
    counts.assign(16, '\0');
    // Fifteen codes of length 4, given out in order from 0000 to 1110, so the code for symbol r <<
    // 4 is r itself. 1111 stays unused, since JPEG reserves the code of all ones.
    counts[3] = 15;
    ac += counts;
    for (int r = 0; r < 15; ++r) ac += static_cast<char>(r << 4);
    return marker(0xC4, dc) + marker(0xC4, ac);
}

// End-of-band runs covering \a blocks blocks.
void putEndOfBandRuns(BitWriter& bits, uint64_t blocks) {
    while (blocks > 0) {
        // 32767 is the longest run the format can express: r = 14 with 14 extra bits, the last
        // symbol in the AC table.
        const uint64_t run = std::min<uint64_t>(blocks, 32767);
        // r becomes the largest value with 2^r <= run, and the remainder follows in r bits. A run
        // of 5 gives r = 2 and remainder 1: 0010, then 01. A run of 1 is 0000 with no extra bits.
        int r = 0;
        while ((uint64_t{2} << r) <= run) ++r;
        bits.put(static_cast<uint32_t>(r), 4);
        if (r > 0) bits.put(static_cast<uint32_t>(run - (uint64_t{1} << r)), r);
        blocks -= run;
    }
}

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string out;
    putBig32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so these two are joined first.
    const std::string body = type + data;
    out += body;
    putBig32(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return out;
}

std::string pngHeader(uint32_t width, uint32_t height, int bitDepth, int colourType,
                      int interlace) {
    std::string data;
    putBig32(data, width);
    putBig32(data, height);
    data += static_cast<char>(bitDepth);
    data += static_cast<char>(colourType);
    data += '\0';  // deflate
    data += '\0';  // adaptive filters
    data += static_cast<char>(interlace);
    return pngChunk("IHDR", data);
}

std::string zlibStream(const std::string& raw, int level) {
    // compress2 reads size as the room available and sets it to the bytes written; the string is
    // then cut to that.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), level);
    out.resize(size);
    return out;
}

std::string pngFile(const std::vector<std::string>& chunks) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    for (const std::string& chunk : chunks) out += chunk;
    return out + pngChunk("IEND", "");
}

std::string blackGreyPng(uint32_t width, uint32_t height, int bitDepth) {
    // Each row is a filter byte and its samples packed into whole bytes: 10 pixels at 1 bit take 1
    // + 2 = 3 bytes. Zeros throughout mean filter type none and black.
    const size_t rowBytes = 1 + (size_t{width} * size_t(bitDepth) + 7) / 8;
    const std::string raw(rowBytes * height, '\0');
    return pngFile({pngHeader(width, height, bitDepth, 0), pngChunk("IDAT", zlibStream(raw))});
}

std::string flatJpeg(const JpegSpec& spec) {
    const bool progressive = !spec.scans.empty();
    // Any component count other than 3 gives a grey picture, and subsampling then has no effect.
    const int count = spec.components == 3 ? 3 : 1;
    const int sampling = spec.subsampled && count == 3 ? 2 : 1;
    std::string out("\xFF\xD8", 2);
    // Table 0 with every step 1; all components refer to it.
    out += marker(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    std::string frame(1, '\x08');
    putBig16(frame, spec.height);
    putBig16(frame, spec.width);
    frame += static_cast<char>(count);
    for (int c = 0; c < count; ++c) {
        frame += static_cast<char>(c + 1);
        // The sampling factors sit in two nibbles, horizontal and vertical: 0x22 for a subsampled
        // first component, 0x11 otherwise.
        frame += static_cast<char>(c == 0 ? sampling * 0x11 : 0x11);
        frame += '\0';
    }
    const uint8_t frameCode =
        spec.arithmetic ? (progressive ? 0xCA : 0xC9) : (progressive ? 0xC2 : 0xC0);
    out += marker(frameCode, frame);
    out += huffmanTables();
    // A unit covers 8 or 16 pixels a side, and partial units count whole. A subsampled 17 x 16
    // picture has 2 x 1 units, each of 4 + 1 + 1 blocks, so 12 interleaved blocks.
    const uint64_t mcus =
        ceilDiv(spec.width, 8 * uint64_t(sampling)) * ceilDiv(spec.height, 8 * uint64_t(sampling));
    const int lumaBlocksPerMcu = sampling * sampling;
    auto scanHeader = [&](const std::vector<int>& components, int first, int last, int high,
                          int low) {
        std::string body(1, static_cast<char>(components.size()));
        for (const int c : components) {
            body += static_cast<char>(c + 1);
            body += '\0';
        }
        body += static_cast<char>(first);
        body += static_cast<char>(last);
        body += static_cast<char>(high << 4 | low);
        return marker(0xDA, body);
    };
    std::vector<int> all;
    for (int c = 0; c < count; ++c) all.push_back(c);
    // A scan of one component walks its own blocks; an interleaved one the units of every
    // component.
    const uint64_t interleavedBlocks = count == 1 ? ceilDiv(spec.width, 8) * ceilDiv(spec.height, 8)
                                                  : mcus * uint64_t(lumaBlocksPerMcu + 2);
    auto blocksOf = [&](int c) {
        // At 17 x 16 subsampled, the first component alone has 3 x 2 = 6 blocks, though
        // interleaving pads it to 8; each other component has 2 x 1.
        const uint64_t side = c == 0 ? 8 : 8 * uint64_t(sampling);
        return ceilDiv(spec.width, side) * ceilDiv(spec.height, side);
    };
    if (!progressive) {
        out += scanHeader(all, 0, 63, 0, 0);
        BitWriter bits;
        for (uint64_t i = 0; i < interleavedBlocks; ++i) bits.put(0, 1 + 4);  // DC 0, then EOB
        return out + bits.finish() + "\xFF\xD9";
    }
    for (const JpegScan& scan : spec.scans) {
        // For a DC scan the last and component fields are not read: the band is 0 to 0 over all
        // components.
        if (scan.first == 0) {
            out += scanHeader(all, 0, 0, scan.high, scan.low);
            BitWriter bits;
            // A first scan codes difference 0 ("0"); a refinement sends the next bit, 0.
            for (uint64_t i = 0; i < interleavedBlocks; ++i) bits.put(0, 1);
            out += bits.finish();
            continue;
        }
        for (int c = 0; c < count; ++c) {
            if (scan.component >= 0 && scan.component != c) continue;
            out += scanHeader({c}, scan.first, scan.last, scan.high, scan.low);
            BitWriter bits;
            // Runs alone suffice for refinements too: with no nonzero coefficient so far, no
            // correction bits follow.
            putEndOfBandRuns(bits, blocksOf(c));
            out += bits.finish();
        }
    }
    return out + "\xFF\xD9";
}

// Each coefficient is taken down to bit 0 before the next one starts. With low = 2, coefficient k
// gets the (high, low) pairs (0, 2), (2, 1) and (1, 0), so 64 x 3 = 192 scans in all.
std::vector<JpegScan> bitByBitScans(int low, int component) {
    std::vector<JpegScan> scans;
    for (int k = 0; k < 64; ++k) {
        scans.push_back(JpegScan{k, k, 0, low, component});
        for (int bit = low; bit > 0; --bit)
            scans.push_back(JpegScan{k, k, bit, bit - 1, component});
    }
    return scans;
}

}  // namespace plovane
