// Console output: formatted printing into this thread's sink or standard output, and the first
// error of a run.
#include "base/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/evaluation_fault.h"
#include "base/terminate.h"

namespace plovane {

namespace {

// Both are per thread, so runs on different threads neither mix their text nor take each other's
// first error. A null write function means standard output.
thread_local constinit ConsoleSink gConsoleSink{};
thread_local constinit RunError gRunError{};

void appendToString(void* user, const char* bytes, size_t size) {
    static_cast<std::string*>(user)->append(bytes, size);
}

}  // namespace

void consolePrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    if (gConsoleSink.write == nullptr) {
        std::vprintf(fmt, args);
        va_end(args);
        return;
    }
    // Most pieces are a few characters; a long one (a file name) is formatted a second time.
    char small[256];
    // Formatting uses up an argument list, so the measuring pass gets a copy and args stays fresh
    // for a second pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    // The length returned is what the whole text needs, without its terminator: 255 fits in the
    // buffer, 256 goes to the string below. An empty result is not sent, as a sink takes size 0
    // for a flush.
    if (length > 0 && static_cast<size_t>(length) < sizeof(small)) {
        gConsoleSink.write(gConsoleSink.user, small, static_cast<size_t>(length));
    } else if (length > 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), fmt, args);
        gConsoleSink.write(gConsoleSink.user, text.data(), static_cast<size_t>(length));
    }
    va_end(args);
}

void warningPrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
}

void consoleFlush() {
    if (gConsoleSink.write == nullptr) {
        std::fflush(stdout);
    } else {
        gConsoleSink.write(gConsoleSink.user, "", 0);
    }
}

void setConsoleSink(const ConsoleSink& sink) { gConsoleSink = sink; }

ConsoleSink consoleSink() { return gConsoleSink; }

// The sink keeps only the pointer, so the string must outlive its use here. A flush appends
// nothing to it.
void setConsoleSink(std::string* text) {
    gConsoleSink = text != nullptr ? ConsoleSink{appendToString, text} : ConsoleSink{};
}

void noteRunError(int line, const char* message) {
    // The first error stays until clearRunError; later ones are dropped.
    if (gRunError.set) return;
    gRunError.set = true;
    gRunError.line = line;
    // The text as printed, without the line breaks that frame it.
    while (*message == '\n' || *message == '\r') ++message;
    size_t length = std::strlen(message);
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r')) --length;
    // A longer message is cut to leave room for the terminator.
    if (length >= sizeof(gRunError.message)) length = sizeof(gRunError.message) - 1;
    std::memcpy(gRunError.message, message, length);
    gRunError.message[length] = '\0';
}

const RunError& runError() { return gRunError; }

void clearRunError() { gRunError = RunError{}; }

// Without the clearing, an error left from an earlier run on this thread would keep noteRunError
// from recording a new one.
void resetBaseState(const ConsoleSink& sink) {
    setConsoleSink(sink);
    clearRunError();
    setCloseHook(nullptr);
    gEvaluationFault = EvaluationFault{};
}

}  // namespace plovane
