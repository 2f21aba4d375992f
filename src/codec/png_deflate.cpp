// A PNG's image data deflated in groups of rows on several threads, joined into one zlib stream.
#include "codec/png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <system_error>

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
constexpr size_t kBytesPerPixel = 3;

// The zlib header: CMF (deflate, the 32 KiB window), then FLG with the level's class (1: the
// levels 2 to 5), no dictionary, and the check bits that make CMF * 256 + FLG a multiple of 31.
constexpr unsigned kHeaderBase = (0x78u << 8) | (1u << 6);
constexpr unsigned kZlibHeader = kHeaderBase + 31 - kHeaderBase % 31;
static_assert(kZlibHeader % 31 == 0);

// zlib counts its input in 32 bits: a row longer than that goes in in pieces.
constexpr size_t kLargestPiece = size_t{1} << 30;

// "Sub": each byte less the same channel's byte of the pixel before it; the row's first pixel as
// it is. The bytes come out red, green, blue whatever order they are stored in.
template <PixelOrder order>
void filterRowSub(const uint8_t* row, size_t pixels, uint8_t* out) {
    constexpr size_t kRed = order == PixelOrder::kRgb ? 0 : 2;
    constexpr size_t kBlue = 2 - kRed;
    out[0] = kFilterSub;
    ++out;
    out[0] = row[kRed];
    out[1] = row[1];
    out[2] = row[kBlue];
    for (size_t i = 1; i < pixels; ++i) {
        const uint8_t* p = row + i * kBytesPerPixel;
        const uint8_t* before = p - kBytesPerPixel;
        uint8_t* o = out + i * kBytesPerPixel;
        o[0] = static_cast<uint8_t>(p[kRed] - before[kRed]);
        o[1] = static_cast<uint8_t>(p[1] - before[1]);
        o[2] = static_cast<uint8_t>(p[kBlue] - before[kBlue]);
    }
}

void storeBig32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

}  // namespace

// One group of whole rows: its compressed bytes and the Adler-32 of its filtered bytes.
struct PngRowDeflater::Group {
    int32_t firstRow = 0;
    int32_t rows = 0;
    int32_t dictionaryRows = 0;  // the rows above it whose last 32 KiB start its window
    std::vector<uint8_t> deflated;
    uLong adler = 0;
    bool done = false;
    const char* failure = nullptr;
};

namespace {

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
    template <typename Group>
    const char* run(Group& group, const uint8_t* topRow, ptrdiff_t stride, size_t rowBytes,
                    PixelOrder order, bool last) {
        const size_t filteredRowBytes = rowBytes + 1;
        const int32_t fromRow = group.firstRow - group.dictionaryRows;
        const size_t dictionaryBytes = size_t(group.dictionaryRows) * filteredRowBytes;
        const size_t groupBytes = size_t(group.rows) * filteredRowBytes;
        filtered_.resize(dictionaryBytes + groupBytes);
        for (int32_t y = fromRow; y < group.firstRow + group.rows; ++y) {
            const uint8_t* row = topRow + ptrdiff_t(y) * stride;
            uint8_t* out = filtered_.data() + size_t(y - fromRow) * filteredRowBytes;
            if (order == PixelOrder::kRgb) {
                filterRowSub<PixelOrder::kRgb>(row, rowBytes / kBytesPerPixel, out);
            } else {
                filterRowSub<PixelOrder::kBgr>(row, rowBytes / kBytesPerPixel, out);
            }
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
        // The thread's own buffer, of the most a group can take, and then the group's bytes
        // exactly: the picture's groups keep no more than their compressed size.
        std::vector<uint8_t>& out = deflated_;
        const size_t bound =
            deflateBound(&stream_, uLong(std::min(groupBytes, kLargestPiece))) + 64;
        if (out.size() < bound) out.resize(bound);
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
        group.deflated.assign(out.begin(), out.begin() + ptrdiff_t(produced));
        return nullptr;
    }

   private:
    z_stream stream_{};
    bool ready_ = false;
    std::vector<uint8_t> filtered_;
    std::vector<uint8_t> deflated_;
};

}  // namespace

PngRowDeflater::PngRowDeflater(const uint8_t* topRow, ptrdiff_t stride, int32_t width,
                               int32_t height, PixelOrder order, int threads, int arrivalThreads)
    : topRow_(topRow),
      stride_(stride),
      rowBytes_(width > 0 ? size_t(width) * kBytesPerPixel : 0),
      order_(order),
      threads_(std::max(threads, 1)) {
    if (width <= 0 || height <= 0) return;
    const size_t filteredRowBytes = rowBytes_ + 1;
    // Whole rows, at least kDeflateGroupBytes of them, so the groups are the same at every
    // thread count.
    const int32_t rowsPerGroup = static_cast<int32_t>(std::min<size_t>(
        (kDeflateGroupBytes + filteredRowBytes - 1) / filteredRowBytes, size_t(height)));
    const int32_t windowRows =
        static_cast<int32_t>((kWindowBytes + filteredRowBytes - 1) / filteredRowBytes);
    groups_.resize(size_t((height + rowsPerGroup - 1) / rowsPerGroup));
    rowsForTurn_.resize(groups_.size());
    for (size_t g = 0; g < groups_.size(); ++g) {
        Group& group = groups_[g];
        group.firstRow = static_cast<int32_t>(g) * rowsPerGroup;
        group.rows = std::min(rowsPerGroup, height - group.firstRow);
        group.dictionaryRows = std::min(windowRows, group.firstRow);
    }
    // Rows that come in bottom row first make the groups ready from the last one up.
    for (size_t turn = 0; turn < groups_.size(); ++turn) {
        const Group& group = groups_[groupOfTurn(turn)];
        rowsForTurn_[turn] = stride_ < 0 ? height - (group.firstRow - group.dictionaryRows)
                                         : group.firstRow + group.rows;
    }
    startHelpers(size_t(std::clamp(arrivalThreads, 0, threads_ - 1)));
}

void PngRowDeflater::startHelpers(size_t count) {
    count = std::min(count, groups_.size());
    try {
        while (helpers_.size() < count) helpers_.emplace_back(&PngRowDeflater::work, this);
    } catch (const std::system_error&) {
        // Fewer threads: the same groups, the same bytes.
    } catch (const std::bad_alloc&) {
    }
}

PngRowDeflater::~PngRowDeflater() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : helpers_) thread.join();
}

size_t PngRowDeflater::groupOfTurn(size_t turn) const {
    return stride_ < 0 ? groups_.size() - 1 - turn : turn;
}

void PngRowDeflater::rowsArrived(int32_t rows) {
    if (releasedHere_ == groups_.size() || rows < rowsForTurn_[releasedHere_]) return;
    const size_t before = releasedHere_;
    while (releasedHere_ < groups_.size() && rows >= rowsForTurn_[releasedHere_]) ++releasedHere_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = releasedHere_;
    }
    // One waiting thread for each group: waking them all for each group cost 4 ms of a 35 ms
    // render (2560 x 1600, eight threads) in a trial whose threads took the groups without
    // compressing them.
    for (size_t group = before; group < releasedHere_; ++group) wake_.notify_one();
}

// Takes the groups as they are released until none is left; each group is done by one thread.
void PngRowDeflater::work() {
    try {
        GroupDeflater deflater;
        if (!deflater.ready()) return;
        for (;;) {
            size_t turn = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] {
                    return stopping_ || taken_ < released_ || taken_ == groups_.size();
                });
                if (stopping_ || taken_ == groups_.size()) return;
                turn = taken_++;
            }
            const size_t index = groupOfTurn(turn);
            Group& group = groups_[index];
            group.failure = deflater.run(group, topRow_, stride_, rowBytes_, order_,
                                         index + 1 == groups_.size());
            group.done = true;
        }
    } catch (const std::bad_alloc&) {
        // The group it held stays undone, and the whole stream fails for want of memory.
    }
}

int PngRowDeflater::finish(std::vector<uint8_t>& stream, std::string* reason) {
    auto fail = [reason](const char* words) {
        if (reason) *reason = words;
        return kPngEncodeFailed;
    };
    if (groups_.empty()) return fail("the picture has no pixels");
    releasedHere_ = groups_.size();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = releasedHere_;
    }
    wake_.notify_all();
    // The groups not yet taken are shared by every thread from now on.
    size_t left = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left = groups_.size() - taken_;
    }
    if (left > 1) startHelpers(std::min(size_t(threads_ - 1), left - 1));
    work();
    for (std::thread& thread : helpers_) thread.join();
    helpers_.clear();

    size_t total = 2 + 4;
    uLong adler = adler32(0, Z_NULL, 0);
    for (const Group& group : groups_) {
        if (!group.done) return fail("out of memory");
        if (group.failure != nullptr) return fail(group.failure);
        total += group.deflated.size();
        adler = adler32_combine(adler, group.adler,
                                static_cast<z_off_t>(size_t(group.rows) * (rowBytes_ + 1)));
    }
    try {
        stream.resize(total);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    uint8_t* p = stream.data();
    *p++ = static_cast<uint8_t>(kZlibHeader >> 8);
    *p++ = static_cast<uint8_t>(kZlibHeader);
    for (const Group& group : groups_) {
        std::copy(group.deflated.begin(), group.deflated.end(), p);
        p += group.deflated.size();
    }
    storeBig32(p, static_cast<uint32_t>(adler));
    return 0;
}

int deflatePngRows(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int threads,
                   std::vector<uint8_t>& stream, std::string* reason) {
    try {
        PngRowDeflater deflater(rgb, static_cast<ptrdiff_t>(stride), width, height,
                                PixelOrder::kRgb, threads, 0);
        return deflater.finish(stream, reason);
    } catch (const std::bad_alloc&) {
        if (reason) *reason = "out of memory";
        return kPngEncodeFailed;
    }
}

}  // namespace plovane
