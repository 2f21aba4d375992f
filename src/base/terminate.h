// Termination: the one way out of a run on an error, with or without the key prompt.
#pragma once

#include <cstdint>

namespace plovane {

/// How a run ends early. terminateProgram and exitWithoutPrompt throw it; the render's boundary
/// (the library's render call) catches it and hands the code back, and the program then waits
/// for the key when keyPrompt is set and returns the code. Nothing else catches it, so every
/// frame in between unwinds (files, buffers and threads are released by their owners).
struct RunEnd {
    int code;
    bool keyPrompt;  // "<< Hit any key to quit >> " was printed
};

/// A routine that closes what a layer above keeps open (the script).
using CloseHook = void (*)();

/// Sets the one routine that terminateProgram runs before its prompt, on this thread; the script
/// reader registers its close here, so that this layer needs to know nothing of it.
void setCloseHook(CloseHook hook);

/// Runs the close hook (the script), prints "\n<< Hit any key to quit >> ", flushes the console
/// and ends the run with \a code and the key prompt.
[[noreturn]] void terminateProgram(int code);

/// Flushes the console and ends the run with \a code, without a prompt (an unknown distribution
/// function, a run that ended in its row loop).
[[noreturn]] void exitWithoutPrompt(int code);

}  // namespace plovane
