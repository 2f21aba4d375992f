// Fuzz harness support: the fatal-error path turned into an exception, the console kept quiet,
// the globals put back before every input, and scratch files for the inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plovane::fuzz {

/// What terminateProgram and exitWithoutPrompt throw in a fuzz target instead of exiting.
struct ProgramExit {
    int code;
};

/// Once per process: stdin from /dev/null (no key is ever waited for), the exit handler that
/// throws ProgramExit, and the console into a sink that is emptied before every input.
void initialise();

/// Before every input: every global back to its start state, every file closed, the console sink
/// emptied.
void resetForInput();

/// After every input: every file the program may have left open is closed.
void closeFiles();

/// A directory of its own for this process, removed at exit; "/dev/shm" when it exists, so that
/// the scratch files stay in memory.
const std::string& scratchDirectory();

/// Replaces the contents of the file \a path with \a size bytes of \a data.
void writeFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace plovane::fuzz
