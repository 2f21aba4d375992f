// The program's files: the script and the input picture read once into memory, and the output
// file made, written and completed for the library's render.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/console.h"
#include "codec/metadata.h"
#include "codec/png_deflate.h"
#include "driver/options.h"
#include "library/pixels.h"

namespace plovane {

/// Memory for a file's bytes, which a read fills: a large file's in huge pages where the system
/// gives them (a page fault for every 2 MiB, not for every 4 KiB, while the file is read in), and
/// bytes that the vector adds left as they are, not zeroed first. Throws std::bad_alloc.
void* allocateFileBytes(size_t size);
void freeFileBytes(void* bytes, size_t size);

template <typename T>
struct FileByteAllocator {
    using value_type = T;
    FileByteAllocator() = default;
    template <typename U>
    FileByteAllocator(const FileByteAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(allocateFileBytes(count * sizeof(T))); }
    void deallocate(T* bytes, size_t count) { freeFileBytes(bytes, count * sizeof(T)); }
    template <typename U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const FileByteAllocator<U>&) const {
        return true;
    }
};

using FileBytes = std::vector<unsigned char, FileByteAllocator<unsigned char>>;

/// A file read whole, and which file it was.
struct ReadFile {
    bool read = false;      // false: it could not be opened as a regular file, or was not read
    bool tooLarge = false;  // it holds more than the most bytes it may have; nothing was read
    bool noMemory = false;  // the memory for its bytes was refused; nothing is kept
    FileBytes bytes;
    dev_t device = 0;
    ino_t inode = 0;
};

/// The most bytes a script may have: 64 MiB, far more than any script a person writes, so that a
/// wrong file named as the script costs no more than that.
inline constexpr uint64_t kMostScriptBytes = uint64_t{64} << 20;

/// Reads the regular file \a name once, whole. A file that is no regular file (a directory, a
/// FIFO, a device) counts as one that does not exist; its open never blocks. A file of more than
/// \a mostBytes bytes is sized before it is read and left unread (tooLarge); one that grows past
/// them while it is read is refused the same way.
ReadFile readWholeFile(const std::string& name, uint64_t mostBytes);

/// For the handlers of the signals that end the program: removes the temporary file of the output
/// being made, if there is one (async-signal-safe).
void removeTemporaryOnSignal();

/// A BMP stream held as it is stored, its rows compressed as a PNG's image data while they
/// arrive: the picture a PNG holds (a JPEG's and a WebP's is a PictureCollector). Rows that
/// never arrive stay black.
struct PngCollector : BmpStreamHeader {
    uint64_t pixelBytesSeen = 0;
    // The threads that compress. While the rows arrive, half of them: the render keeps every
    // core busy, so what they compress then the render loses. Three glows at 2560 x 1600 on
    // eight threads took 42 to 43 ms with none, half or all of them, at the render's priority or
    // below it: the compression's 130 ms of CPU cost the same however it was spread.
    int32_t threads = 1;
    // The stored rows without their fill (blue, green, red; bottom row first unless topDown),
    // once the header is complete.
    std::unique_ptr<unsigned char, void (*)(void*)> rows{nullptr, std::free};
    std::unique_ptr<PngRowDeflater> deflater;  // declared after the rows: joined before they go

    /// Takes the next \a size bytes of the stream: 0, or -1 when the picture would pass the
    /// memory budget or its memory could not be had.
    int feed(const unsigned char* bytes, size_t size);
};

/// The output file of a run: made when the render asks for it, never over the files it reads.
/// A PNG is held in memory until the render completes it (after ESC, with the rows so far), then
/// written to a temporary file beside the target and renamed over it, so that no run leaves a
/// broken PNG; the target keeps its permissions, and a link named as the output is written
/// through, as a BMP is. The name "-" is standard output.
struct OutputFile {
    std::string name;
    const ReadFile* script = nullptr;  // the files it must not replace (nullptr: none)
    const ReadFile* input = nullptr;
    std::FILE* stream = nullptr;
    bool stopOnEscape = true;  // ESC between rows stops the render
    bool png = false;          // held in memory and encoded when complete, as `format` says
    OutputFormat format = OutputFormat::kPng;  // PNG, JPEG or WebP, when held
    int quality = kQualityByDefault;           // JPEG's and lossy WebP's
    bool lossless = false;                     // a lossless WebP
    PictureMetadata carried;    // the input's profile and EXIF block, as the copy carries them
    bool replaceWhole = false;  // a BMP, too, written beside the target and renamed over it
    bool toStandardOutput = false;
    bool standardOutputClosed = false;  // it was closed when the program started: not written
    PngCollector pngPicture;            // a PNG's picture; its threads are the render's
    PictureCollector picture;           // a JPEG's or WebP's picture
    std::string temporaryName;          // a PNG's file before it is renamed; empty: none
    std::string targetName;  // what it is renamed to: the name, or the file behind its link
    Console console{};       // where a refusal is explained (standard output unless set)

    /// Makes the file: 0; -1 when it cannot be made (another run holds it, a FIFO without a
    /// reader, no permission); -2 after printing why it is refused (it is one of the files the
    /// run reads, reached through a link made since the names were compared).
    int open();
    /// Writes \a size bytes, or completes the file when \a size is 0: 0, kEscape after ESC,
    /// -1 when the write or the completion failed.
    int write(const unsigned char* bytes, size_t size);
    /// A PNG that the render completed replaces the target: 0, or -1 when the rename failed.
    /// Nothing to do for the other outputs.
    int commit();
    /// Closes the stream without a word (after a failure the render has reported), and removes a
    /// PNG's temporary file that was not committed.
    void abandon();

   private:
    int openTemporary();
    int completePng();
    int encodeHeld(std::string_view text, std::vector<unsigned char>& encoded);
    void removeTemporary();
    void forgetTemporary();
};

}  // namespace plovane
