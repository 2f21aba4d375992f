// Console output: every message, echo and progress line of a run goes through here.
#pragma once

#include <cstddef>
#include <string>

namespace plovane {

/// Where this thread's console text goes: \a write gets each piece as it is made, and a piece of
/// size 0 where the console is flushed (after a progress line, before a key prompt). A render
/// sets one for its duration; without one, the text goes to standard output.
struct ConsoleSink {
    void (*write)(void* user, const char* bytes, size_t size) = nullptr;
    void* user = nullptr;
};

/// Formatted print to this thread's console.
[[gnu::format(printf, 1, 2)]] void consolePrintf(const char* fmt, ...);

/// One warning line on standard error: a setting of the environment that is not used as given.
/// The program's own messages never go there.
[[gnu::format(printf, 1, 2)]] void warningPrintf(const char* fmt, ...);

/// Flushes the console; called after a progress line and before a key wait.
void consoleFlush();

/// Sets this thread's sink; a sink without a write routine restores standard output.
void setConsoleSink(const ConsoleSink& sink);
ConsoleSink consoleSink();

/// Tests: while \a text is not null, this thread's console text is appended to it.
void setConsoleSink(std::string* text);

/// The first error of a run: its line (0 for a message without one) and its text without the
/// line and without the line breaks around it.
struct RunError {
    bool set = false;
    int line = 0;
    char message[512] = {};
};

/// The base layer's state of a fresh render on this thread: the console to \a sink, no run error,
/// no close hook, no evaluation fault.
void resetBaseState(const ConsoleSink& sink);

/// Keeps \a message as this thread's run error unless one is kept already.
void noteRunError(int line, const char* message);
/// This thread's run error, and its reset for the next run.
const RunError& runError();
void clearRunError();

}  // namespace plovane
