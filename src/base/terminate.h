// Termination: the one way out of the program on an error, with the key prompt.
#pragma once

#include <cstdint>

namespace plovane {

/// A routine that closes what a layer above keeps open (the script file).
using CloseHook = void (*)();

/// Sets the one routine that terminateProgram runs before its prompt; the script reader registers
/// its close here, so that this layer needs to know nothing of it.
void setCloseHook(CloseHook hook);

/// A routine that takes over the end of the program from terminateProgram and exitWithoutPrompt,
/// given the exit code. It must not return (it throws or jumps back to its caller's own loop).
using ExitHandler = void (*)(int code);

/// In-process harnesses (the fuzz targets) only: with a handler set, terminateProgram and
/// exitWithoutPrompt pass the code to it instead of waiting for a key and exiting. nullptr, the
/// start state, restores the ordinary exit.
void setExitHandler(ExitHandler handler);

/// Runs the close hook (the script), prints "\n<< Hit any key to quit >> ", waits for one key when
/// standard input is a terminal, and exits with \a code.
[[noreturn]] void terminateProgram(int code);

/// Exits at once with \a code: no prompt, no key (an unknown distribution function).
[[noreturn]] void exitWithoutPrompt(int code);

}  // namespace plovane
