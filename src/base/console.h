// Console output: every message, echo and progress line of a run goes through here.
#pragma once

#include <cstddef>
#include <string>

namespace plovane {

/// Where a console's text goes: \a write gets each piece as it is made, and a piece of size 0
/// where the console is flushed (after a progress line, before a key prompt). Without a write
/// routine, the text goes to standard output.
struct ConsoleSink {
    void (*write)(void* user, const char* bytes, size_t size) = nullptr;
    void* user = nullptr;
};

/// The first error of a run: its line (0 for a message without one) and its text without the
/// line and without the line breaks around it.
struct RunError {
    bool set = false;
    int line = 0;
    char message[512] = {};
};

/// A routine that closes what a layer above keeps open (the script), with its own pointer.
using CloseHook = void (*)(void* user);

/// The console of one render: where its text goes, its first error and the close hook that
/// terminateProgram runs. Every layer that prints is handed it.
struct Console {
    ConsoleSink sink{};
    RunError error{};
    CloseHook closeHook = nullptr;
    void* closeUser = nullptr;
};

/// Formatted print to \a console.
[[gnu::format(printf, 2, 3)]] void consolePrintf(Console& console, const char* fmt, ...);

/// One warning line on standard error: a setting of the environment that is not used as given.
/// The program's own messages never go there.
[[gnu::format(printf, 1, 2)]] void warningPrintf(const char* fmt, ...);

/// Flushes the console; called after a progress line and before a key wait.
void consoleFlush(Console& console);

/// A sink that appends to \a text (tests, collected consoles).
ConsoleSink stringSink(std::string* text);

/// Keeps \a message as the console's run error unless one is kept already.
void noteRunError(Console& console, int line, const char* message);

}  // namespace plovane
