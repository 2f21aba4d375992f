// Robustness: the real binary on seeded hostile scripts and BMP files. Every run must end with
// exit code 0 (complete) or 1 (an error, with its message), never a signal, a sanitizer report or
// a runaway, and a refused input picture must leave no output file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::HasSubstr;
using testing::Not;

// A sanitizer report ends a program with exit code 1 unless told otherwise, which would pass for
// an ordinary script error here. While the suite runs, reports get a code of their own.
constexpr int kSanitizerExitCode = 86;
const char* const kSanitizerOptionVariables[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

// A runaway run (a picture far larger than any case here asks for, or a loop that never ends)
// must fail the case instead of hanging the suite or filling the disk.
constexpr rlim_t kCpuSecondsPerRun = 30;
constexpr rlim_t kMaxFileBytes = 64 << 20;

// Any case here that writes this message has made a picture of a size no case asks for.
constexpr const char* kRunawayWrite = "File writing error";

// The cases come from this generator (splitmix64), so that every machine runs the same ones; the
// standard distributions differ between libraries.
class CaseRandom {
   public:
    explicit CaseRandom(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool percent(int p) { return below(100) < p; }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

   private:
    uint64_t state_;
};

// Limits inherited by the program while one run lasts. The CPU limit counts from what this
// process has used so far, since a child starts from zero; SIGXFSZ is ignored so that a write
// beyond the file limit fails (and the program reports it) instead of killing the program.
class RunawayGuard {
   public:
    RunawayGuard() {
        getrlimit(RLIMIT_CPU, &savedCpu_);
        getrlimit(RLIMIT_FSIZE, &savedFileSize_);
        rusage self{};
        getrusage(RUSAGE_SELF, &self);
        const rlim_t used = static_cast<rlim_t>(self.ru_utime.tv_sec + self.ru_stime.tv_sec);
        rlimit cpu = savedCpu_;
        cpu.rlim_cur = std::min<rlim_t>(used + 1 + kCpuSecondsPerRun, savedCpu_.rlim_max);
        setrlimit(RLIMIT_CPU, &cpu);
        rlimit fileSize = savedFileSize_;
        fileSize.rlim_cur = std::min<rlim_t>(kMaxFileBytes, savedFileSize_.rlim_max);
        setrlimit(RLIMIT_FSIZE, &fileSize);
        savedFileSizeSignal_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~RunawayGuard() {
        setrlimit(RLIMIT_CPU, &savedCpu_);
        setrlimit(RLIMIT_FSIZE, &savedFileSize_);
        signal(SIGXFSZ, savedFileSizeSignal_);
    }
    RunawayGuard(const RunawayGuard&) = delete;
    RunawayGuard& operator=(const RunawayGuard&) = delete;

   private:
    rlimit savedCpu_{};
    rlimit savedFileSize_{};
    sighandler_t savedFileSizeSignal_ = SIG_DFL;
};

// Bytes as C-like text for a trace: printable ASCII as it is, the rest as \xNN, cut after 400
// characters.
std::string printable(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (text.size() >= 400) return text + "... (" + std::to_string(bytes.size()) + " bytes)";
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text.push_back(static_cast<char>(c));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

std::string repeated(const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += part;
    return text;
}

// Scripts made from the real commands with random, often hostile, parameters.

// How a command takes its parameters.
enum class Takes {
    Nothing,
    Colour,          // r,g,b or #RRGGBB
    ColourAndValue,  // ED, RD
    CountAndColour,  // FC
    Value,           // one number, % allowed
    Values,          // one or two numbers, % allowed
    Number,          // one number, no %
    Numbers,         // two numbers, no %
    OptionalNumber,  // an image number or nothing
    Position,        // x,y
    Coordinates,     // zero to four
    Designator,      // D, ID, OD
    Size,            // S, SF
    FileName,        // FA
    Level,           // ML
};

struct CommandShape {
    const char* name;
    Takes takes;
};

constexpr CommandShape kCommands[] = {
    {"AA", Takes::Nothing},
    {"AC", Takes::Colour},
    {"AF", Takes::Nothing},
    {"AG", Takes::Value},
    {"AL", Takes::Nothing},
    {"AM", Takes::OptionalNumber},
    {"AMX", Takes::OptionalNumber},
    {"AMY", Takes::OptionalNumber},
    {"AO", Takes::Number},
    {"AR", Takes::Value},
    {"AS", Takes::Number},
    {"BC", Takes::Colour},
    {"BL", Takes::Colour},
    {"BP", Takes::Numbers},
    {"BU", Takes::Colour},
    {"C", Takes::Position},
    {"CC", Takes::Colour},
    {"CD", Takes::Value},
    {"CF", Takes::Coordinates},
    {"CFX", Takes::Coordinates},
    {"CFY", Takes::Coordinates},
    {"D", Takes::Designator},
    {"EX", Takes::Colour},
    {"Ex", Takes::Colour},
    {"ED", Takes::ColourAndValue},
    {"FA", Takes::FileName},
    {"FB", Takes::OptionalNumber},
    {"FC", Takes::CountAndColour},
    {"FE", Takes::OptionalNumber},
    {"FG", Takes::Value},
    {"FI", Takes::OptionalNumber},
    {"FL", Takes::OptionalNumber},
    {"FS", Takes::Value},
    {"FW", Takes::Values},
    {"G", Takes::Value},
    {"GM", Takes::Number},
    {"IA", Takes::Value},
    {"ID", Takes::Designator},
    {"IM", Takes::Value},
    {"LB", Takes::Colour},
    {"LC", Takes::Colour},
    {"LL", Takes::Colour},
    {"LP", Takes::Position},
    {"M", Takes::Value},
    {"ML", Takes::Level},
    {"MM", Takes::Nothing},
    {"MR", Takes::Value},
    {"NM", Takes::Nothing},
    {"OS", Takes::OptionalNumber},
    {"Os", Takes::OptionalNumber},
    {"OG", Takes::Value},
    {"OM", Takes::Value},
    {"OW", Takes::Nothing},
    {"OD", Takes::Designator},
    {"PG", Takes::Value},
    {"PL", Takes::Number},
    {"PM", Takes::Nothing},
    {"PQ", Takes::Nothing},
    {"PR", Takes::Number},
    {"QD", Takes::Value},
    {"QDR", Takes::Value},
    {"QDG", Takes::Value},
    {"QDB", Takes::Value},
    {"QL", Takes::Number},
    {"QLR", Takes::Number},
    {"QLG", Takes::Number},
    {"QLB", Takes::Number},
    {"R", Takes::Number},
    {"RI", Takes::Number},
    {"RM", Takes::Nothing},
    {"RD", Takes::ColourAndValue},
    {"RS", Takes::Values},
    {"RX", Takes::Nothing},
    {"RY", Takes::Nothing},
    {"S", Takes::Size},
    {"SE", Takes::Nothing},
    {"SF", Takes::Size},
    {"SS", Takes::Number},
    {"TE", Takes::OptionalNumber},
    {"TH", Takes::Colour},
    {"Th", Takes::Colour},
    {"UC", Takes::Colour},
    {"WL", Takes::Colour},
};

// Commands that always end the run (images this program does not hold); a tame script avoids
// them so that it gets as far as the picture.
bool alwaysEnds(const char* name) {
    for (const char* ending : {"AF", "AL", "BP", "ML", "OS", "Os", "FA"}) {
        if (std::string(name) == ending) return true;
    }
    return false;
}

constexpr const char* kHostileNumbers[] = {
    "0",      "-0",     "1e30",  "-1e30",  "3.4e38",     "1e39",       "1e999", "-1e999", "1e-45",
    "1e-999", "65536",  "32768", "-32768", "2147483648", "4294967296", "9e18",  "1e19",   ".5",
    "5.",     "-.5",    "+3",    "1e",     "1E-2",       "360",        "-360",  "2047",   "2048",
    "-1e-40", "0.0001", "255",   "-255",   "16383.5",    "1e20"};
constexpr const char* kNotNumbers[] = {"", "+", "-", ".", "e", "+.", "-e5"};
constexpr const char* kOddSeparators[] = {",",  ", ", " ",  "=", ";",    ":",
                                          "\t", ",,", "\"", "",  "\r\n", " , "};
constexpr const char* kTameSizes[] = {"16,12", "12,9", "8,6", "3,2", "1,1", "2049,1"};
constexpr const char* kHostileSizes[] = {
    "0,0",          "0,5",          "5,0",      "-4,3",    "3,-4",      "1e30,1",
    "1,1e30",       "1e999,1",      "-1e999,2", "2.9,1.9", "0.5,0.5",   "1e10,1e10",
    "1e30,1e30",    "65536,65536",  "16",       "",        "16,",       "1e-45,1",
    "1431655765,1", "4294967296,1", "16%,12",   "(16,12)", "1e39,1e39", "2147483648,2"};
constexpr const char* kTameComments[] = {"' a comment\n", "# hash\r\n", "// slash\n",
                                         "/* block */",   "/*/",        "/**/"};
constexpr const char* kHostileComments[] = {
    "/* multi\nline */", "/* never closed", "'",        "#",    "//", "/*", "/ x", "\x1A",
    "/* * / */",         "/* \x81*/ */",    "\x81\x40", "\x81x"};
constexpr const char* kFileNames[] = {"\"a b.bmp\"",    "glow.bmp", "\"\"",
                                      "\"unterminated", "a,b",      "\x81\x22x"};
constexpr const char* kJoiners[] = {"\n", " ", "\r\n", "\r", ";", "\n\n", "\t"};
constexpr int kHostilityLevels[] = {0, 2, 5, 10, 20, 50, 100};

// One script: hostility is the chance in percent that a part is made hostile (a huge, tiny,
// missing or malformed value, an odd separator, unbalanced parentheses, a bad comment).
class ScriptMaker {
   public:
    explicit ScriptMaker(uint64_t seed) : r_(seed), hostility_(r_.pick(kHostilityLevels)) {}

    std::string script() {
        std::vector<std::string> parts;
        // Every script sets a small size first, so that a run takes milliseconds; the default
        // size has a case of its own.
        const std::string sizeCommand = r_.percent(80) ? "S " : "SF ";
        parts.push_back(sizeCommand + tameSize());
        int depth = 0;
        const int count = 1 + r_.below(40);
        for (int i = 0; i < count; ++i) {
            const int c = r_.below(100);
            if (c < 10) {
                parts.push_back("{");
                ++depth;
            } else if (c < 20) {
                if (depth > 0 || hostile()) {
                    parts.push_back("}");
                    --depth;
                }
            } else if (c < 27) {
                parts.push_back(hostile() ? r_.pick(kHostileComments) : r_.pick(kTameComments));
            } else if (c < 30) {
                // The gamma commands restart the reading after a colour.
                parts.push_back(r_.pick(kRestarts));
            } else if (c < 31 && hostile()) {
                parts.push_back(r_.pick(kStrays));
            } else {
                parts.push_back(command());
            }
        }
        if (r_.percent(80)) {
            for (; depth > 0; --depth) parts.push_back("}");
        }
        const std::string joiner = r_.pick(kJoiners);
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : joiner) + parts[i];
        if (r_.percent(10)) text += "\x1A";
        if (r_.below(1000) < hostility_)
            text.resize(static_cast<size_t>(r_.below(int(text.size()) + 1)));
        return text;
    }

   private:
    static constexpr const char* kRestarts[] = {"G 2.2",  "AG 0.5",  "BC 1,2,3 G 2", "LC 9,9,9",
                                                "G 1e30", "G 1e-30", "AG 0",         "G 220%"};
    static constexpr const char* kStrays[] = {
        ",", "=", "1", "-", ".", "+", "%", "(", ")", "}", "{{{{{{{{{{{{{{{{"};

    bool hostile() { return r_.below(100) < hostility_; }

    std::string tameSize() { return r_.pick(kTameSizes); }

    std::string number() {
        if (!hostile()) {
            if (r_.percent(70)) return std::to_string(r_.below(256));
            char text[32];
            std::snprintf(text, sizeof(text), "%.3g", r_.below(100000) / 1000.0);
            return text;
        }
        const int c = r_.below(10);
        if (c < 6) return r_.pick(kHostileNumbers);
        if (c < 8) return std::to_string(r_.below(601) - 300);
        if (c < 9) return r_.pick(kNotNumbers);
        return std::string(static_cast<size_t>(1 + r_.below(60)), '7');
    }

    std::string value(bool percentAllowed) {
        std::string v = number();
        if (percentAllowed && r_.percent(30)) v += r_.pick({"%", " %", ",%"});
        return v;
    }

    std::string separator() { return hostile() ? r_.pick(kOddSeparators) : ","; }

    std::string framed(const std::string& body) {
        const int c = r_.below(100);
        if (!hostile()) return c < 20 ? "(" + body + ")" : body;
        if (c < 15) return "(" + body + ")";
        if (c < 25) return "(" + body;
        if (c < 35) return body + ")";
        if (c < 40) return "((" + body + "))";
        return body;
    }

    std::string values(int n, bool percentAllowed) {
        int count = n;
        if (hostile()) count = r_.percent(60) ? r_.below(n + 1) : n + 1 + r_.below(3);
        std::string body;
        for (int i = 0; i < count; ++i) {
            if (i > 0) body += separator();
            body += value(percentAllowed);
        }
        return framed(body);
    }

    std::string hexDigits(int count) {
        static constexpr char kDigits[] = "0123456789ABCDEFabcdefxg";
        std::string text;
        const int alphabet = hostile() ? 24 : 16;
        for (int i = 0; i < count; ++i) text.push_back(kDigits[r_.below(alphabet)]);
        return text;
    }

    std::string colour() {
        if (r_.percent(20)) {
            const int digits = hostile() ? r_.below(8) : 6;
            std::string text = hostile() ? "# " : "#";
            text += hexDigits(digits);
            return framed(text);
        }
        return values(3, true);
    }

    std::string designator() {
        static constexpr char kKnownLetters[] = "GEMHRFLIPQSCB";
        static constexpr char kDirections[] = "UTBLRHVSCAZXucp";
        std::string text;
        if (hostile()) {
            text = r_.pick({"A", "K", "Z", "X", "g", "", "1", "#", "Gauss", "Hole"});
        } else {
            text.push_back(kKnownLetters[r_.below(13)]);
        }
        if (hostile()) text += " ";
        const int digits = hostile() ? r_.below(5) : 1 + r_.below(3);
        for (int i = 0; i < digits; ++i) text.push_back(static_cast<char>('0' + r_.below(10)));
        if (r_.percent(80)) {
            text.push_back(kDirections[r_.below(hostile() ? 15 : 9)]);
            if (r_.percent(30)) text += hostile() ? r_.pick({"P", "X", "p", "ircle"}) : "P";
        }
        const int count = hostile() ? r_.below(6) : 1 + r_.below(4);
        for (int i = 0; i < count; ++i) {
            text += separator();
            text += value(true);
        }
        return framed(text);
    }

    std::string command() {
        const CommandShape* shape = &r_.pick(kCommands);
        while (alwaysEnds(shape->name) && !hostile()) shape = &r_.pick(kCommands);
        std::string name = shape->name;
        if (r_.percent(10)) {
            // Lower-case letters after a capital carry no meaning.
            std::string spelt;
            for (char c : name) {
                spelt.push_back(c);
                const int length = r_.below(4);
                spelt.append(static_cast<size_t>(length), "abcxyz"[r_.below(6)]);
            }
            name = spelt;
        }
        if (hostile() && r_.percent(5)) {
            name = r_.pick({"T", "Te", "H", "X", "XY", "BX", "/x", "Z", "tE", "E", "O", "bc"});
        }
        name += r_.pick({" ", "", "  ", "\t"});
        return name + parameters(*shape);
    }

    std::string parameters(const CommandShape& shape) {
        switch (shape.takes) {
            case Takes::Nothing:
                return "";
            case Takes::Colour:
                return colour();
            case Takes::ColourAndValue: {
                std::string text = colour();
                text += separator();
                return text + value(true);
            }
            case Takes::CountAndColour: {
                if (!hostile()) return colour();
                const std::string count = number() + " ";
                return count + (r_.percent(50) ? framed(colour()) : "#" + hexDigits(6));
            }
            case Takes::Value:
                return values(1, true);
            case Takes::Values:
                // RS multiplies the picture: its values are either small or refused outright.
                if (shape.name[0] == 'R') {
                    if (hostile())
                        return r_.pick({"0", "-1", "1e30", "1e999", "-1e999", "1e-30", ""});
                    return r_.pick({"50%", "200%", "1.5", "0.5,2", "150%,50%", "1"});
                }
                return values(1 + r_.below(2), true);
            case Takes::Number:
                return values(1, false);
            case Takes::Numbers:
                return values(2, false);
            case Takes::OptionalNumber:
                if (!hostile()) return r_.pick({"", "", "0", "-1", "-5", "0.5"});
                return r_.percent(40) ? "" : values(1, false);
            case Takes::Position:
                return values(2, true);
            case Takes::Coordinates:
                return values(r_.below(5), true);
            case Takes::Designator:
                return designator();
            case Takes::Size:
                return hostile() ? r_.pick(kHostileSizes) : tameSize();
            case Takes::FileName: {
                const std::string imageNumber = r_.percent(70) ? number() + " " : "";
                return imageNumber + (r_.percent(20) ? std::string(300, 'n') : r_.pick(kFileNames));
            }
            case Takes::Level:
                return hostile() ? r_.pick({"#", "#F", "#FF", "# 1A", ""}) : value(true);
        }
        return "";
    }

    CaseRandom r_;
    int hostility_;
};

// Random bytes: all 256 values, or alphabets that reach the reader's special characters, the
// command letters or the double-byte lead bytes more often. Most start with a small size.
std::string randomBytesScript(uint64_t seed) {
    // NUL, end-of-text, line ends, separators, comment marks, braces and number characters.
    static constexpr char kReaderCharacters[] = "\x00\x1A\r\n \t,;:=\"'#/*{}()%.+-0123456789eE";
    static const std::string kAlphabets[] = {
        std::string(kReaderCharacters, sizeof(kReaderCharacters) - 1),
        "ABCDEFGILMNOPQRSTUWXYZabcdefxyz0123456789.,%-+ #(){}\n",
        "\x81\x40\x9F\xE0\xFC\x80\xFF\x22\x2A\x2F\x20\x0A",
    };
    CaseRandom r(seed);
    constexpr int kLengths[] = {0, 1, 2, 5, 20, 100, 1000, 5000};
    const int length = r.pick(kLengths);
    const int alphabet = r.below(4);
    std::string text = r.percent(85) ? "S 8,6\n" : "";
    for (int i = 0; i < length; ++i) {
        if (alphabet == 3) {
            text.push_back(static_cast<char>(r.below(256)));
        } else {
            const std::string& letters = kAlphabets[alphabet];
            text.push_back(letters[static_cast<size_t>(r.below(int(letters.size())))]);
        }
    }
    return text;
}

struct FixedScript {
    const char* name;
    std::string text;
    std::optional<int> exitCode;  // none: 0 or 1
};

// Long, deep, binary and numerically hostile scripts, and the reproducers of past faults.
std::vector<FixedScript> fixedScripts() {
    const std::string small = "S 8,6\n";
    const std::string light = "LC 200,100,50 D G6C,10%\n";
    return {
        {"100k-digit number", small + "BC " + std::string(100000, '9') + ",1,1\n", {}},
        {"100k-digit fraction", small + "BC 1." + std::string(100000, '1') + ",1,1\n", {}},
        {"100k-digit exponent", small + "BC 1e" + std::string(100000, '0') + "1,1,1\n", {}},
        {"100k-digit hex run", small + "BC #" + std::string(100000, 'F') + "\n", {}},
        {"200k spaces on one line", small + std::string(200000, ' ') + "BC 1,2,3\n", 0},
        {"300k comment line", small + "'" + std::string(300000, 'x') + "\nBC 1,2,3\n", 0},
        {"300k block comment", small + "/*" + std::string(300000, '*') + "/ BC 1,2,3\n", 0},
        {"unclosed block comment", small + "BC 1,2,3 /* " + std::string(1000, 'a'), 0},
        {"5000 blocks", small + repeated("{ LC 255,0,0 D G6C,10% }\n", 5000), 0},
        {"5000 empty blocks", small + repeated("{}", 5000), 0},
        {"3000 commands", small + repeated(light, 1500), 0},
        {"2048 records", small + repeated("RX\n", 2048), 0},
        {"2046 records then blocks", small + repeated("RX\n", 2046) + repeated("{ }\n", 10), 0},
        {"15 nested blocks", small + std::string(15, '{') + light + std::string(15, '}'), 0},
        {"16 nested blocks", small + std::string(16, '{') + std::string(16, '}'), 1},
        {"15 nested blocks 50 times",
         small + repeated(std::string(15, '{') + "BC 9,9,9 CD 2" + std::string(15, '}'), 50), 0},
        {"bare file name of 300 bytes", small + "FA 2 " + std::string(300, 'n') + "\n", 1},
        {"quoted file name of 300 bytes", small + "FA 2 \"" + std::string(300, 'n') + "\"\n", 1},
        {"file name up to the end", small + "FA 2 \"abc", 1},
        {"NUL bytes", small + std::string("\0\0BC 1,2,3", 10), 1},
        {"only a NUL", std::string("\0", 1), 1},
        {"only end-of-text marks", small + "\x1A\x1A\x1A", 0},
        {"empty script, default size", "", 0},
        {"bytes 0x80 to 0xFF", small + "' \x80\x81\xFE\xFF\n/* \x81\x2A/ */", {}},
        {"huge width", "S 1e30,1\n", 1},
        {"huge height", "S 1,1e30\n", 1},
        // Both sides saturate, and their product once overflowed the size check.
        {"huge width and height", "S 1e30,1e30\n", 1},
        {"huge sizes from a resize", small + "RS 1e30\n", 1},
        {"just too wide for the file fields", "S 1431655765,1\n", 1},
        {"negative height", "S 3,-4\n", 1},
        {"negative width", "S -4,3\n", 1},
        {"zero size", "S 0,0\n", 1},
        {"infinite width", "S 1e999,1\n", 1},
        {"NaN size", "S 1e999,1 RS 0\n", 1},
        {"below one pixel", "S 0.5,0.5\n", 1},
        {"fractional size", "S 2.9,1.9\n" + light, 0},
        {"resize to zero", small + "RS 0\n", 1},
        {"negative resize", small + "RS -1\n", 1},
        {"width above the error rows", "S 2049,2\n" + light, 0},
        {"wide with a huge error factor", "S 3000,1\n" + light + "OM 1e30\n", 0},
        {"infinite error factor", small + light + "OM 1e999\n", 0},
        {"negative error factor", small + light + "OM -1e30\n", 0},
        {"tiny and huge output gammas", small + light + "PG 1e-30 OG 1e30\n", 0},
        {"NaN quantiser", small + "QL 1e999 QD 1e999 QLR -5 QLG 0 PQ\n" + light, 0},
        {"infinite light", small + "LC 1e999,-1e999,1e39 LP 1e999,-1e999 D G6C,1e999,0\n", 0},
        {"infinite transforms", small + "M 1e999 R 1e999 SS 0 C 1e30,-1e30 CF 1e999\n" + light, {}},
        {"restart twice", small + "BC 1,2,3 G 2.2 AG 0.5 " + light, 0},
        {"resize in restarted reading", "S 4,3 RS 200% BC 1,2,3 G 2.2 AG 0.5 RS 200%\n", 0},
    };
}

// BMP files: every form, and seeded mutations of them.

constexpr uint32_t kHeaderSizes[] = {12, 40, 108, 124};
constexpr uint16_t kDepths[] = {1, 2, 4, 8, 16, 24, 32};

// A valid picture of w x h pixels in the given form, with a full colour table at the index
// depths.
BmpFileSpec validSpec(uint32_t headerSize, uint16_t bitsPerPixel, int width, int height) {
    BmpFileSpec spec;
    spec.headerSize = headerSize;
    spec.bitsPerPixel = bitsPerPixel;
    spec.width = width;
    spec.height = height;
    TestPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        picture.pixels.push_back(PaletteEntry{static_cast<uint8_t>(40 * i), 200,
                                              static_cast<uint8_t>(255 - 9 * i), 128});
    }
    if (bitsPerPixel == 24) {
        spec.pixelData = encodeRows24(picture);
    } else if (bitsPerPixel == 16) {
        std::vector<uint16_t> words;
        for (int i = 0; i < width * height; ++i) words.push_back(static_cast<uint16_t>(0x1357 * i));
        spec.pixelData = encodeRows16(width, height, words);
    } else if (bitsPerPixel == 32) {
        spec.pixelData = encodeRows32(picture);
    } else {
        const int count = 1 << bitsPerPixel;
        for (int i = 0; i < count; ++i) {
            spec.palette.push_back(PaletteEntry{static_cast<uint8_t>(i),
                                                static_cast<uint8_t>(7 * i),
                                                static_cast<uint8_t>(255 - i), 77});
        }
        std::vector<uint8_t> indices;
        for (int i = 0; i < width * height; ++i) indices.push_back(static_cast<uint8_t>(i % count));
        spec.pixelData = encodeIndexRows(bitsPerPixel, width, height, indices);
    }
    return spec;
}

// A valid run-length picture (compression 1 at 8 bits, 2 at 4) of w x h pixels: every row an
// encoded run, an absolute run and an end of line, then the end of the picture.
BmpFileSpec validRunLengthSpec(uint32_t headerSize, uint16_t bitsPerPixel, int width, int height) {
    BmpFileSpec spec = validSpec(headerSize, bitsPerPixel, width, height);
    spec.compression = bitsPerPixel == 8 ? 1 : 2;
    spec.pixelData.clear();
    for (int row = 0; row < height; ++row) {
        const int encoded = width / 2;
        const int absolute = width - encoded;
        if (encoded > 0) spec.pixelData.insert(spec.pixelData.end(), {uint8_t(encoded), 0x35});
        if (absolute >= 3) {
            spec.pixelData.insert(spec.pixelData.end(), {0, uint8_t(absolute)});
            const int bytes = bitsPerPixel == 8 ? absolute : (absolute + 1) / 2;
            for (int i = 0; i < bytes + (bytes & 1); ++i) {
                spec.pixelData.push_back(static_cast<uint8_t>(row * 16 + i));
            }
        } else if (absolute > 0) {
            spec.pixelData.insert(spec.pixelData.end(), {uint8_t(absolute), 0x71});
        }
        spec.pixelData.insert(spec.pixelData.end(), {0, 0});
    }
    spec.pixelData.insert(spec.pixelData.end(), {0, 1});
    return spec;
}

constexpr int32_t kHostileWidths[] = {
    0,       -1,         -6,         1,          2047,       2048,      2049,      65535,     65536,
    1 << 24, 1073741823, 1073741824, 1431655764, 1431655765, INT32_MAX, INT32_MIN, 1000000000};
constexpr int32_t kHostileHeights[] = {
    0, -1, -5, 1, 3, 65535, INT32_MAX, INT32_MIN, -INT32_MAX, 1000000000, -1000000000};
constexpr uint32_t kHostileOffsets[] = {
    0,   1,   13,  14,  15,   25,   26,   53,   54,    55,         57,         62,
    121, 122, 137, 138, 1077, 1078, 1079, 5000, 70000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
constexpr uint32_t kOddHeaderSizes[] = {0,  1,   11,  13,  16,  39,     41,      52,        56,
                                        64, 107, 109, 123, 125, 0xFFFF, 0x10028, 0xFFFFFFFF};
constexpr uint16_t kOddDepths[] = {0, 3, 5, 15, 16, 31, 33, 48, 64, 0xFFFF};

// A file to test: its field description, and optionally another value for its header-size field
// (the fixture builder would lay out that many header bytes, which for a value such as 0xFFFFFFFF
// cannot be held in memory).
struct HostileBmp {
    BmpFileSpec spec;
    std::optional<uint32_t> headerSizeField;
};

// Offsets far beyond the data are kept from growing the file: it ends a little after the rows.
std::string fileBytes(const HostileBmp& bmp) {
    BmpFileSpec spec = bmp.spec;
    const size_t naturalEnd = headersEnd(spec) + spec.pixelData.size();
    if (spec.dataOffset && *spec.dataOffset > naturalEnd + 4096 && !spec.truncateAt) {
        spec.truncateAt = naturalEnd + 64;
    }
    std::vector<uint8_t> bytes = buildBmpBytes(spec);
    if (bmp.headerSizeField && bytes.size() >= 18) {
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<size_t>(14 + i)] =
                static_cast<uint8_t>(*bmp.headerSizeField >> (8 * i));
        }
    }
    return std::string(bytes.begin(), bytes.end());
}

// Changes one to three fields of a valid file to hostile values.
HostileBmp mutatedBmp(uint64_t seed) {
    CaseRandom r(seed);
    // Each draw on its own line: the order of evaluation of function arguments is not fixed.
    const uint32_t headerSize = r.pick(kHeaderSizes);
    const uint16_t bitsPerPixel = r.pick(kDepths);
    const int width = 1 + r.below(9);
    const int height = 1 + r.below(4);
    HostileBmp bmp{validSpec(headerSize, bitsPerPixel, width, height), std::nullopt};
    BmpFileSpec& spec = bmp.spec;
    const int mutations = 1 + r.below(3);
    for (int i = 0; i < mutations; ++i) {
        switch (r.below(11)) {
            case 0:
                spec.width = r.pick(kHostileWidths);
                break;
            case 1:
                spec.height = r.pick(kHostileHeights);
                break;
            case 2:
                spec.dataOffset = r.pick(kHostileOffsets);
                break;
            case 3:
                bmp.headerSizeField = r.pick(kOddHeaderSizes);
                break;
            case 4:
                spec.bitsPerPixel = r.pick(kOddDepths);
                break;
            case 5:
                spec.planes = static_cast<uint16_t>(r.pick({0, 2, 0xFFFF}));
                break;
            case 6:
                spec.compression = r.pick({1u, 2u, 3u, 0xFFFFFFFFu});
                break;
            case 7: {
                const size_t byte = static_cast<size_t>(r.below(4));
                spec.colorSpace[byte] = static_cast<uint8_t>(r.below(256));
                break;
            }
            case 8:
                // A colour table of the wrong length: cut, missing, or longer than the depth's.
                spec.palette.resize(static_cast<size_t>(r.below(300)), PaletteEntry{1, 2, 3, 4});
                break;
            case 9: {
                const size_t naturalEnd = headersEnd(spec) + spec.pixelData.size();
                spec.truncateAt = static_cast<size_t>(r.below(static_cast<int>(naturalEnd) + 1));
                break;
            }
            default:
                spec.fileSize = r.pick({0u, 1u, 0xFFFFFFFFu});
                break;
        }
    }
    return bmp;
}

// A new picture of the declared size is made in full whatever the file holds (only a conversion
// stops where the stored rows end), so the case without the input picture is run only for sizes
// that are quick to make.
bool quickToGenerate(const BmpFileSpec& spec) {
    const int64_t width = spec.headerSize == 12 ? (spec.width & 0xFFFF) : spec.width;
    int64_t height = spec.headerSize == 12 ? (spec.height & 0xFFFF) : spec.height;
    if (height < 0) height = -height;
    return width * height <= 100000;
}

class Robustness : public testing::Test {
   protected:
    static void SetUpTestSuite() {
        for (const char* variable : kSanitizerOptionVariables) {
            const char* value = std::getenv(variable);
            savedOptions().push_back(value != nullptr ? std::optional<std::string>(value)
                                                      : std::nullopt);
            // A later option of the same name wins.
            const std::string options = (value != nullptr ? std::string(value) + ":" : "") +
                                        "exitcode=" + std::to_string(kSanitizerExitCode);
            setenv(variable, options.c_str(), 1);
        }
    }

    static void TearDownTestSuite() {
        for (size_t i = 0; i < std::size(kSanitizerOptionVariables); ++i) {
            const std::optional<std::string>& saved = savedOptions()[i];
            if (saved) {
                setenv(kSanitizerOptionVariables[i], saved->c_str(), 1);
            } else {
                unsetenv(kSanitizerOptionVariables[i]);
            }
        }
        savedOptions().clear();
    }

    static std::vector<std::optional<std::string>>& savedOptions() {
        static std::vector<std::optional<std::string>> saved;
        return saved;
    }

    RunResult run(const std::vector<std::string>& args) {
        RunawayGuard guard;
        return runPlovane(args, dir_.path());
    }

    // Writes the script as s.txt and runs it; the picture, if any, goes to s.bmp.
    RunResult runScript(const std::string& text) {
        dir_.write("s.txt", text);
        return run({"s.txt"});
    }

    static void expectCleanEnd(const RunResult& result) {
        EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1)
            << "exit code " << result.exitCode
            << (result.exitCode == kSanitizerExitCode ? " (a sanitizer report, see stderr)" : "")
            << (result.exitCode > 128 ? " (a signal)" : "");
        EXPECT_THAT(result.output, Not(HasSubstr(kRunawayWrite)));
    }

    // Runs \a scriptName over input.bmp. A refused input must leave no output file, a complete run
    // must leave one, and so must a conversion whose input ends during the rows (exit code 1, the
    // rows made so far kept).
    void expectBmpRunEnds(const std::string& scriptName, const std::string& outputName) {
        std::filesystem::remove(dir_.file(outputName));
        const RunResult result = run({scriptName, "input.bmp"});
        expectCleanEnd(result);
        const bool rowsStarted = result.output.find("\rLeft") != std::string::npos;
        if (result.exitCode == 1 && !rowsStarted) {
            EXPECT_FALSE(fileExists(dir_.file(outputName))) << "an error run left " << outputName;
        }
        if (result.exitCode == 1 && rowsStarted) {
            EXPECT_TRUE(fileExists(dir_.file(outputName)))
                << "a run that ended during the rows left no " << outputName;
        }
        if (result.exitCode == 0) {
            EXPECT_TRUE(fileExists(dir_.file(outputName)))
                << "a complete run left no " << outputName;
        }
    }

    // The input picture through a script that converts it and through one that makes a new
    // picture of its size.
    void expectBmpEnds(const HostileBmp& bmp, bool withNewPicture = true) {
        const std::string bytes = fileBytes(bmp);
        SCOPED_TRACE("input.bmp: " + printable(bytes));
        dir_.write("input.bmp", bytes);
        {
            SCOPED_TRACE("FI.txt");
            expectBmpRunEnds("FI.txt", "FI.bmp");
        }
        if (withNewPicture && quickToGenerate(bmp.spec)) {
            SCOPED_TRACE("new.txt");
            expectBmpRunEnds("new.txt", "new.bmp");
        }
    }

    void writeBmpScripts() {
        dir_.write("FI.txt", "FI\n");
        dir_.write("new.txt", "BC 10,20,30 LC 200,100,0 D G2C,30%\n");
    }

    TempDir dir_;
};

TEST_F(Robustness, GrammarScriptsEndWithZeroOrOne) {
    constexpr int kCases = 90;
    for (int i = 0; i < kCases; ++i) {
        const std::string text = ScriptMaker(0x5C41970000ull + static_cast<unsigned>(i)).script();
        SCOPED_TRACE("script " + std::to_string(i) + ": " + printable(text));
        expectCleanEnd(runScript(text));
    }
}

TEST_F(Robustness, RandomByteScriptsEndWithZeroOrOne) {
    constexpr int kCases = 25;
    for (int i = 0; i < kCases; ++i) {
        const std::string text = randomBytesScript(0xB17E50000ull + static_cast<unsigned>(i));
        SCOPED_TRACE("script " + std::to_string(i) + ": " + printable(text));
        expectCleanEnd(runScript(text));
    }
}

TEST_F(Robustness, LongDeepAndNumericallyHostileScripts) {
    for (const FixedScript& script : fixedScripts()) {
        SCOPED_TRACE(script.name);
        const RunResult result = runScript(script.text);
        expectCleanEnd(result);
        if (script.exitCode) {
            EXPECT_EQ(result.exitCode, *script.exitCode);
        }
    }
}

TEST_F(Robustness, EveryValidBmpFormEnds) {
    writeBmpScripts();
    for (uint32_t headerSize : kHeaderSizes) {
        for (uint16_t bitsPerPixel : kDepths) {
            SCOPED_TRACE("header " + std::to_string(headerSize) + ", " +
                         std::to_string(bitsPerPixel) + " bits");
            // The new picture does not depend on the depth: one per header form is enough.
            expectBmpEnds({validSpec(headerSize, bitsPerPixel, 6, 5), std::nullopt},
                          bitsPerPixel == 24);
        }
    }
}

TEST_F(Robustness, EveryValidRunLengthFormEnds) {
    writeBmpScripts();
    for (uint32_t headerSize : {40u, 108u, 124u}) {
        for (uint16_t bitsPerPixel : {uint16_t{4}, uint16_t{8}}) {
            SCOPED_TRACE("header " + std::to_string(headerSize) + ", " +
                         std::to_string(bitsPerPixel) + " bits");
            expectBmpEnds({validRunLengthSpec(headerSize, bitsPerPixel, 7, 5), std::nullopt},
                          bitsPerPixel == 8);
            EXPECT_TRUE(fileExists(dir_.file("FI.bmp")));
        }
    }
}

// Streams with one to four bytes changed, and cut anywhere: runs and deltas past their row or
// the picture, escapes cut short, and streams that stay valid.
TEST_F(Robustness, MutatedRunLengthStreamsEnd) {
    writeBmpScripts();
    CaseRandom r(0x51E);
    constexpr uint8_t kStreamBytes[] = {0, 0, 0, 1, 2, 3, 4, 5, 7, 8, 9, 0x10, 0x7F, 0xFE, 0xFF};
    for (int i = 0; i < 40; ++i) {
        const uint16_t bitsPerPixel = r.percent(50) ? 8 : 4;
        const int width = 1 + r.below(12);
        const int height = 1 + r.below(5);
        BmpFileSpec spec = validRunLengthSpec(40, bitsPerPixel, width, height);
        const int changes = 1 + r.below(4);
        for (int c = 0; c < changes; ++c) {
            const size_t at = static_cast<size_t>(r.below(static_cast<int>(spec.pixelData.size())));
            spec.pixelData[at] = r.pick(kStreamBytes);
        }
        if (r.percent(30)) {
            spec.truncateAt = headersEnd(spec) +
                              static_cast<size_t>(r.below(static_cast<int>(spec.pixelData.size())));
        }
        SCOPED_TRACE("stream " + std::to_string(i));
        expectBmpEnds({spec, std::nullopt}, false);
    }
}

TEST_F(Robustness, MutatedBmpHeadersEnd) {
    writeBmpScripts();
    constexpr int kCases = 45;
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE("mutation " + std::to_string(i));
        expectBmpEnds(mutatedBmp(0xB3F0000ull + static_cast<unsigned>(i)));
    }
}

TEST_F(Robustness, BmpCutAtEveryOffsetEnds) {
    writeBmpScripts();
    // A 2 x 1 picture at 1 bit in the OS/2 form: headers, a 2-entry table and a row in 36 bytes.
    const BmpFileSpec spec = validSpec(12, 1, 2, 1);
    const size_t length = buildBmpBytes(spec).size();
    for (size_t cut = 0; cut <= length; ++cut) {
        BmpFileSpec cutSpec = spec;
        cutSpec.truncateAt = cut;
        SCOPED_TRACE("cut at " + std::to_string(cut));
        expectBmpEnds({cutSpec, std::nullopt}, false);
    }
    // The longer forms, at seeded offsets through their headers, tables and rows.
    CaseRandom r(0xC07);
    for (uint32_t headerSize : {40u, 108u, 124u}) {
        const BmpFileSpec longSpec = validSpec(headerSize, 8, 5, 3);
        const int longLength = static_cast<int>(buildBmpBytes(longSpec).size());
        for (int i = 0; i < 3; ++i) {
            BmpFileSpec cutSpec = longSpec;
            cutSpec.truncateAt = static_cast<size_t>(r.below(longLength + 1));
            SCOPED_TRACE("header " + std::to_string(headerSize) + " cut at " +
                         std::to_string(*cutSpec.truncateAt));
            expectBmpEnds({cutSpec, std::nullopt}, false);
        }
    }
}

TEST_F(Robustness, ColourTableRunningPastDataOffsetEnds) {
    writeBmpScripts();
    struct Form {
        uint32_t headerSize;
        uint16_t bitsPerPixel;
    };
    for (const Form form : {Form{12, 4}, Form{40, 8}, Form{124, 8}}) {
        const BmpFileSpec spec = validSpec(form.headerSize, form.bitsPerPixel, 6, 5);
        const size_t entrySize = form.headerSize == 12 ? 3 : 4;
        const uint32_t tableStart =
            headersEnd(spec) - static_cast<uint32_t>(spec.palette.size() * entrySize);
        for (uint32_t into : {0u, 1u, 3u, 5u, 47u, 64u}) {
            BmpFileSpec shortened = spec;
            shortened.dataOffset = tableStart + into;
            SCOPED_TRACE("header " + std::to_string(form.headerSize) + ", " +
                         std::to_string(form.bitsPerPixel) + " bits, dataOffset " +
                         std::to_string(tableStart + into));
            expectBmpEnds({shortened, std::nullopt}, false);
        }
    }
}

struct HostileBmpCase {
    const char* name;
    HostileBmp bmp;
    int exitCode;     // of the conversion
    bool leavesFile;  // the conversion reached its rows: a complete or partial FI.bmp
};

// Headers that claim what the file cannot hold, including the reproducers of past faults.
std::vector<HostileBmpCase> hostileBmpCases() {
    std::vector<HostileBmpCase> cases;
    auto add = [&cases](const char* name, int exitCode, auto change, bool leavesFile = false) {
        HostileBmp bmp{validSpec(40, 24, 6, 5), std::nullopt};
        change(bmp);
        cases.push_back({name, bmp, exitCode, leavesFile || exitCode == 0});
    };
    // Width and height both at the 32-bit maximum once overflowed the size check.
    add("largest width and height, headers only", 1, [](HostileBmp& b) {
        b.spec.width = INT32_MAX;
        b.spec.height = INT32_MAX;
        b.spec.pixelData.clear();
    });
    // A 54-byte file claiming a row of a billion pixels once made the program reserve its
    // diffusion rows (gigabytes) and evaluate the whole row.
    add("billion-pixel row, headers only", 1, [](HostileBmp& b) {
        b.spec.width = 1000000000;
        b.spec.height = 1;
        b.spec.pixelData.clear();
    });
    // The input ends after its first row: that row is converted, and the run fails.
    add(
        "billion rows, one stored", 1,
        [](HostileBmp& b) {
            b.spec.width = 1;
            b.spec.height = 1000000000;
            b.spec.pixelData.assign(4, 0x40);
        },
        true);
    add("most negative height", 1, [](HostileBmp& b) { b.spec.height = INT32_MIN; });
    add("dataOffset at the end of the address range", 1,
        [](HostileBmp& b) { b.spec.dataOffset = 0xFFFFFFFF; });
    add("dataOffset before the headers", 0, [](HostileBmp& b) { b.spec.dataOffset = 0; });
    add("header size of all ones", 1, [](HostileBmp& b) { b.headerSizeField = 0xFFFFFFFF; });
    add("zero bits per pixel", 1, [](HostileBmp& b) { b.spec.bitsPerPixel = 0; });
    // Run-length files claiming more than their stream can stand for, and malformed streams.
    auto runLength = [](int width, int height, std::vector<uint8_t> stream) {
        return [width, height, stream](HostileBmp& b) {
            b.spec = validRunLengthSpec(40, 8, 1, 1);
            b.spec.width = width;
            b.spec.height = height;
            b.spec.pixelData = stream;
        };
    };
    add("run-length row of a billion pixels in a short stream", 1,
        runLength(1000000000, 1, {0, 1}));
    add("run-length billion rows in a short stream", 1, runLength(1, 1000000000, {0, 0, 0, 1}));
    add("run-length largest width and height", 1, runLength(INT32_MAX, INT32_MAX, {0, 1}));
    add("run-length run past its row", 1, runLength(6, 5, {6, 1, 9, 2}));
    add("run-length delta past the picture", 1, runLength(6, 5, {0, 2, 0, 200}));
    add("run-length absolute run cut short", 1, runLength(6, 5, {0, 6, 1, 2}));
    add("run-length stream of deltas only", 0, runLength(6, 5, {0, 2, 5, 4, 0, 2, 1, 1}));
    add("run-length top-down", 1, runLength(6, -5, {0, 1}));
    add("run-length at 24 bits", 1, [](HostileBmp& b) { b.spec.compression = 1; });
    add("bit fields with overlapping masks", 1, [](HostileBmp& b) {
        b.spec.bitsPerPixel = 16;
        b.spec.compression = 3;
        b.spec.masksAfterHeader = {0xFFFF, 0xFF00, 0x00FF};
    });
    add("bit fields without their masks", 1, [](HostileBmp& b) {
        b.spec.bitsPerPixel = 32;
        b.spec.compression = 6;
        b.spec.pixelData.clear();
        b.spec.truncateAt = 60;
    });
    return cases;
}

TEST_F(Robustness, HostileBmpHeadersAreRefusedOrBounded) {
    writeBmpScripts();
    for (const HostileBmpCase& c : hostileBmpCases()) {
        SCOPED_TRACE(c.name);
        dir_.write("input.bmp", fileBytes(c.bmp));
        std::filesystem::remove(dir_.file("FI.bmp"));
        const RunResult result = run({"FI.txt", "input.bmp"});
        expectCleanEnd(result);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(fileExists(dir_.file("FI.bmp")), c.leavesFile);
    }
}

}  // namespace
}  // namespace plovane
