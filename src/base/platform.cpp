// Platform layer on Linux: termios for the keyboard, /proc/self/exe for the program's directory.
#include "base/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

namespace plovane {

namespace {

struct TerminalMode {
    termios saved;
    bool active;
    bool handlersInstalled;
};
TerminalMode gTerminalMode{};

void restoreTerminal() {
    if (gTerminalMode.active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &gTerminalMode.saved);
        gTerminalMode.active = false;
    }
}

extern "C" void restoreTerminalAtExit() { restoreTerminal(); }

extern "C" void restoreTerminalOnSignal(int signalNumber) {
    // Only async-signal-safe calls here: tcsetattr, signal, raise. The signal stays blocked until
    // the handler returns, and then ends the program as it would have without the handler.
    if (gTerminalMode.active) tcsetattr(STDIN_FILENO, TCSANOW, &gTerminalMode.saved);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Every catchable signal whose default action ends the program.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

// A signal that would end the program restores the terminal first. A signal that the program was
// started with ignored (nohup, a harness that turns SIGXFSZ into a failed write) stays ignored.
void installSignalHandlers() {
    for (const int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = restoreTerminalOnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(signalNumber, &action, nullptr);
    }
}

void enterRawMode() {
    if (gTerminalMode.active) return;
    termios mode;
    if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
    gTerminalMode.saved = mode;
    if (!gTerminalMode.handlersInstalled) {
        std::atexit(restoreTerminalAtExit);
        installSignalHandlers();
        gTerminalMode.handlersInstalled = true;
    }
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) == 0) gTerminalMode.active = true;
}

bool inputWaiting(int timeoutMs) {
    pollfd request{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = poll(&request, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0 && (request.revents & POLLIN) != 0;
    }
}

// Reads what one key press sent: its first byte, then every byte that is already waiting (an arrow
// or function key sends several at once). Returns the count read, 0 at end of input.
int readKeyBytes(unsigned char* first) {
    unsigned char byte = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return 0;
    *first = byte;
    int count = 1;
    while (inputWaiting(0)) {
        unsigned char extra;
        if (read(STDIN_FILENO, &extra, 1) <= 0) break;
        ++count;
    }
    return count;
}

}  // namespace

bool stdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void waitForKey() {
    if (!stdinIsTerminal()) return;
    const bool wasActive = gTerminalMode.active;
    enterRawMode();
    unsigned char key = 0;
    readKeyBytes(&key);
    if (!wasActive) restoreTerminal();
}

void beginKeyPolling() {
    if (stdinIsTerminal()) enterRawMode();
}

void endKeyPolling() { restoreTerminal(); }

int pollKey() {
    if (!gTerminalMode.active || !inputWaiting(0)) return -1;
    unsigned char key = 0;
    const int count = readKeyBytes(&key);
    if (count == 0) return -1;
    if (key == kKeyEscape && count == 1) return kKeyEscape;
    return key == kKeyEscape ? 0x100 : key;
}

std::FILE* openRegularFileForReading(const char* name) {
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat file;
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        close(fd);
        return nullptr;
    }
    // Reads of a regular file never block anyway; the stream gets the ordinary mode back.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) close(fd);
    return stream;
}

std::string executableDirectory() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return std::string();
    std::string full(path, static_cast<size_t>(length));
    const size_t slash = full.rfind('/');
    if (slash == std::string::npos) return std::string();
    return full.substr(0, slash + 1);
}

int availableCpuCount() {
#ifdef __EMSCRIPTEN__
    // No affinity mask here: the browser tells how many cores it offers.
    return std::max(1, emscripten_num_logical_cores());
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
#endif
}

}  // namespace plovane
