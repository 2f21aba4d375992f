// Platform layer on Linux: termios for the keyboard, /proc/self/exe for the program's directory.
#include "base/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

namespace plovane {

namespace {

// The terminal's modes as the program found them and whether the row loop's mode is set. Signal
// handlers on any thread read and change this, so the flags are lock-free atomics; the saved modes
// are written once, before savedValid is set, and only read afterwards.
struct TerminalMode {
    termios saved;
    std::atomic<bool> savedValid;
    std::atomic<bool> active;  // the no-echo, non-canonical mode is set
    std::atomic<bool> wanted;  // the mode is to be set whenever the program is in the foreground
    bool handlersInstalled;
    bool endingHandlersInstalled;
};
constinit TerminalMode gTerminalMode{};

// What the handlers of the ending signals do before the terminal's modes: the program's removal
// of a temporary file. Set once, before the handlers are installed.
constinit std::atomic<void (*)()> gEndingCleanup{nullptr};

// True when this process's group owns the terminal: only then may it change the terminal's modes
// (or read keys) without being stopped by SIGTTOU (or SIGTTIN).
bool inForeground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group != -1 && group == getpgrp();
}

// Sets the modes with SIGTTOU blocked on this thread, so that the call never stops the program:
// a terminal taken away between the foreground test and the call costs at most that one change.
// Only async-signal-safe calls, since the signal handlers use it.
bool setModes(const termios& modes) {
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &previous);
    int result;
    do {
        result = tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    } while (result != 0 && errno == EINTR);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result == 0;
}

// Gives the terminal back the modes it had. In the background the terminal is not the program's
// to change: the shell has set its own modes there, so the program only forgets its own.
void restoreTerminal() {
    if (!gTerminalMode.active.exchange(false)) return;
    if (gTerminalMode.savedValid && inForeground()) setModes(gTerminalMode.saved);
}

// Sets the no-echo, non-canonical mode when the program is in the foreground; nothing otherwise.
void takeTerminal() {
    if (gTerminalMode.active || !inForeground()) return;
    termios modes;
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    if (!gTerminalMode.savedValid) {
        gTerminalMode.saved = modes;
        gTerminalMode.savedValid = true;
    }
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    if (setModes(modes)) gTerminalMode.active = true;
}

extern "C" void restoreTerminalAtExit() { restoreTerminal(); }

extern "C" void restoreTerminalOnSignal(int signalNumber) {
    // Only async-signal-safe calls here. The signal stays blocked until the handler returns, and
    // then ends the program as it would have without the handler.
    const int savedErrno = errno;
    if (void (*cleanup)() = gEndingCleanup.load()) cleanup();
    errno = savedErrno;
    restoreTerminal();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void installHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

extern "C" void stopOnTerminalStop(int signalNumber) {
    // Ctrl-Z: the terminal gets its modes back before the program stops, then the stop takes its
    // ordinary course (SIGTSTP with its default action, unblocked on this thread for the raise).
    const int savedErrno = errno;
    restoreTerminal();
    signal(signalNumber, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signalNumber);
    // Here after SIGCONT, or at once where the stop was discarded (an orphaned process group).
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    installHandler(signalNumber, stopOnTerminalStop);
    if (gTerminalMode.wanted) takeTerminal();
    errno = savedErrno;
}

extern "C" void retakeOnContinue(int) {
    // `fg` gives the terminal first and continues the program second, so the foreground test sees
    // the terminal's new owner. Continued in the background after a stop that did not restore the
    // modes (SIGSTOP), the program lets go of its mode: the shell has set its own.
    const int savedErrno = errno;
    if (gTerminalMode.wanted) {
        if (inForeground()) {
            takeTerminal();
        } else {
            gTerminalMode.active = false;
        }
    }
    errno = savedErrno;
}

// Every catchable signal whose default action ends the program.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

static_assert(sizeof(sigset_t) <= 128);

bool startedIgnored(int signalNumber) {
    struct sigaction current {};
    return sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN;
}

// A signal that would end the program restores the terminal first; Ctrl-Z restores it before the
// stop and SIGCONT takes it again. A signal that the program was started with ignored (nohup, a
// harness that turns SIGXFSZ into a failed write, a shell without job control) stays ignored.
void installEndingHandlers() {
    if (gTerminalMode.endingHandlersInstalled) return;
    gTerminalMode.endingHandlersInstalled = true;
    std::atexit(restoreTerminalAtExit);
    for (const int signalNumber : kEndingSignals) {
        if (!startedIgnored(signalNumber)) installHandler(signalNumber, restoreTerminalOnSignal);
    }
}

void installSignalHandlers() {
    if (gTerminalMode.handlersInstalled) return;
    gTerminalMode.handlersInstalled = true;
    installEndingHandlers();
    if (!startedIgnored(SIGTSTP)) installHandler(SIGTSTP, stopOnTerminalStop);
    installHandler(SIGCONT, retakeOnContinue);
}

bool inputWaiting(int timeoutMs) {
    pollfd request{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = poll(&request, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0 && (request.revents & POLLIN) != 0;
    }
}

// Reads what is waiting into \a buffer, at most \a size bytes: the count, 0 at end of input.
size_t readWaiting(unsigned char* buffer, size_t size) {
    ssize_t got;
    do {
        got = read(STDIN_FILENO, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

// Reads what one key press sent: its first byte, then every byte that is already waiting (an arrow
// or function key sends several at once). Returns the count read, 0 at end of input.
int readKeyBytes(unsigned char* first) {
    unsigned char byte = 0;
    if (readWaiting(&byte, 1) == 0) return 0;
    *first = byte;
    int count = 1;
    while (inputWaiting(0)) {
        unsigned char extra;
        if (readWaiting(&extra, 1) == 0) break;
        ++count;
    }
    return count;
}

// How long an ESC that ends the bytes waiting may be the first byte of a sequence still on its
// way: a terminal sends a key's sequence in one write, so this wait is rarely more than a poll.
constexpr int kSequenceRestMs = 25;

}  // namespace

void KeyScanner::feed(unsigned char byte) {
    if (state_ == State::kEscape) {
        if (byte == '[' || byte == 'O') {
            state_ = byte == '[' ? State::kControlSequence : State::kShiftThree;
            noteKey(kSequenceKey);
            return;
        }
        escape_ = true;  // the ESC before this byte stood alone
        state_ = State::kGround;
    } else if (state_ == State::kControlSequence) {
        if (byte >= 0x20 && byte <= 0x3F) return;  // parameter and intermediate bytes
        state_ = State::kGround;
        if (byte >= 0x40 && byte <= 0x7E) return;  // the final byte
    } else if (state_ == State::kShiftThree) {
        state_ = State::kGround;
        if (byte != kKeyEscape) return;  // the final byte
    }
    if (byte == kKeyEscape) {
        state_ = State::kEscape;
    } else {
        noteKey(byte);
    }
}

int KeyScanner::finish() {
    if (state_ == State::kEscape) escape_ = true;
    state_ = State::kGround;
    return escape_ ? kKeyEscape : first_;
}

int keyOfBytes(std::string_view bytes) {
    KeyScanner scanner;
    for (const char c : bytes) scanner.feed(static_cast<unsigned char>(c));
    return scanner.finish();
}

bool stdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

int openMissingStandardDescriptors() {
    int closed = 0;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closed |= 1 << fd;
        // The lowest free descriptor is the one closed, since those below it are open by now.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    return closed;
}

void setEndingSignalCleanup(void (*cleanup)()) {
    gEndingCleanup.store(cleanup);
    installEndingHandlers();
}

void waitForKey() {
    // A program in the background has no keyboard: it would only be stopped by the read.
    if (!stdinIsTerminal() || !inForeground()) return;
    installSignalHandlers();
    const bool wasWanted = gTerminalMode.wanted.exchange(true);
    takeTerminal();
    unsigned char key = 0;
    readKeyBytes(&key);
    if (!wasWanted) {
        gTerminalMode.wanted = false;
        restoreTerminal();
    }
}

void beginKeyPolling() {
    if (!stdinIsTerminal()) return;
    installSignalHandlers();
    gTerminalMode.wanted = true;
    takeTerminal();
}

void endKeyPolling() {
    gTerminalMode.wanted = false;
    restoreTerminal();
}

int pollKey() {
    // A program put in the background without a stop (the terminal given to another group) would
    // be stopped by the read.
    if (!gTerminalMode.active || !inForeground() || !inputWaiting(0)) return -1;
    // Every byte waiting is looked at, so an ESC among other keys is not missed; an ESC that ends
    // them gets a moment for the rest of a sequence it may start.
    KeyScanner scanner;
    unsigned char buffer[256];
    for (;;) {
        const size_t count = readWaiting(buffer, sizeof(buffer));
        for (size_t i = 0; i < count; ++i) scanner.feed(buffer[i]);
        if (count == 0) break;
        if (inputWaiting(0)) continue;
        if (!scanner.awaitsSequence() || !inputWaiting(kSequenceRestMs)) break;
    }
    return scanner.finish();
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

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signalNumber : kEndingSignals) sigaddset(&ending, signalNumber);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    std::memcpy(previous_, &previous, sizeof previous);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    sigset_t previous;
    std::memcpy(&previous, previous_, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace plovane
