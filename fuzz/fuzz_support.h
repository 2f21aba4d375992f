// Fuzz harness support: the console kept quiet, the render set up before every input, and
// scratch files for the inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plovane::fuzz {

/// Once per process: stdin from /dev/null (no key is ever waited for) and standard output to
/// /dev/null (the program's console).
void initialise();

/// The console text of the input being run (the render's sink).
std::string& console();

/// A directory of its own for this process, removed at exit; "/dev/shm" when it exists, so that
/// the scratch files stay in memory.
const std::string& scratchDirectory();

/// Replaces the contents of the file \a path with \a size bytes of \a data.
void writeFile(const std::string& path, const uint8_t* data, size_t size);

/// An output that fails as the input asks. Modes: 0 takes every byte; 1 fails the write that
/// would pass failAfter bytes (with failAfter 0 the file cannot be made); 2 fails only the last
/// flush (the call of size 0); 3 asks to stop, as ESC does, once failAfter bytes are written.
struct FailingOutput {
    int mode = 0;
    size_t failAfter = 0;
    size_t written = 0;

    /// The mode and the count from one control byte: bits 2 and 3 the mode, bits 4 to 7 the
    /// count in steps of 29 bytes (so that a failure falls inside the headers or any early row).
    static FailingOutput fromControl(uint8_t control) {
        return FailingOutput{(control >> 2) & 3, size_t{29} * (control >> 4), 0};
    }
};
int openFailingOutput(void* output);
int writeFailingOutput(void* output, const uint8_t* bytes, size_t size);

/// The threads (1 to 4) that a control byte asks for: bits 0 and 1.
inline int threadsOfControl(uint8_t control) { return 1 + (control & 3); }

}  // namespace plovane::fuzz
