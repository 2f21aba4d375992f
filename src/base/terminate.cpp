// Termination: every error ends here, after the script is closed and a key has been pressed.
#include "base/terminate.h"

#include <cstdio>
#include <cstdlib>

#include "base/console.h"
#include "base/platform.h"

namespace plovane {

namespace {
constinit CloseHook gCloseHook = nullptr;
constinit ExitHandler gExitHandler = nullptr;
}  // namespace

void setCloseHook(CloseHook hook) { gCloseHook = hook; }

void setExitHandler(ExitHandler handler) { gExitHandler = handler; }

void terminateProgram(int code) {
    if (gCloseHook != nullptr) gCloseHook();
    consolePrintf("\n<< Hit any key to quit >> ");
    consoleFlush();
    if (gExitHandler != nullptr) gExitHandler(code);
    waitForKey();
    std::exit(code);
}

void exitWithoutPrompt(int code) {
    consoleFlush();
    if (gExitHandler != nullptr) gExitHandler(code);
    std::exit(code);
}

}  // namespace plovane
