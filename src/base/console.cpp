// Console output: formatted printing into a render's sink or standard output, and the first
// error of a run.
#include "base/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace plovane {

namespace {

void appendToString(void* user, const char* bytes, size_t size) {
    static_cast<std::string*>(user)->append(bytes, size);
}

}  // namespace

void consolePrintf(Console& console, const char* fmt, ...) {
    const ConsoleSink& sink = console.sink;
    va_list args;
    va_start(args, fmt);
    if (sink.write == nullptr) {
        std::vprintf(fmt, args);
        va_end(args);
        return;
    }
    // Most pieces are a few characters; a long one (a file name) is formatted a second time.
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    if (length > 0 && static_cast<size_t>(length) < sizeof(small)) {
        sink.write(sink.user, small, static_cast<size_t>(length));
    } else if (length > 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), fmt, args);
        sink.write(sink.user, text.data(), static_cast<size_t>(length));
    }
    va_end(args);
}

void warningPrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
}

void consoleFlush(Console& console) {
    if (console.sink.write == nullptr) {
        std::fflush(stdout);
    } else {
        console.sink.write(console.sink.user, "", 0);
    }
}

ConsoleSink stringSink(std::string* text) { return ConsoleSink{appendToString, text}; }

void noteRunError(Console& console, int line, const char* message) {
    RunError& error = console.error;
    if (error.set) return;
    error.set = true;
    error.line = line;
    // The text as printed, without the line breaks that frame it.
    while (*message == '\n' || *message == '\r') ++message;
    size_t length = std::strlen(message);
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r')) --length;
    if (length >= sizeof(error.message)) length = sizeof(error.message) - 1;
    std::memcpy(error.message, message, length);
    error.message[length] = '\0';
}

}  // namespace plovane
