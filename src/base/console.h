// Console output: every message, echo and progress line goes to standard output through here.
#pragma once

#include <string>

namespace plovane {

/// Formatted print to standard output (or to the test sink when one is set).
[[gnu::format(printf, 1, 2)]] void consolePrintf(const char* fmt, ...);

/// One warning line on standard error: a setting of the environment that is not used as given.
/// The program's own messages never go there.
[[gnu::format(printf, 1, 2)]] void warningPrintf(const char* fmt, ...);

/// Flushes standard output; called before a key wait.
void consoleFlush();

/// Tests only: while \a sink is not null, consolePrintf appends to it instead of stdout.
void setConsoleSink(std::string* sink);

}  // namespace plovane
