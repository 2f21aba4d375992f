// Platform: a lone ESC told from the escape sequences of arrow and function keys.
#include "base/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace plovane {
namespace {

// One row of the table below: what labels a failure, bytes is the whole input waiting, and key is
// the single answer expected for it.
struct KeyCase {
    const char* what;
    std::string bytes;
    int key;
};

// A lone ESC wins wherever it stands, even after a letter. Otherwise the first key counts, so "q"
// before F1 gives 'q', and no input gives -1. In ESC ESC [ D the second ESC opens the arrow's
// sequence, which leaves the first one alone.
TEST(KeyScanner, AnyLoneEscapeAmongTheBytesWaitingIsEscape) {
    const KeyCase cases[] = {
        {"nothing", "", -1},
        {"a letter", "x", 'x'},
        {"ESC alone", "\x1b", kKeyEscape},
        {"ESC ESC", "\x1b\x1b", kKeyEscape},
        {"a letter, then ESC", "x\x1b", kKeyEscape},
        {"ESC, then a letter (also Alt+x)", "\x1bx", kKeyEscape},
        {"letters around ESC",
         "ab\x1b"
         "cd",
         kKeyEscape},
        {"arrow up", "\x1b[A", kSequenceKey},
        {"arrow up in application mode", "\x1bOA", kSequenceKey},
        {"F5", "\x1b[15~", kSequenceKey},
        {"Ctrl+arrow right", "\x1b[1;5C", kSequenceKey},
        {"two arrows", "\x1b[A\x1b[B", kSequenceKey},
        {"a letter, then F1", "q\x1bOP", 'q'},
        {"an arrow, then ESC", "\x1b[D\x1b", kKeyEscape},
        {"ESC, then an arrow", "\x1b\x1b[D", kKeyEscape},
        {"an arrow, then ESC, then a letter", "\x1b[C\x1bz", kKeyEscape},
        {"a sequence cut short", "\x1b[1;", kSequenceKey},
        {"a control byte inside a sequence", "\x1b[1\x1b", kKeyEscape},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keyOfBytes(c.bytes), c.key);
    }
}

// An ESC as the last byte may still turn out to be a sequence, and '[' settles that. The finished
// arrow does not displace the earlier 'x'.
TEST(KeyScanner, AnEscapeThatEndsTheBytesAwaitsItsSequence) {
    KeyScanner scanner;
    scanner.feed('x');
    EXPECT_FALSE(scanner.awaitsSequence());
    scanner.feed(0x1b);
    EXPECT_TRUE(scanner.awaitsSequence());
    scanner.feed('[');
    EXPECT_FALSE(scanner.awaitsSequence());
    scanner.feed('B');
    EXPECT_EQ(scanner.finish(), 'x');
}

}  // namespace
}  // namespace plovane
