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

}  // namespace
}  // namespace plovane
