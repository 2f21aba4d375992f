// Termination: every error ends here, after the script is closed and the prompt is printed.
#include "base/terminate.h"

namespace plovane {

void setCloseHook(Console& console, CloseHook hook, void* user) {
    console.closeHook = hook;
    console.closeUser = user;
}

void terminateProgram(Console& console, int code) {
    if (console.closeHook != nullptr) console.closeHook(console.closeUser);
    consolePrintf(console, "\n<< Hit any key to quit >> ");
    consoleFlush(console);
    throw RunEnd{code, true};
}

void exitWithoutPrompt(Console& console, int code) {
    consoleFlush(console);
    throw RunEnd{code, false};
}

}  // namespace plovane
