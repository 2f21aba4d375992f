// The program's files: the script and the input picture read once into memory, and the output
// file made, written and completed for the library's render.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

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

/// The output file of a run: made when the render asks for it, never over the files it reads.
struct OutputFile {
    std::string name;
    const ReadFile* script = nullptr;  // the files it must not replace (nullptr: none)
    const ReadFile* input = nullptr;
    std::FILE* stream = nullptr;
    bool stopOnEscape = true;  // ESC between rows stops the render

    /// Makes the file: 0; -1 when it cannot be made (another run holds it, a FIFO without a
    /// reader, no permission); -2 after printing why it is refused (it is one of the files the
    /// run reads, reached through a link made since the names were compared).
    int open();
    /// Writes \a size bytes, or completes the file when \a size is 0: 0, kEscape after ESC,
    /// -1 when the write or the completion failed.
    int write(const unsigned char* bytes, size_t size);
    /// Closes the stream without a word (after a failure the render has reported).
    void abandon();
};

}  // namespace plovane
