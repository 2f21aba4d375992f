// Termination: the prompt, the code, the script closed on the way out, and the unwinding to the
// render's boundary.
#include "base/terminate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "script/script_reader.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// terminateProgram closes the script, prints the prompt and ends the run with its code;
// exitWithoutPrompt prints nothing. Neither exits: the run's boundary receives the end.
TEST(Terminate, EndsTheRunWithItsCodeAndPrompt) {
    struct Case {
        bool prompt;
        int code;
        const char* text;
    };
    for (const Case& c :
         {Case{true, 0, "\n<< Hit any key to quit >> "},
          Case{true, 7, "\n<< Hit any key to quit >> "}, Case{false, 1, ""}, Case{false, 5, ""}}) {
        SCOPED_TRACE(c.code);
        TestRender t;
        static const char kScript[] = "BC 1,2,3";
        t.reader.open(kScript, sizeof(kScript) - 1);
        ConsoleCapture console(t.console);
        try {
            if (c.prompt) {
                terminateProgram(t.console, c.code);
            } else {
                exitWithoutPrompt(t.console, c.code);
            }
            ADD_FAILURE() << "the run went on";
        } catch (const RunEnd& end) {
            EXPECT_EQ(end.code, c.code);
            EXPECT_EQ(end.keyPrompt, c.prompt);
        }
        EXPECT_EQ(t.reader.open_, !c.prompt);
        EXPECT_EQ(console.text(), c.text);
        t.reader.close();
    }
}

TEST(TerminateDeathTest, TheProgramExitsWithTheCodeAndNoKeyWaitWithoutATerminal) {
    EXPECT_EXIT((isolateConsole(), asProgram([] {
                     Console console;
                     terminateProgram(console, 3);
                 })),
                testing::ExitedWithCode(3), testing::Eq("\n<< Hit any key to quit >> "));
}

}  // namespace
}  // namespace plovane
