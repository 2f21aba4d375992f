// Platform layer: the keyboard (key prompt, ESC between rows), the program's own path, the locale.
#pragma once

#include <cstdint>
#include <string>

namespace plovane {

constexpr int kKeyEscape = 27;

/// True when standard input is a terminal; the program never waits for a key otherwise.
bool stdinIsTerminal();

/// Waits for exactly one key when standard input is a terminal (raw mode, no echo) and discards the
/// rest of what that key sent. Returns at once when standard input is not a terminal.
void waitForKey();

/// Puts the terminal into non-canonical, no-echo mode for a row loop (nothing when standard input
/// is not a terminal). The mode is restored by endKeyPolling, at exit and on SIGINT and SIGTERM.
void beginKeyPolling();
void endKeyPolling();

/// Without blocking: kKeyEscape when a lone ESC is waiting, another positive value for any other
/// key (escape sequences included, which are discarded whole), -1 when no key is waiting.
int pollKey();

/// The number of CPUs this process may run on (its affinity mask), at least 1.
int availableCpuCount();

/// The directory of the running executable, ending in "/", or "" when it cannot be found.
std::string executableDirectory();

}  // namespace plovane
