// Termination: the one way out of the program on an error, with the key prompt.
#pragma once

#include <cstdint>

namespace plovane {

/// Closes the script, prints "\n<< Hit any key to quit >> ", waits for one key when standard
/// input is a terminal, and exits with \a code.
[[noreturn]] void terminateProgram(int code);

/// Exits at once with \a code: no prompt, no key (an unknown distribution function).
[[noreturn]] void exitWithoutPrompt(int code);

}  // namespace plovane
