// Script source reader: one character at a time with one character of look-ahead and line counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace plovane {

constexpr int kEndOfFile = -1;

/// The one script reader of the program. Owned by the script subsystem.
struct ScriptReader {
    std::FILE* stream_ = nullptr;
    bool open_ = false;
    int current_ = 0;           // the character most recently returned by next()
    int lookahead_ = -1;        // 0..255, or kEndOfFile
    int32_t lineCount_ = 0;     // LF characters returned by next() since the file was opened
    int32_t lastTextLine_ = 0;  // line of the last character other than white space; 0: none yet

    /// Opens \a name for binary reading; "\nCannot open source file (RD) : %s\n" and -1 on failure.
    int open(const char* name);
    /// Tests only: reads \a size bytes of \a text as if they were a script file.
    int openMemory(const char* text, size_t size);
    /// Closes the stream once; a second call does nothing.
    void close();

    /// Consumes the look-ahead and returns it; kEndOfFile is sticky.
    int next();
    int peek() const { return lookahead_; }
    /// The 1-based line that the look-ahead belongs to.
    int32_t lineNumber() const { return lineCount_ + 1; }
    /// The line a missing value is reported on: lineNumber(), except when the script has ended,
    /// where it is the last line that holds a character other than white space (the line of the
    /// command whose value is missing, not one after the last line break).
    int32_t valueLine() const;

    /// Consumes up to and including one CR, LF or 0x1A; -1 when the file ends first.
    int skipToLineEnd();
    int skipLowercase();
    int skipSeparators();
    /// As skipSeparators, but stops at a double quote (a file name may be quoted).
    int skipNameSeparators();

   private:
    int start();
};
static_assert(std::is_trivially_destructible_v<ScriptReader>);

extern constinit ScriptReader gScriptReader;

bool isSeparator(int c);
bool isNameSeparator(int c);

/// The double-byte lead-byte ranges of the locale's character set, as pairs (low, high) ended by
/// (0, 0). Loaded once at start-up; empty (no lead bytes) until then.
void loadLeadByteTable();
/// Tests only: \a pairs ends with (0, 0); nullptr means the empty table.
void setLeadByteTable(const uint8_t* pairs);
bool isLeadByte(int c);

/// Prints \a fmt, then " <line N>\n" with the reader's line; the caller decides what follows.
[[gnu::format(printf, 1, 2)]] void reportAtLine(const char* fmt, ...);
/// As reportAtLine, then ends the run with exit code 1.
[[noreturn, gnu::format(printf, 1, 2)]] void failAtLine(const char* fmt, ...);
/// As reportAtLine and failAtLine, with the reader's valueLine(): for the messages of a value
/// that is missing.
[[gnu::format(printf, 1, 2)]] void reportMissingValue(const char* fmt, ...);
[[noreturn, gnu::format(printf, 1, 2)]] void failMissingValue(const char* fmt, ...);
/// Prints \a fmt as it stands, for the messages that carry no line, and ends the run with exit
/// code 1.
[[noreturn, gnu::format(printf, 1, 2)]] void failWithoutLine(const char* fmt, ...);
/// The parameter readers print their message and return non-zero when a value is missing; a
/// command that cannot go on without its values hands their result here, which ends the run then.
void requireParameters(int readResult);

}  // namespace plovane
