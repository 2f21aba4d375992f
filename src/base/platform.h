// Platform layer: the keyboard (key prompt, ESC between rows), the program's own path, the locale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plovane {

constexpr int kKeyEscape = 27;

/// True when standard input is a terminal; the program never waits for a key otherwise.
bool stdinIsTerminal();

/// Waits for exactly one key when standard input is a terminal (raw mode, no echo) and discards the
/// rest of what that key sent. Returns at once when standard input is not a terminal.
void waitForKey();

/// Puts the terminal into non-canonical, no-echo mode for a row loop (nothing when standard input
/// is not a terminal). The mode is restored by endKeyPolling, at exit, and on every signal that
/// ends the program (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
/// SIGXFSZ), which then ends it as before.
void beginKeyPolling();
void endKeyPolling();

/// Without blocking: kKeyEscape when a lone ESC is waiting, another positive value for any other
/// key (escape sequences included, which are discarded whole), -1 when no key is waiting.
int pollKey();

/// The number of CPUs this process may run on (its affinity mask), at least 1.
int availableCpuCount();

/// Opens \a name for binary reading when it is a regular file. The open never blocks (a FIFO
/// without a writer would wait forever); anything but a regular file (a directory, a FIFO, a
/// device) is refused as if it did not exist. The stream, or nullptr.
std::FILE* openRegularFileForReading(const char* name);

/// The directory of the running executable, ending in "/", or "" when it cannot be found.
std::string executableDirectory();

}  // namespace plovane
