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

}  // namespace plovane::fuzz
