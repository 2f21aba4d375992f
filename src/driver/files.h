// The program's files: the script and the input picture read once into memory, and the output
// file made, written and completed for the library's render.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/console.h"

namespace plovane {

/// A file read whole, and which file it was.
struct ReadFile {
    bool read = false;  // false: it could not be opened as a regular file
    std::vector<unsigned char> bytes;
    dev_t device = 0;
    ino_t inode = 0;
};

/// Reads the regular file \a name once, whole. A file that is no regular file (a directory, a
/// FIFO, a device) counts as one that does not exist; its open never blocks.
ReadFile readWholeFile(const std::string& name);

/// A BMP stream turned into 8-bit RGB rows, top row first, as its bytes arrive: the picture a PNG
/// holds. Rows that never arrive stay black.
struct PictureCollector {
    std::vector<unsigned char> header;  // the bytes before the pixel rows
    uint32_t dataOffset = 0;            // 0 until the file header has arrived
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    uint64_t rowBytes = 0;
    uint64_t pixelBytesSeen = 0;
    std::vector<unsigned char> rgb;  // width * height * 3, once the header is complete

    /// Takes the next \a size bytes of the stream: 0, or -1 when the picture would pass the
    /// memory budget or its memory could not be had.
    int feed(const unsigned char* bytes, size_t size);
};

/// The output file of a run: made when the render asks for it, never over the files it reads.
/// A PNG is held in memory until the render completes it (after ESC, with the rows so far), then
/// written to a temporary file beside the target and renamed over it, so that no run leaves a
/// broken PNG. The name "-" is standard output.
struct OutputFile {
    std::string name;
    const ReadFile* script = nullptr;  // the files it must not replace (nullptr: none)
    const ReadFile* input = nullptr;
    std::FILE* stream = nullptr;
    bool stopOnEscape = true;   // ESC between rows stops the render
    bool png = false;           // written as PNG, the script in a text chunk
    bool replaceWhole = false;  // a BMP, too, written beside the target and renamed over it
    bool toStandardOutput = false;
    PictureCollector picture;
    std::string temporaryName;  // a PNG's file before it is renamed; empty: none
    Console console{};          // where a refusal is explained (standard output unless set)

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
};

}  // namespace plovane
