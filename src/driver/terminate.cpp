// Termination: every error ends here, after the script is closed and a key has been pressed.
#include "driver/terminate.h"

#include <cstdio>
#include <cstdlib>

#include "driver/console.h"
#include "driver/platform.h"
#include "script/script_reader.h"

namespace plovane {

void terminateProgram(int code) {
    gScriptReader.close();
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
