// Termination: the one way out of a run on an error, with or without the key prompt.
#pragma once

#include <cstdint>

#include "base/console.h"

namespace plovane {

/// How a run ends early. terminateProgram and exitWithoutPrompt throw it; the render's boundary
/// (the library's render call) catches it and hands the code back, and the program then waits
/// for the key when keyPrompt is set and returns the code. Nothing else catches it, so every
/// frame in between unwinds (files, buffers and threads are released by their owners).
struct RunEnd {
    int code;
    bool keyPrompt;  // "<< Hit any key to quit >> " was printed
};

/// Sets the one routine that terminateProgram runs on \a console before its prompt; the script
/// reader registers its close here, so that this layer needs to know nothing of it.
void setCloseHook(Console& console, CloseHook hook, void* user);

/// Runs the console's close hook (the script), prints "\n<< Hit any key to quit >> ", flushes the
/// console and ends the run with \a code and the key prompt.
[[noreturn]] void terminateProgram(Console& console, int code);

/// Flushes the console and ends the run with \a code, without a prompt (an unknown distribution
/// function, a run that ended in its row loop).
[[noreturn]] void exitWithoutPrompt(Console& console, int code);

}  // namespace plovane
