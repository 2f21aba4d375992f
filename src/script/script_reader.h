// Script source reader: one character at a time with one character of look-ahead and line counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/console.h"

namespace plovane {

constexpr int kEndOfFile = -1;

/// The script reader of a render, over the script's bytes in memory (the caller keeps them).
struct ScriptReader {
    const unsigned char* text_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;  // where the look-ahead stands
    bool open_ = false;
    int current_ = 0;            // the character most recently returned by next()
    int lookahead_ = -1;         // 0..255, or kEndOfFile
    int32_t lineCount_ = 0;      // LF characters returned by next() since the script was opened
    int32_t lastTextLine_ = 0;   // line of the last character other than white space; 0: none yet
    Console* console = nullptr;  // the render's console: messages, and the close hook of an error
    /// The double-byte lead-byte ranges as pairs (low, high) ended by (0, 0); nullptr: none.
    const uint8_t* leadBytes = nullptr;

    /// Starts reading the \a size bytes of \a text from the first one; an error on the console
    /// closes the script on its way out.
    void open(const char* text, size_t size);
    /// Ends the reading; a second call does nothing.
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
    /// The offset of the look-ahead in the script (its size at the end).
    size_t offset() const { return position_; }

    /// Consumes up to and including one CR, LF or 0x1A; -1 when the file ends first.
    int skipToLineEnd();
    int skipLowercase();
    int skipSeparators();
    /// As skipSeparators, but stops at a double quote (a file name may be quoted).
    int skipNameSeparators();
    /// A lead byte of a double-byte character in the reader's table.
    bool isLeadByte(int c) const;
};
static_assert(std::is_trivially_destructible_v<ScriptReader>);

bool isSeparator(int c);
bool isNameSeparator(int c);

/// The double-byte lead-byte ranges of the locale's character set, as pairs (low, high) ended by
/// (0, 0), or nullptr for a character set without them. The program reads the locale once at
/// start-up; the library never does, and takes the table with the request.
const uint8_t* leadByteTableOfLocale();

/// Prints \a fmt, then " <line N>\n" with the reader's line; the caller decides what follows.
[[gnu::format(printf, 2, 3)]] void reportAtLine(ScriptReader& r, const char* fmt, ...);
/// As reportAtLine, then ends the run with exit code 1.
[[noreturn, gnu::format(printf, 2, 3)]] void failAtLine(ScriptReader& r, const char* fmt, ...);
/// As reportAtLine and failAtLine, with the reader's valueLine(): for the messages of a value
/// that is missing.
[[gnu::format(printf, 2, 3)]] void reportMissingValue(ScriptReader& r, const char* fmt, ...);
[[noreturn, gnu::format(printf, 2, 3)]] void failMissingValue(ScriptReader& r, const char* fmt,
                                                              ...);
/// Prints \a fmt as it stands, for the messages that carry no line, and ends the run with exit
/// code 1.
[[noreturn, gnu::format(printf, 2, 3)]] void failWithoutLine(Console& console, const char* fmt,
                                                             ...);
/// The parameter readers print their message and return non-zero when a value is missing; a
/// command that cannot go on without its values hands their result here, which ends the run then.
void requireParameters(ScriptReader& r, int readResult);

}  // namespace plovane
