// Platform layer: the keyboard (key prompt, ESC between rows), the program's own path, the locale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace plovane {

constexpr int kKeyEscape = 27;
constexpr int kSequenceKey = 0x100;  // the key of an escape sequence (an arrow, a function key)

/// Tells a lone ESC from the escape sequences that arrow and function keys send, over the bytes
/// that a poll finds waiting. ESC "[" starts a control sequence (parameter and intermediate bytes
/// from 0x20 to 0x3F, then one final byte from "@" to "~"), ESC "O" a sequence of one more byte
/// (F1 to F4, arrows in application mode). Any other ESC is a key of its own: the first of
/// "ESC ESC", an ESC before any other key, and one that ends the bytes (the first byte of an
/// Alt+key pair counts as ESC too).
class KeyScanner {
   public:
    void feed(unsigned char byte);
    /// True when the last byte fed is an ESC that the next byte may turn into a sequence.
    bool awaitsSequence() const { return state_ == State::kEscape; }
    /// kKeyEscape when a lone ESC was among the bytes fed; else the first key (kSequenceKey for a
    /// sequence), or -1 when none was fed.
    int finish();

   private:
    enum class State : uint8_t { kGround, kEscape, kControlSequence, kShiftThree };
    void noteKey(int key) {
        if (first_ < 0) first_ = key;
    }
    State state_ = State::kGround;
    bool escape_ = false;
    int first_ = -1;
};

/// The key that \a bytes, all waiting at one poll, stand for, as KeyScanner::finish gives it.
int keyOfBytes(std::string_view bytes);

/// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
/// program opens later takes the place of standard input, output or error (a picture would get
/// the console's text). The first thing the program does. Returns the descriptors it found
/// closed, bit 1 << fd for each.
int openMissingStandardDescriptors();

/// Has the handlers of the signals that end the program (those beginKeyPolling lists) call
/// \a cleanup before the signal takes its course, and installs them now. \a cleanup runs in a
/// signal handler, on any thread: only async-signal-safe calls. One for the process.
void setEndingSignalCleanup(void (*cleanup)());

/// True when standard input is a terminal; the program never waits for a key otherwise.
bool stdinIsTerminal();

/// Waits for exactly one key when standard input is a terminal and the program is in the
/// foreground (raw mode, no echo) and discards the rest of what that key sent. Returns at once
/// when standard input is not a terminal, and in the background, which has no keyboard.
void waitForKey();

/// Puts the terminal into non-canonical, no-echo mode for a row loop (nothing when standard input
/// is not a terminal). The terminal is changed only while the program's process group is in the
/// foreground, and never stops the program: a run started in the background renders without ESC.
/// The mode is restored by endKeyPolling, at exit, and on every signal that ends the program
/// (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ), which
/// then ends it as before. Ctrl-Z (SIGTSTP) restores it before the program stops, and SIGCONT
/// sets it again when the program continues in the foreground (after fg, not after bg).
void beginKeyPolling();
void endKeyPolling();

/// While it lives, the signals that end the program wait on this thread: a step that must not be
/// cut in two by their handlers (a file made and recorded for removal) runs inside one.
class EndingSignalsHeld {
   public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

   private:
    unsigned char previous_[128];  // the thread's signal mask before (a sigset_t)
};

/// Without blocking: reads every byte waiting and gives kKeyEscape when a lone ESC is among them,
/// else the first key's value (kSequenceKey for an escape sequence), -1 when no key is waiting.
/// An ESC that ends the bytes waits a moment for the rest of a sequence it may start.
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
