// A PNG's image data compressed on several threads: the rows filtered and deflated in fixed
// groups, joined into one zlib stream whose bytes are the same at every thread count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plovane {

/// The filtered bytes a group of rows holds at least (a row is never split): the size of the
/// work one thread takes at a time. A group starts from the 32 KiB of filtered bytes before it
/// as its dictionary, so its matches reach back across the cut as a single stream's would.
inline constexpr size_t kDeflateGroupBytes = size_t{1} << 18;

/// The zlib stream of a PNG's image data: \a height rows of \a width RGB pixels (3 bytes each,
/// top row first, each row \a stride bytes after the one before), each row behind the filter
/// byte of "sub" and filtered by it, compressed at level 4 with the strategy for filtered data
/// in groups of kDeflateGroupBytes on up to \a threads threads, the calling thread among them.
/// Each group is a run of deflate blocks ended by a sync flush (the last by the stream's end),
/// so the groups join into one stream. 0, or kPngEncodeFailed with the words of the failure in
/// \a reason. A thread that cannot be started leaves its share to the others.
int deflatePngRows(const uint8_t* rgb, int32_t width, int32_t height, size_t stride, int threads,
                   std::vector<uint8_t>& stream, std::string* reason = nullptr);

}  // namespace plovane
