// Termination: every error ends here, after the script is closed and the prompt is printed.
#include "base/terminate.h"

#include "base/console.h"

namespace plovane {

namespace {
thread_local constinit CloseHook gCloseHook = nullptr;
}  // namespace

void setCloseHook(CloseHook hook) { gCloseHook = hook; }

void terminateProgram(int code) {
    if (gCloseHook != nullptr) gCloseHook();
    consolePrintf("\n<< Hit any key to quit >> ");
    consoleFlush();
    throw RunEnd{code, true};
}

void exitWithoutPrompt(int code) {
    consoleFlush();
    throw RunEnd{code, false};
}

}  // namespace plovane
