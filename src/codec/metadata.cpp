// What a picture carries: the containers' chunks and markers walked for the profile, the EXIF
// block and the script, and the EXIF block rebuilt for an upright copy.
#include "codec/metadata.h"

#include <zlib.h>

#include <cstring>

#include "codec/png_codec.h"

namespace plovane {

namespace {

// A profile or script inflated from a PNG chunk stops here: no profile comes near it, and a
// small chunk could inflate to far more.
constexpr size_t kInflatedLimit = size_t{1} << 24;

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
// The terminating zero counts as part of the label, so the 12 bytes compared take it in, and the
// sequence number and the count follow at offsets 12 and 13.
constexpr uint8_t kIccHeader[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
// scriptXmp writes this name and scriptOfXmp refuses a packet without it, so changing it makes the
// scripts in files already written unreadable.
constexpr std::string_view kXmpNamespace = "urn:x-plovane:1.0:";

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a first byte of 0x80
// or more shifted by 24 would reach the sign bit.
uint32_t big32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint32_t little32(const uint8_t* p) {
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[0]};
}

// The size is compared first, so data shorter than the prefix gives false and is not read past its
// end.
bool startsWith(std::span<const uint8_t> data, const void* prefix, size_t size) {
    return data.size() >= size && std::memcmp(data.data(), prefix, size) == 0;
}

// The zlib stream \a data inflated, or empty when it is damaged or inflates past the limit.
std::vector<uint8_t> inflated(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return out;
    stream.next_in = const_cast<Bytef*>(data.data());  // zlib reads it and never writes
    stream.avail_in = static_cast<uInt>(data.size());
    uint8_t buffer[16384];
    int status = Z_OK;
    // Each turn empties one buffer of output. A stream cut short ends the loop too: once inflate
    // can make no progress it returns Z_BUF_ERROR, not Z_OK.
    while (status == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        // Checked after the append, so the output overshoots the limit by at most one buffer.
        // Exactly 16777216 bytes still pass, and one more fails even if the stream ended in this
        // very step.
        if (out.size() > kInflatedLimit) status = Z_DATA_ERROR;
        if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    // Only a stream that reached its own end counts; a partial profile is dropped, and callers
    // read empty as failure.
    if (status != Z_STREAM_END) out.clear();
    return out;
}

// What the walkers look for; each takes the first of its kind.
struct Found {
    PictureMetadata metadata;
    // The flags are kept apart from the data because an empty EXIF chunk or an empty script still
    // counts as found and stops the search for another.
    bool exifFound = false;
    bool iccFound = false;
    bool scriptFound = false;
    std::string script;
};

// Declared ahead because walkWebp calls it, while its definition needs the XML and base64 helpers
// further down.
bool scriptOfXmp(std::span<const uint8_t> xmp, std::string& script);

// Every PNG chunk whose checksum holds, up to IEND.
void walkPng(std::span<const uint8_t> file, Found& found) {
    size_t at = 8;
    // 12 bytes are the least a chunk takes: length, type and checksum around no data. The loop
    // condition also keeps the subtraction in the next check from going below zero.
    while (at + 12 <= file.size()) {
        const uint32_t length = big32(file.data() + at);
        if (length > file.size() - at - 12) break;
        const uint8_t* type = file.data() + at + 4;
        const std::span<const uint8_t> data(type + 4, length);
        // The checksum covers the four type letters and the data but not the length, hence the
        // start at the type and the 4 added.
        const uLong crc = crc32(0, type, static_cast<uInt>(4 + length));
        if (std::memcmp(type, "IEND", 4) == 0) break;
        // Moved on before the checks below, so that each continue goes to the next chunk instead
        // of reading this one again.
        at += size_t{12} + length;
        if (static_cast<uint32_t>(crc) != big32(type + 4 + length)) continue;
        if (std::memcmp(type, "iCCP", 4) == 0 && !found.iccFound) {
            // A name of 1 to 79 bytes, its end, the compression method (0), the zlib stream.
            const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data.data(), 0, length));
            // The method byte after the name's end must lie inside the chunk. With a 5-letter name
            // the zero is at 5 and the stream starts at 7, so length must be at least 7.
            if (end == nullptr || size_t(end - data.data()) + 2 > length) continue;
            const size_t start = size_t(end - data.data()) + 2;
            if (end[1] != 0) continue;
            found.metadata.icc = inflated(data.subspan(start));
            // A profile that fails to inflate leaves the flag down, so a later iCCP chunk still
            // gets its chance.
            found.iccFound = !found.metadata.icc.empty();
        } else if (std::memcmp(type, "eXIf", 4) == 0 && !found.exifFound) {
            found.metadata.exif.assign(data.begin(), data.end());
            found.exifFound = true;
        } else if (std::memcmp(type, "tEXt", 4) == 0 && !found.scriptFound) {
            const size_t keyword = kScriptKeyword.size();
            // The strict comparison guarantees a byte after the keyword, which must be the zero
            // that ends it; otherwise a longer keyword with the same beginning would match. A
            // chunk that ends at that zero gives an empty script.
            if (length > keyword && std::memcmp(data.data(), kScriptKeyword.data(), keyword) == 0 &&
                data[keyword] == 0) {
                found.script.assign(reinterpret_cast<const char*>(data.data()) + keyword + 1,
                                    length - keyword - 1);
                found.scriptFound = true;
            }
        } else if (std::memcmp(type, kScriptChunk.data(), 4) == 0 && !found.scriptFound) {
            found.script.assign(reinterpret_cast<const char*>(data.data()), length);
            found.scriptFound = true;
        }
    }
}

// The JPEG markers before the first scan. The ICC profile's markers are numbered 1 to N; the
// profile is kept only when each of them is there once.
void walkJpeg(std::span<const uint8_t> file, Found& found) {
    // These are views into the file, in profile order rather than file order; nothing is copied
    // until the set proves whole.
    std::vector<std::span<const uint8_t>> iccParts;
    int iccCount = 0;
    bool iccDamaged = false;
    size_t at = 2;
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF) break;
        const uint8_t marker = file[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
        // The length counts its own two bytes but not the marker's two. A length of 8 means 6
        // bytes of data from at + 4, and the next marker at at + 10.
        const size_t length = size_t{file[at + 2]} << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > file.size()) break;
        const std::span<const uint8_t> data = file.subspan(at + 4, length - 2);
        at += 2 + length;
        if (marker == 0xE1 && !found.exifFound && startsWith(data, kExifHeader, 6)) {
            found.metadata.exif.assign(data.begin() + 6, data.end());
            found.exifFound = true;
        } else if (marker == 0xE2 && startsWith(data, kIccHeader, 12) && data.size() >= 14) {
            const int sequence = data[12];
            const int count = data[13];
            // The first profile marker fixes the count that the others must repeat. A count of 0
            // cannot pass, since a sequence of at least 1 then exceeds it.
            if (iccCount == 0) {
                iccCount = count;
                iccParts.assign(size_t(count), {});
            }
            // A second marker with a number already filled damages the whole profile, as there is
            // no telling which one is right.
            if (count != iccCount || sequence < 1 || sequence > count ||
                !iccParts[size_t(sequence - 1)].empty()) {
                iccDamaged = true;
                continue;
            }
            iccParts[size_t(sequence - 1)] = data.subspan(14);
        } else if (marker == 0xFE &&
                   startsWith(data, kScriptCommentLabel.data(), kScriptCommentLabel.size())) {
            // A long script takes several comments, in order.
            const size_t label = kScriptCommentLabel.size();
            // Appended without testing scriptFound, unlike the other kinds, because the pieces of
            // a long script must join up. The label is stripped from each piece.
            found.script.append(reinterpret_cast<const char*>(data.data()) + label,
                                data.size() - label);
            found.scriptFound = true;
        }
    }
    bool whole = iccCount > 0 && !iccDamaged;
    // A number that never came, or came with no bytes after its 14-byte header, leaves an empty
    // part and rejects the profile. The EXIF block and script found on the way are kept.
    for (const auto& part : iccParts) whole = whole && !part.empty();
    if (!whole) return;
    for (const auto& part : iccParts) {
        found.metadata.icc.insert(found.metadata.icc.end(), part.begin(), part.end());
    }
    found.iccFound = true;
}

// The chunks of a WebP file: RIFF, its size, WEBP, then chunks of a four-letter name, a
// little-endian size and the data padded to an even size.
void walkWebp(std::span<const uint8_t> file, Found& found) {
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint8_t* name = file.data() + at;
        const uint32_t length = little32(name + 4);
        if (length > file.size() - at - 8) break;
        const std::span<const uint8_t> data = file.subspan(at + 8, length);
        // The size leaves out the padding byte: 5 bytes of data move the position by 8 + 5 + 1 =
        // 14. The check above ignores the padding, so a last odd chunk without it is still read.
        at += size_t{8} + length + (length & 1);
        if (std::memcmp(name, "ICCP", 4) == 0 && !found.iccFound) {
            found.metadata.icc.assign(data.begin(), data.end());
            found.iccFound = true;
        } else if (std::memcmp(name, "EXIF", 4) == 0 && !found.exifFound) {
            // Some writers keep the "Exif\0\0" of a JPEG's marker.
            const size_t skip = startsWith(data, kExifHeader, 6) ? 6 : 0;
            found.metadata.exif.assign(data.begin() + long(skip), data.end());
            found.exifFound = true;
        } else if (std::memcmp(name, "XMP ", 4) == 0 && !found.scriptFound) {
            // The flag takes the result, so an XMP chunk from another program, or one that fails
            // to decode, does not stop the search.
            found.scriptFound = scriptOfXmp(data, found.script);
        }
    }
}

// The format is told from the leading bytes alone. A file that matches none of the three gives an
// empty Found, which callers see as nothing carried.
Found walk(std::span<const uint8_t> file) {
    Found found;
    constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (startsWith(file, kPng, 8)) {
        walkPng(file, found);
    } else if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) {
        walkJpeg(file, found);
    } else if (file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 &&
               std::memcmp(file.data() + 8, "WEBP", 4) == 0) {
        walkWebp(file, found);
    }
    return found;
}

// One TIFF structure in the byte order of its header.
struct Tiff {
    std::span<const uint8_t> bytes;
    bool bigEndian = false;

    uint32_t load(uint64_t at, int size) const {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            // Bytes are taken from the most significant down. The little-endian pair 2A 00 is read
            // as 00, then 2A, giving 42.
            value = value << 8 | bytes[size_t(at) + size_t(bigEndian ? i : size - 1 - i)];
        }
        return value;
    }
    // The sum is done in 64 bits, so a 32-bit offset plus the largest count times 8 bytes cannot
    // wrap round and seem to fit.
    bool holds(uint64_t at, uint64_t size) const { return at + size <= bytes.size(); }
};

bool openTiff(std::span<const uint8_t> bytes, Tiff& tiff) {
    // The 8 bytes are the whole header: byte order, the number 42 and the first directory's
    // offset, which carriedExif then loads without a check of its own.
    if (bytes.size() < 8) return false;
    if (bytes[0] == 'M' && bytes[1] == 'M') {
        tiff.bigEndian = true;
    } else if (bytes[0] == 'I' && bytes[1] == 'I') {
        tiff.bigEndian = false;
    } else {
        return false;
    }
    tiff.bytes = bytes;
    return tiff.load(2, 2) == 42;
}

// The bytes of one value of each TIFF type (1 BYTE to 13 IFD); 0 for a type unknown.
int typeSize(uint32_t type) {
    constexpr int kSizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < 14 ? kSizes[type] : 0;
}

// A directory as read: its entries with their values' bytes, and the directories below it.
struct Directory {
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::vector<uint8_t> value;  // the raw bytes, in the block's byte order
        // An index into the vector that readDirectory fills, or -1 for an entry with a plain
        // value. An index stays valid when that vector grows.
        int child = -1;              // the directory this entry points to
    };
    std::vector<Entry> entries;
};

bool isDirectoryTag(uint16_t tag) {
    return tag == kExifDirectoryTag || tag == kGpsDirectoryTag || tag == kInteropDirectoryTag;
}

// The directories a directory may point to: EXIF and GPS from the first, interoperability from
// EXIF's. Each is followed once, so that a block cannot make itself read over and over.
bool mayPointTo(int depth, uint16_t tag) {
    // Nothing may be followed from depth 2, which ends the recursion: at most four directories are
    // read, even when offsets form a loop.
    if (depth == 0) return tag == kExifDirectoryTag || tag == kGpsDirectoryTag;
    return depth == 1 && tag == kInteropDirectoryTag;
}

// Reads the directory at \a offset into \a all (and those below it), returning its index or -1.
int readDirectory(const Tiff& tiff, uint32_t offset, int depth, bool keepLocation,
                  std::vector<Directory>& all) {
    // An offset below 8 would point into the header. It also covers 0, which TIFF uses for no
    // directory.
    if (offset < 8 || !tiff.holds(offset, 2)) return -1;
    const uint32_t count = tiff.load(offset, 2);
    if (!tiff.holds(offset + 2, uint64_t{12} * count)) return -1;
    // The place is taken before the children are read, so the first directory gets index 0, as
    // carriedExif expects.
    const int index = static_cast<int>(all.size());
    all.emplace_back();
    uint32_t followed = 0;  // the directory tags taken, one bit each
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = offset + 2 + uint64_t{12} * i;
        Directory::Entry entry;
        entry.tag = static_cast<uint16_t>(tiff.load(at, 2));
        entry.type = static_cast<uint16_t>(tiff.load(at + 2, 2));
        entry.count = tiff.load(at + 4, 4);
        const int size = typeSize(entry.type);
        if (size == 0) continue;
        const uint64_t bytes = uint64_t{entry.count} * uint64_t(size);
        // Values of up to 4 bytes sit in the entry itself, larger ones at the offset stored there.
        // Two SHORTs take 4 bytes and stay inside; one RATIONAL takes 8 and lies elsewhere.
        const uint64_t valueAt = bytes <= 4 ? at + 8 : tiff.load(at + 8, 4);
        if (!tiff.holds(valueAt, bytes)) continue;
        if (entry.tag == kGpsDirectoryTag && !keepLocation) continue;
        if (isDirectoryTag(entry.tag)) {
            // The low four bits tell the tags apart: 9 for EXIF, 5 for GPS. Interoperability also
            // gives 5, but it is accepted only at depth 1, where GPS is not, and each directory
            // has its own mask.
            if (!mayPointTo(depth, entry.tag) || (followed & (1u << (entry.tag & 15))) != 0 ||
                entry.count != 1 || size != 4) {
                continue;
            }
            followed |= 1u << (entry.tag & 15);
            const int child =
                readDirectory(tiff, tiff.load(at + 8, 4), depth + 1, keepLocation, all);
            // An entry whose directory cannot be read is dropped, since its old offset would mean
            // nothing in the rebuilt block.
            if (child < 0) continue;
            entry.child = child;
        }
        entry.value.assign(tiff.bytes.begin() + long(valueAt),
                           tiff.bytes.begin() + long(valueAt + bytes));
        // Looked up again through the index: reading a child may have grown the vector, and a
        // reference taken before that would dangle.
        all[size_t(index)].entries.push_back(std::move(entry));
    }
    return index;
}

// Writes TIFF blocks in one byte order.
struct TiffWriter {
    std::vector<uint8_t> out;
    bool bigEndian;

    // Appends the low size bytes of the value: 42 in two bytes becomes 00 2A big-endian or 2A 00
    // little-endian.
    void put(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
            out.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    // Overwrites four bytes already written, to fill in an offset that was not known when its
    // entry went out.
    void store(size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
            out[at + size_t(i)] = static_cast<uint8_t>(value >> shift);
        }
    }
};

// Writes directory \a index at the end of the block (entries, no next directory, then the values
// that do not fit in an entry, each at an even offset), then the directories below it, and
// points their entries at them.
void writeDirectory(const std::vector<Directory>& all, int index, TiffWriter& w) {
    const Directory& directory = all[size_t(index)];
    w.put(static_cast<uint32_t>(directory.entries.size()), 2);
    std::vector<size_t> valueFields;
    for (const Directory::Entry& entry : directory.entries) {
        w.put(entry.tag, 2);
        w.put(entry.type, 2);
        w.put(entry.count, 4);
        // Offsets of the values are known only after the whole table is written, so each field's
        // position is noted and zeros hold its place. With 2 entries at offset 8, the first
        // outside value lands at 8 + 2 + 24 + 4 = 38.
        valueFields.push_back(w.out.size());
        w.put(0, 4);
    }
    w.put(0, 4);  // the next directory: none, which drops the thumbnail's
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        const Directory::Entry& entry = directory.entries[i];
        if (entry.value.size() <= 4) {
            if (!entry.value.empty()) {
                // Short values are placed at the start of the field in both byte orders, and the
                // zeros after them remain. An entry that points to a directory gets its old offset
                // here, which the next loop replaces.
                std::memcpy(w.out.data() + valueFields[i], entry.value.data(), entry.value.size());
            }
            continue;
        }
        if (w.out.size() % 2 != 0) w.out.push_back(0);
        w.store(valueFields[i], static_cast<uint32_t>(w.out.size()));
        w.out.insert(w.out.end(), entry.value.begin(), entry.value.end());
    }
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        const int child = directory.entries[i].child;
        if (child < 0) continue;
        if (w.out.size() % 2 != 0) w.out.push_back(0);
        // The offset is stored just before the call because the child begins exactly at the
        // current end; padding added after this would make it wrong.
        w.store(valueFields[i], static_cast<uint32_t>(w.out.size()));
        writeDirectory(all, child, w);
    }
}

// Decides whether a script can go into XML as text. Control characters other than tab, LF and CR
// are refused although they are valid UTF-8, because XML 1.0 cannot hold them.
bool validUtf8ForXml(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        // C0 and C1 are left out as they could only start overlong forms, and F5 and above as they
        // lie past the last code point.
        const int more = c >= 0xC2 && c <= 0xDF   ? 1
                         : c >= 0xE0 && c <= 0xEF ? 2
                         : c >= 0xF0 && c <= 0xF4 ? 3
                                                  : -1;
        if (more < 0 || i + size_t(more) >= text.size()) return false;
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 more bytes. E2 82
        // AC gives 2, then 0x82, then 0x20AC.
        uint32_t code = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<uint8_t>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code that needs this many bytes. E0 80 AF decodes to 0x2F, below 0x800, and
        // is refused as overlong.
        const uint32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            code == 0xFFFE || code == 0xFFFF) {
            return false;
        }
        i += size_t(more) + 1;
    }
    return true;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four sixes; missing bytes count as zero and their
        // places become '='. A lone "M" (0x4D) gives 19 and 16, so "TQ==".
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 2]));
        out += kBase64[group >> 18];
        out += kBase64[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[group & 63] : '=';
    }
    return out;
}

// Appends to the output without clearing it, and may leave part of the text there on failure.
// Padding and line breaks are skipped, and bits left over at the end are dropped.
bool unbase64(std::string_view text, std::string& out) {
    uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=' || c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the string's terminating zero, so a zero byte in the text has to be
        // refused separately.
        if (at == nullptr || c == '\0') return false;
        group = group << 6 | uint32_t(at - kBase64);
        bits += 6;
        // At most 6 bits wait between characters, so one byte at a time is enough. For "TQ==" the
        // group is 0x4D0 with 12 bits: the top 8 give 0x4D and the 4 left are dropped. Older bits
        // shifted out of the group were already used.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return true;
}

// The text between <plovane:NAME> and its end in \a xmp.
bool elementText(std::string_view xmp, std::string_view name, std::string_view& text) {
    // A plain search that needs the tag exactly as scriptXmp writes it, without attributes. The
    // closing '>' keeps "script" from matching "scriptBase64". The result is a view into the
    // packet.
    const std::string open = "<plovane:" + std::string(name) + ">";
    const std::string close = "</plovane:" + std::string(name) + ">";
    const size_t start = xmp.find(open);
    if (start == std::string_view::npos) return false;
    const size_t end = xmp.find(close, start + open.size());
    if (end == std::string_view::npos) return false;
    text = xmp.substr(start + open.size(), end - start - open.size());
    return true;
}

bool unescapeXml(std::string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        if (end == std::string_view::npos) return false;
        // Knows the escapes scriptXmp writes, plus the two for quotes; another name fails the
        // whole text, so no altered script is returned.
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name == "#13") {
            out += '\r';
        } else {
            return false;
        }
        // Jumps to the semicolon, so the character put out is not examined again: "&amp;lt;" comes
        // back as "&lt;" and not as '<'.
        i = end;
    }
    return true;
}

bool scriptOfXmp(std::span<const uint8_t> xmp, std::string& script) {
    const std::string_view text(reinterpret_cast<const char*>(xmp.data()), xmp.size());
    if (text.find(kXmpNamespace) == std::string_view::npos) return false;
    std::string_view element;
    // Cleared because both decoders append, and an earlier packet that failed may have left part
    // of its text behind.
    script.clear();
    if (elementText(text, "script", element)) return unescapeXml(element, script);
    if (elementText(text, "scriptBase64", element)) return unbase64(element, script);
    return false;
}

}  // namespace

PictureMetadata readPictureMetadata(std::span<const uint8_t> file) { return walk(file).metadata; }

bool readRecipe(std::span<const uint8_t> file, std::string& script) {
    Found found = walk(file);
    // The caller's string is untouched when no script was found, so a partly decoded one does not
    // get out.
    if (!found.scriptFound) return false;
    script = std::move(found.script);
    return true;
}

std::vector<uint8_t> carriedExif(std::span<const uint8_t> bytes, bool keepLocation, bool upright) {
    Tiff tiff;
    if (!openTiff(bytes, tiff)) return {};
    std::vector<Directory> all;
    // 0 is the index of the first directory; -1 means it could not be read, and then there is
    // nothing to carry.
    if (readDirectory(tiff, tiff.load(4, 4), 0, keepLocation, all) != 0) return {};
    if (upright) {
        // Only an orientation entry already in the first directory is changed; none is added where
        // it is missing.
        for (Directory::Entry& entry : all[0].entries) {
            if (entry.tag != kOrientationTag) continue;
            entry.type = 3;  // SHORT
            entry.count = 1;
            entry.value = {0, 0};
            // The 1 goes into the low byte of the block's order: 01 00 little-endian, 00 01
            // big-endian.
            entry.value[tiff.bigEndian ? 1 : 0] = 1;
        }
    }
    TiffWriter w{{}, tiff.bigEndian};
    w.out.push_back(tiff.bigEndian ? 'M' : 'I');
    w.out.push_back(tiff.bigEndian ? 'M' : 'I');
    w.put(42, 2);
    // The first directory follows the 8-byte header directly, so writeDirectory must be the next
    // thing to append.
    w.put(8, 4);
    writeDirectory(all, 0, w);
    return w.out;
}

std::vector<ExifEntry> exifDirectory(std::span<const uint8_t> bytes, uint32_t offset) {
    std::vector<ExifEntry> entries;
    Tiff tiff;
    if (!openTiff(bytes, tiff) || !tiff.holds(offset, 2)) return entries;
    const uint32_t count = tiff.load(offset, 2);
    // Stops at the first entry not wholly inside the block, so a directory cut short still gives
    // the entries before the cut.
    for (uint32_t i = 0; i < count && tiff.holds(offset + 2 + 12 * uint64_t(i), 12); ++i) {
        const uint64_t at = offset + 2 + uint64_t{12} * i;
        const uint32_t type = tiff.load(at + 2, 2);
        const bool single = tiff.load(at + 4, 4) == 1 && (type == 3 || type == 4 || type == 13);
        // A SHORT fills only the first two bytes of its field. Reading four from a big-endian 00
        // 06 00 00 would give 0x60000 instead of 6.
        const uint32_t value = !single ? 0 : tiff.load(at + 8, type == 3 ? 2 : 4);
        entries.push_back({static_cast<uint16_t>(tiff.load(at, 2)), value});
    }
    return entries;
}

uint32_t nextExifDirectory(std::span<const uint8_t> bytes, uint32_t offset) {
    Tiff tiff;
    if (!openTiff(bytes, tiff) || !tiff.holds(offset, 2)) return 0;
    // The link stands right after the last entry: a directory at 8 with 2 entries has it at 8 + 2
    // + 24 = 34. A link outside the block reads as none.
    const uint64_t at = offset + 2 + uint64_t{12} * tiff.load(offset, 2);
    return tiff.holds(at, 4) ? tiff.load(at, 4) : 0;
}

std::string scriptXmp(std::string_view script) {
    std::string xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:plovane=\"";
    xmp += kXmpNamespace;
    xmp += "\">";
    // scriptOfXmp tells the two forms apart by the element's name, so the names here and there
    // must change together.
    if (validUtf8ForXml(script)) {
        xmp += "<plovane:script>";
        for (const char c : script) {
            switch (c) {
                case '&':
                    xmp += "&amp;";
                    break;
                case '<':
                    xmp += "&lt;";
                    break;
                // Escaped because XML forbids "]]>" in text. Quotes need no escape, since the
                // script stands in an element and not in an attribute.
                case '>':
                    xmp += "&gt;";
                    break;
                case '\r':  // a reader of XML turns CR LF into LF
                    xmp += "&#13;";
                    break;
                default:
                    xmp += c;
            }
        }
        xmp += "</plovane:script>";
    } else {
        xmp += "<plovane:scriptBase64>" + base64(script) + "</plovane:scriptBase64>";
    }
    xmp += "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    return xmp;
}

}  // namespace plovane
