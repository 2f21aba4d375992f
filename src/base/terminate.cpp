// Termination: every error ends here, after the script is closed and a key has been pressed.
#include "base/terminate.h"

#include <cstdio>
#include <cstdlib>

#include "base/console.h"
#include "base/platform.h"

namespace plovane {

namespace {
constinit CloseHook gCloseHook = nullptr;
}  // namespace

void setCloseHook(CloseHook hook) { gCloseHook = hook; }

void terminateProgram(int code) {
    if (gCloseHook != nullptr) gCloseHook();
    consolePrintf("\n<< Hit any key to quit >> ");
    consoleFlush();
    waitForKey();
    std::exit(code);
}

void exitWithoutPrompt(int code) {
    consoleFlush();
    std::exit(code);
}

}  // namespace plovane
