// Termination: the prompt, the exit code, and the script closed on the way out.
#include "base/terminate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "script/script_reader.h"
#include "support/test_support.h"

namespace plovane {
namespace {

TEST(TerminateDeathTest, PromptsWithoutWaitingWhenInputIsNoTerminal) {
    for (int code : {0, 1}) {
        EXPECT_EXIT((isolateConsole(), terminateProgram(code)), testing::ExitedWithCode(code),
                    testing::Eq("\n<< Hit any key to quit >> "));
    }
}

TEST(TerminateDeathTest, ClosesTheScriptFirst) {
    static const char kScript[] = "BC 1,2,3";
    EXPECT_EXIT(
        {
            isolateConsole();
            gScriptReader.openMemory(kScript, sizeof(kScript) - 1);
            std::atexit([] { std::_Exit(gScriptReader.open_ ? 3 : 4); });
            terminateProgram(1);
        },
        testing::ExitedWithCode(4), testing::_);
}

TEST(TerminateDeathTest, ExitWithoutPromptPrintsNothing) {
    EXPECT_EXIT((isolateConsole(), exitWithoutPrompt(1)), testing::ExitedWithCode(1),
                testing::Eq(""));
}

// An in-process harness takes over the end of the program: the script is closed and the prompt
// printed as before, then the code goes to the handler (here it throws) instead of a key wait
// and an exit. Without a handler the program exits again.
TEST(Terminate, ExitHandlerTakesOverTheEnd) {
    struct Ended {
        int code;
    };
    setExitHandler([](int code) { throw Ended{code}; });
    static const char kScript[] = "BC 1,2,3";
    gScriptReader.openMemory(kScript, sizeof(kScript) - 1);
    ConsoleCapture console;
    try {
        terminateProgram(7);
        ADD_FAILURE() << "terminateProgram returned";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.code, 7);
    }
    EXPECT_FALSE(gScriptReader.open_);
    EXPECT_EQ(console.text(), "\n<< Hit any key to quit >> ");
    try {
        exitWithoutPrompt(1);
        ADD_FAILURE() << "exitWithoutPrompt returned";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.code, 1);
    }
    EXPECT_EQ(console.text(), "\n<< Hit any key to quit >> ");
    setExitHandler(nullptr);
    EXPECT_EXIT((isolateConsole(), exitWithoutPrompt(5)), testing::ExitedWithCode(5),
                testing::Eq(""));
}

}  // namespace
}  // namespace plovane
