// Console output: formatted printing to standard output, with a string sink for tests.
#include "base/console.h"

#include <cstdarg>
#include <cstdio>

namespace plovane {

namespace {
std::string* gConsoleSink = nullptr;
}

void consolePrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    if (gConsoleSink != nullptr) {
        va_list copy;
        va_copy(copy, args);
        const int length = std::vsnprintf(nullptr, 0, fmt, copy);
        va_end(copy);
        if (length > 0) {
            const size_t start = gConsoleSink->size();
            gConsoleSink->resize(start + static_cast<size_t>(length) + 1);
            std::vsnprintf(gConsoleSink->data() + start, static_cast<size_t>(length) + 1, fmt,
                           args);
            gConsoleSink->resize(start + static_cast<size_t>(length));
        }
    } else {
        std::vprintf(fmt, args);
    }
    va_end(args);
}

void warningPrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
}

void consoleFlush() { std::fflush(stdout); }

void setConsoleSink(std::string* sink) { gConsoleSink = sink; }

}  // namespace plovane
