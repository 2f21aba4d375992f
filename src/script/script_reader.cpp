// Script source reader: the script's bytes one at a time with one of look-ahead and line counts,
// the skipping helpers, the lead-byte table, and the error funnel that adds the line number.
#include "script/script_reader.h"

#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstring>
#include <string>

#include "base/console.h"
#include "base/terminate.h"

namespace plovane {

namespace {

// Feeds the script to the parsers byte by byte and turns their errors into messages with a line
// number. open() primes the look-ahead, next() moves it on and keeps the line counts, and the
// skipping helpers are loops over those two. The reporting functions take the line from the
// reader, pass the message to the console and, in the fail variants, end the run. Ending a run
// closes the reader through the hook that open() registers, so the line must be read before that.
void closeScript(void* reader) { static_cast<ScriptReader*>(reader)->close(); }

constexpr uint8_t kShiftJisLeadBytes[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
constexpr uint8_t kWideLeadBytes[] = {0x81, 0xFE, 0, 0};

// The character set's name, upper case, without "-" and "_": "Shift_JIS" becomes "SHIFTJIS".
std::string normalisedCharset(const char* name) {
    std::string result;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '-' || *p == '_') continue;
        char c = *p;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        result.push_back(c);
    }
    return result;
}

}  // namespace

// A null text counts as an empty script, whatever the size. The hook is given this reader's
// address, so the reader must stay in place for as long as the console may call it.
void ScriptReader::open(const char* text, size_t size) {
    close();
    text_ = reinterpret_cast<const unsigned char*>(text);
    size_ = text != nullptr ? size : 0;
    position_ = 0;
    open_ = true;
    // An error closes the script on its way out, as every way out of a run does.
    if (console != nullptr) setCloseHook(*console, closeScript, this);
    current_ = 0;
    lineCount_ = 0;
    lastTextLine_ = 0;
    lookahead_ = size_ > 0 ? text_[0] : kEndOfFile;
}

// Position and line counts are kept; only the look-ahead changes, which makes every later next()
// return the end of file.
void ScriptReader::close() {
    open_ = false;
    // A closed reader is at the end of its script.
    lookahead_ = kEndOfFile;
}

int ScriptReader::next() {
    const int c = lookahead_;
    if (c == kEndOfFile) {
        current_ = c;
        return c;
    }
    ++position_;
    lookahead_ = open_ && position_ < size_ ? text_[position_] : kEndOfFile;
    // A line is counted when its LF is consumed, so the LF itself still belongs to the line it
    // ends. A CR alone does not advance the count.
    if (c == '\n') {
        ++lineCount_;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != 0x1A) {
        lastTextLine_ = lineCount_ + 1;
    }
    current_ = c;
    return c;
}

int32_t ScriptReader::valueLine() const {
    if (lookahead_ == kEndOfFile && lastTextLine_ > 0) return lastTextLine_;
    return lineNumber();
}

int ScriptReader::skipToLineEnd() {
    for (;;) {
        const int c = peek();
        if (c == kEndOfFile) return -1;
        next();
        // With CR LF endings this returns after the CR; the LF is still the look-ahead, and the
        // line number rises only once it is consumed.
        if (c == '\r' || c == '\n' || c == 0x1A) return 0;
    }
}

int ScriptReader::skipLowercase() {
    while (peek() >= 'a' && peek() <= 'z') next();
    return 0;
}

int ScriptReader::skipSeparators() {
    while (isSeparator(peek())) next();
    return 0;
}

int ScriptReader::skipNameSeparators() {
    while (isNameSeparator(peek())) next();
    return 0;
}

bool isNameSeparator(int c) {
    switch (c) {
        case ' ':
        case ',':
        case '\t':
        case '\r':
        case '\n':
        case 0x1A:
        case '=':
        case ';':
        case ':':
            return true;
        default:
            return false;
    }
}

// Between ordinary values a double quote is skipped like a blank; only file names give it a
// meaning.
bool isSeparator(int c) { return c == '"' || isNameSeparator(c); }

const uint8_t* leadByteTableOfLocale() {
    // Only the character set is taken from the environment; numbers and character tests always
    // run in the "C" locale.
    const char* locale = std::setlocale(LC_CTYPE, "");
    // The name is copied into a string at once, because the pointer from nl_langinfo may not
    // survive the setlocale call below. If the environment's locale cannot be set, the name stays
    // empty and no table is chosen.
    std::string charset = locale != nullptr ? normalisedCharset(nl_langinfo(CODESET)) : "";
    std::setlocale(LC_ALL, "C");
    if (charset == "SHIFTJIS" || charset == "SJIS" || charset == "CP932" ||
        charset == "WINDOWS31J" || charset == "MSKANJI") {
        return kShiftJisLeadBytes;
    }
    if (charset == "GBK" || charset == "GB18030" || charset == "CP936" || charset == "BIG5" ||
        charset == "BIG5HKSCS" || charset == "CP950" || charset == "CP949" || charset == "UHC") {
        return kWideLeadBytes;
    }
    // UTF-8 ends here as well, so its bytes are treated one by one.
    return nullptr;
}

bool ScriptReader::isLeadByte(int c) const {
    if (leadBytes == nullptr) return false;
    const uint8_t byte = static_cast<uint8_t>(c & 0xFF);
    for (const uint8_t* pair = leadBytes; pair[0] != 0 || pair[1] != 0; pair += 2) {
        if (pair[0] <= byte && byte <= pair[1]) return true;
    }
    return false;
}

namespace {
[[gnu::format(printf, 3, 0)]] void vreportAtLine(Console& console, int32_t line, const char* fmt,
                                                 va_list args) {
    char message[512];
    // Longer messages are cut to 511 characters. The console's error note gets the text without
    // the line suffix, as the line is passed separately.
    std::vsnprintf(message, sizeof(message), fmt, args);
    consolePrintf(console, "%s <line %d>\n", message, static_cast<int>(line));
    noteRunError(console, static_cast<int>(line), message);
}
}  // namespace

void reportAtLine(ScriptReader& r, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vreportAtLine(*r.console, r.lineNumber(), fmt, args);
    va_end(args);
}

void failAtLine(ScriptReader& r, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vreportAtLine(*r.console, r.lineNumber(), fmt, args);
    // The argument list is closed first because terminateProgram does not return: it leaves by an
    // exception.
    va_end(args);
    terminateProgram(*r.console, 1);
}

void reportMissingValue(ScriptReader& r, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vreportAtLine(*r.console, r.valueLine(), fmt, args);
    va_end(args);
}

void failMissingValue(ScriptReader& r, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The line is taken before the run ends, since closing the reader sets the look-ahead to the
    // end of file and could change what valueLine() returns.
    vreportAtLine(*r.console, r.valueLine(), fmt, args);
    va_end(args);
    terminateProgram(*r.console, 1);
}

void failWithoutLine(Console& console, const char* fmt, ...) {
    char message[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(message, sizeof(message), fmt, args);
    va_end(args);
    consolePrintf(console, "%s", message);
    noteRunError(console, 0, message);
    terminateProgram(console, 1);
}

void requireParameters(ScriptReader& r, int readResult) {
    // Suits only readers that return 0 on success. readCoords returns a count and readFileName a
    // length plus one, so passing their results here would end a good run.
    if (readResult != 0) terminateProgram(*r.console, 1);
}

}  // namespace plovane
