// A PNG's image data deflated in groups of rows on several threads, joined into one zlib stream.
#include "codec/png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "codec/picture.h"

namespace plovane {

namespace {

// Chosen by measurement on the three-glow picture at 640 x 400, whose error diffusion leaves
// every row noisy (one core; ImageMagick's file of it: 140053 bytes). The filter decides the size
// more than the level: "sub" with level 4 and the zlib strategy for filtered data gives 123580
// bytes in 11 ms; "up", "average", "Paeth" or a choice per row (all five) at the same level
// give 150000 to 185000 bytes, and the per-row choice takes 30 ms. Level 5 saves 5% more for 50%
// more time, level 6 (zlib's default) 11% more for three times the time.
constexpr int kCompressionLevel = 4;
constexpr int kCompressionStrategy = Z_FILTERED;
constexpr int kWindowBits = 15;  // the 32 KiB window, the most deflate reaches back
constexpr size_t kWindowBytes = size_t{1} << kWindowBits;
constexpr int kMemoryLevel = 8;  // zlib's default
constexpr uint8_t kFilterSub = 1;
constexpr int kBytesPerPixel = 3;

// The zlib header: CMF (deflate, the 32 KiB window), then FLG with the level's class (1: the
// levels 2 to 5), no dictionary, and the check bits that make CMF * 256 + FLG a multiple of 31.
constexpr unsigned kHeaderBase = (0x78u << 8) | (1u << 6);
constexpr unsigned kZlibHeader = kHeaderBase + 31 - kHeaderBase % 31;
static_assert(kZlibHeader % 31 == 0);

// zlib counts its input in 32 bits: a row longer than that goes in in pieces.
constexpr size_t kLargestPiece = size_t{1} << 30;

// One group of whole rows: its compressed bytes and the Adler-32 of its filtered bytes.
struct RowGroup {
    int32_t firstRow = 0;
    int32_t rows = 0;
    std::vector<uint8_t> deflated;
    uLong adler = 0;
    bool done = false;
    const char* failure = nullptr;
};

// "Sub": each byte less the byte of the pixel before it; the row's first pixel as it is.
void filterRowSub(const uint8_t* row, size_t rowBytes, uint8_t* out) {
    out[0] = kFilterSub;
    ++out;
    const size_t head = std::min<size_t>(kBytesPerPixel, rowBytes);
    for (size_t i = 0; i < head; ++i) out[i] = row[i];
    for (size_t i = kBytesPerPixel; i < rowBytes; ++i)
        out[i] = static_cast<uint8_t>(row[i] - row[i - kBytesPerPixel]);
}

// One thread's deflate stream and filter buffer, reset for each group it takes.
class GroupDeflater {
   public:
    GroupDeflater() {
        ready_ = deflateInit2(&stream_, kCompressionLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel,
                              kCompressionStrategy) == Z_OK;
    }
    ~GroupDeflater() {
        if (ready_) deflateEnd(&stream_);
    }
    GroupDeflater(const GroupDeflater&) = delete;
    GroupDeflater& operator=(const GroupDeflater&) = delete;

    bool ready() const { return ready_; }

    // Filters the group's rows and the rows its dictionary comes from, and deflates the group:
    // nullptr, or the words of the failure.
    const char* run(RowGroup& group, const uint8_t* rgb, size_t rowBytes, size_t stride,
                    bool last) {
        const size_t filteredRowBytes = rowBytes + 1;
        const int32_t dictionaryRows = static_cast<int32_t>(
            std::min<size_t>((kWindowBytes + filteredRowBytes - 1) / filteredRowBytes,
                             static_cast<size_t>(group.firstRow)));
        const int32_t fromRow = group.firstRow - dictionaryRows;
        const size_t dictionaryBytes = static_cast<size_t>(dictionaryRows) * filteredRowBytes;
        const size_t groupBytes = static_cast<size_t>(group.rows) * filteredRowBytes;
        filtered_.resize(dictionaryBytes + groupBytes);
        for (int32_t y = fromRow; y < group.firstRow + group.rows; ++y) {
            filterRowSub(rgb + static_cast<size_t>(y) * stride, rowBytes,
                         filtered_.data() + static_cast<size_t>(y - fromRow) * filteredRowBytes);
        }
        if (deflateReset(&stream_) != Z_OK) return "the compressor could not be reset";
        if (dictionaryBytes > 0) {
            const size_t used = std::min(dictionaryBytes, kWindowBytes);
            if (deflateSetDictionary(&stream_, filtered_.data() + dictionaryBytes - used,
                                     static_cast<uInt>(used)) != Z_OK) {
                return "the compressor refused its dictionary";
            }
        }
        const uint8_t* input = filtered_.data() + dictionaryBytes;
        group.adler = adler32(0, Z_NULL, 0);
        std::vector<uint8_t>& out = group.deflated;
        out.resize(deflateBound(&stream_, static_cast<uLong>(std::min(groupBytes, kLargestPiece))) +
                   64);
        size_t produced = 0;
        for (size_t at = 0; at < groupBytes;) {
            const size_t piece = std::min(groupBytes - at, kLargestPiece);
            group.adler = adler32(group.adler, input + at, static_cast<uInt>(piece));
            stream_.next_in = const_cast<Bytef*>(input + at);
            stream_.avail_in = static_cast<uInt>(piece);
            at += piece;
            const int flush = at < groupBytes ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            // zlib's own idiom: called until it leaves room in the output, by then it has taken
            // all the input and done the flush.
            do {
                if (produced == out.size()) out.resize(out.size() * 2);
                const size_t room = std::min(out.size() - produced, kLargestPiece);
                stream_.next_out = out.data() + produced;
                stream_.avail_out = static_cast<uInt>(room);
                if (deflate(&stream_, flush) == Z_STREAM_ERROR) return "the compressor failed";
                produced += room - stream_.avail_out;
            } while (stream_.avail_out == 0);
        }
        out.resize(produced);
        return nullptr;
    }

   private:
    z_stream stream_{};
    bool ready_ = false;
    std::vector<uint8_t> filtered_;
};

void storeBig32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// Takes groups from \a next until none is left; each group is done by one thread.
void deflateGroups(std::vector<RowGroup>& groups, std::atomic<size_t>& next, const uint8_t* rgb,
                   size_t rowBytes, size_t stride) {
    try {
        GroupDeflater deflater;
        if (!deflater.ready()) return;
        for (;;) {
            const size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= groups.size()) return;
            RowGroup& group = groups[index];
            group.failure = deflater.run(group, rgb, rowBytes, stride, index + 1 == groups.size());
            group.done = true;
        }
    } catch (const std::bad_alloc&) {
        // The group it held stays undone, and the whole stream fails for want of memory.
    }
}

}  // namespace

int deflatePngRows(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int threads,
                   std::vector<uint8_t>& stream, std::string* reason) {
    auto fail = [reason](const char* words) {
        if (reason) *reason = words;
        return kPngEncodeFailed;
    };
    if (width <= 0 || height <= 0) return fail("the picture has no pixels");
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    const size_t filteredRowBytes = rowBytes + 1;
    // Whole rows, at least kDeflateGroupBytes of them, so the groups are the same at every
    // thread count.
    const int32_t rowsPerGroup = static_cast<int32_t>(std::min<size_t>(
        (kDeflateGroupBytes + filteredRowBytes - 1) / filteredRowBytes, size_t(height)));
    std::vector<RowGroup> groups;
    try {
        groups.resize(static_cast<size_t>((height + rowsPerGroup - 1) / rowsPerGroup));
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        groups[g].firstRow = static_cast<int32_t>(g) * rowsPerGroup;
        groups[g].rows = std::min(rowsPerGroup, height - groups[g].firstRow);
    }

    std::atomic<size_t> next{0};
    const size_t helpers =
        static_cast<size_t>(std::clamp<int64_t>(threads, 1, int64_t(groups.size())) - 1);
    std::vector<std::thread> pool;
    try {
        pool.reserve(helpers);
        for (size_t i = 0; i < helpers; ++i) {
            pool.emplace_back(deflateGroups, std::ref(groups), std::ref(next), rgb, rowBytes,
                              stride);
        }
    } catch (const std::system_error&) {
        // Fewer threads: the same groups, the same bytes.
    } catch (const std::bad_alloc&) {
    }
    deflateGroups(groups, next, rgb, rowBytes, stride);
    for (std::thread& thread : pool) thread.join();

    size_t total = 2 + 4;
    uLong adler = adler32(0, Z_NULL, 0);
    for (const RowGroup& group : groups) {
        if (!group.done) return fail("out of memory");
        if (group.failure != nullptr) return fail(group.failure);
        total += group.deflated.size();
        adler = adler32_combine(adler, group.adler,
                                static_cast<z_off_t>(size_t(group.rows) * filteredRowBytes));
    }
    try {
        stream.resize(total);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    uint8_t* p = stream.data();
    *p++ = static_cast<uint8_t>(kZlibHeader >> 8);
    *p++ = static_cast<uint8_t>(kZlibHeader);
    for (const RowGroup& group : groups) {
        std::copy(group.deflated.begin(), group.deflated.end(), p);
        p += group.deflated.size();
    }
    storeBig32(p, static_cast<uint32_t>(adler));
    return 0;
}

}  // namespace plovane
