// A PNG's image data compressed on several threads: the rows filtered and deflated in fixed
// groups, joined into one zlib stream whose bytes are the same at every thread count.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plovane {

/// The filtered bytes a group of rows holds at least (a row is never split): the work one
/// thread takes at a time. A group starts from the 32 KiB of filtered bytes before it as its
/// dictionary, so its matches reach back across the cut as a single stream's would.
inline constexpr size_t kDeflateGroupBytes = size_t{1} << 17;

/// The order of a pixel's three bytes.
enum class PixelOrder { kRgb, kBgr };

/// Compresses a picture's image data while its rows come in: each group of rows is deflated as
/// soon as its rows and the rows its dictionary comes from are in, so the stream is ready soon
/// after the last row. Each row goes behind the filter byte of "sub" and is filtered by it, at
/// level 4 with the strategy for filtered data; each group is a run of deflate blocks ended by a
/// sync flush (the last by the stream's end), so the groups join into one zlib stream, the same
/// at every thread count. A thread that cannot be started leaves its share to the others and to
/// the thread that calls finish().
class PngRowDeflater {
   public:
    /// \a height rows of \a width pixels, 3 bytes each in \a order; \a topRow is the first byte
    /// of the top row and each row is \a stride bytes after the one above (negative: the rows are
    /// stored, and come in, bottom row first). \a arrivalThreads threads compress while the rows
    /// come in; finish() compresses the rest on \a threads, the calling thread among them.
    PngRowDeflater(const uint8_t* topRow, ptrdiff_t stride, int32_t width, int32_t height,
                   PixelOrder order, int threads, int arrivalThreads);
    /// Stops the threads (a group under way is completed) and joins them.
    ~PngRowDeflater();
    PngRowDeflater(const PngRowDeflater&) = delete;
    PngRowDeflater& operator=(const PngRowDeflater&) = delete;

    /// The first \a rows rows in storage order are complete and will not change.
    void rowsArrived(int32_t rows);
    /// Every row counts as in (rows that never came are as they are): \a stream gets the whole
    /// zlib stream. 0, or kPngEncodeFailed with the words of the failure in \a reason. Called
    /// once.
    int finish(std::vector<uint8_t>& stream, std::string* reason = nullptr);

   private:
    struct Group;
    void startHelpers(size_t count);
    void work();
    size_t groupOfTurn(size_t turn) const;

    const uint8_t* topRow_;
    ptrdiff_t stride_;
    size_t rowBytes_;
    PixelOrder order_;
    int threads_;
    std::vector<Group> groups_;
    std::vector<int32_t> rowsForTurn_;  // the rows in storage order the nth group to go needs
    size_t releasedHere_ = 0;           // the caller's copy of released_
    std::mutex mutex_;
    std::condition_variable wake_;
    size_t released_ = 0;  // groups, in the order they go, that may be taken
    size_t taken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

/// The zlib stream of a PNG's image data, \a height rows of \a width RGB pixels (3 bytes each,
/// top row first, each row \a stride bytes after the one before), compressed by PngRowDeflater
/// on up to \a threads threads, the calling thread among them. 0, or kPngEncodeFailed with the
/// words of the failure in \a reason.
int deflatePngRows(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int threads,
                   std::vector<uint8_t>& stream, std::string* reason = nullptr);

}  // namespace plovane
