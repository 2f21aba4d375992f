// Command line: name splitting, script/output/input names, option groups.
#include "driver/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace plovane {
namespace {

// The four parts joined in order give back the whole name, so nothing is lost or added: the drive
// keeps its colon, the directory its last separator and the extension its dot. In "a.b/c" the dot
// belongs to the directory, so the extension is empty.
TEST(CommandLine, SplitsNamesIntoFourParts) {
    struct Case {
        const char* name;
        const char* drive;
        const char* directory;
        const char* base;
        const char* extension;
    };
    // The last separator of either kind ends the directory, and the last dot after it starts the
    // extension: "pic.v2.bmp" gives "pic.v2" and ".bmp". A lone final dot is an extension of its
    // own, distinct from none.
    const Case cases[] = {
        {"glow", "", "", "glow", ""},
        {"glow.", "", "", "glow", "."},
        {"C:\\W\\glow.ini", "C:", "\\W\\", "glow", ".ini"},
        {"/home/me/pic.v2.bmp", "", "/home/me/", "pic.v2", ".bmp"},
        {"a.b/c", "", "a.b/", "c", ""},
        {"mixed\\dir/x.txt", "", "mixed\\dir/", "x", ".txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameParts parts = splitName(c.name);
        EXPECT_EQ(parts.drive, c.drive);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.base, c.base);
        EXPECT_EQ(parts.extension, c.extension);
    }
}

TEST(CommandLine, FileNamesAreTakenByTheirExtension) {
    struct Case {
        const char* argument;
        const char* script;
        const char* output;
        const char* input;
    };
    // An image name fills just the input; any other argument fills the script name and an output
    // name ending in ".bmp". ".txt" is added where there is no extension, so "glow." stays as
    // written. The case of the letters matters for bmp alone: ".bmp" and ".BMP" are input, but
    // ".Bmp" is a script.
    const Case cases[] = {
        {"glow", "glow.txt", "glow.bmp", ""},
        {"C:\\W\\glow.ini", "C:\\W\\glow.ini", "C:\\W\\glow.bmp", ""},
        {"glow.", "glow.", "glow.bmp", ""},
        {"photo.bmp", "", "", "photo.bmp"},
        {"PHOTO.BMP", "", "", "PHOTO.BMP"},
        {"photo.Bmp", "photo.Bmp", "photo.bmp", ""},
        {"photo.png", "", "", "photo.png"},
        {"PHOTO.PNG", "", "", "PHOTO.PNG"},
        {"photo.jpg", "", "", "photo.jpg"},
        {"photo.JPG", "", "", "photo.JPG"},
        {"photo.jpeg", "", "", "photo.jpeg"},
        {"photo.JPEG", "", "", "photo.JPEG"},
        {"photo.Png", "", "", "photo.Png"},
        {"Photo.PnG", "", "", "Photo.PnG"},
        {"photo.Jpg", "", "", "photo.Jpg"},
        {"photo.jPeG", "", "", "photo.jPeG"},
        {"photo.gif", "photo.gif", "photo.bmp", ""},
        {"d/x.y/pic", "d/x.y/pic.txt", "d/x.y/pic.bmp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // A fresh object for each case, so that a name set by an earlier argument can't show up
        // where an empty one is expected.
        RunNames names;
        takeFileName(c.argument, names);
        EXPECT_EQ(names.scriptName, c.script);
        EXPECT_EQ(names.outputName, c.output);
        EXPECT_EQ(names.inputBmpName, c.input);
    }
}

// Drive and directory stay and the old extension gives way to a lower-case one. SUNSET01 has eight
// characters and loses its last; SUNSET1 has seven and is kept whole.
TEST(CommandLine, ConversionNameCutsTheBaseToSevenCharacters) {
    EXPECT_EQ(conversionOutputName("D:\\PIC\\SUNSET01.BMP"), "D:\\PIC\\SUNSET0-cnv.bmp");
    EXPECT_EQ(conversionOutputName("D:\\PIC\\SUNSET1.BMP"), "D:\\PIC\\SUNSET1-cnv.bmp");
    EXPECT_EQ(conversionOutputName("/pics/photo.bmp"), "/pics/photo-cnv.bmp");
}

// Seven characters, not bytes: a character of several bytes is never cut in two, and bytes that
// are no UTF-8 count one each.
TEST(CommandLine, ConversionNameCutsAtACharacterBoundary) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"Fr\u00fchling.bmp", "Fr\u00fchlin-cnv.bmp"},            // 8 characters, 9 bytes
        {"\u00e9t\u00e9.bmp", "\u00e9t\u00e9-cnv.bmp"},           // 3 characters, 5 bytes
        {"\u6771\u4eac\u306e\u591c\u666f\u5199\u771f\u96c6.bmp",  // 8 characters of 3 bytes
         "\u6771\u4eac\u306e\u591c\u666f\u5199\u771f-cnv.bmp"},
        {"\u6771\u4eac\u306e\u591c\u666f\u5199\u771f.bmp",  // 7 characters: kept whole
         "\u6771\u4eac\u306e\u591c\u666f\u5199\u771f-cnv.bmp"},
        {"abcdef\U0001F305x.bmp", "abcdef\U0001F305-cnv.bmp"},  // a character of 4 bytes
        {"abcdefg\xe9x.bmp", "abcdefg-cnv.bmp"},                // a Latin-1 byte counts one
        {"abcdef\xe9xy.bmp", "abcdef\xe9-cnv.bmp"},
        {"abcdef\xe2\x82.bmp", "abcdef\xe2-cnv.bmp"},  // a character cut short: bytes count one
        {"dir\u00e4/\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4.bmp",
         "dir\u00e4/\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4-cnv.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(conversionOutputName(c.input), c.output);
    }
}

TEST(CommandLine, ThreadCountIsDigitsFromOneToTheLargest) {
    struct Case {
        const char* text;
        int32_t count;
    };
    // 0 is the answer to any text refused, and also to "0" itself. The size of the value decides,
    // not the number of digits: 22 digits with leading zeros still give 3, while 10^20 would not
    // fit even in 64 bits.
    const Case cases[] = {
        {"4", 4},
        {" 4", 0},
        {"4 ", 0},
        {"\t4\n", 0},
        {"+4", 0},
        {"256", 256},
        {"257", 0},
        {"100000000000000000000", 0},  // 10^20
        {"0000000000000000000003", 3},
        {"", 0},
        {"  ", 0},
        {"0", 0},
        {"-3", 0},
        {"4x", 0},
        {"4 4", 0},
        {"+", 0},
        {"two", 0},
        {"-100000000000000000000", 0},
    };
    for (const Case& c : cases) {
        // Printed as a std::string, the text appears quoted and with its tabs and newlines
        // escaped, which tells the blank cases apart.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(parseThreadCount(c.text, 256), c.count);
    }
}

TEST(CommandLine, AbsolutePathsAreNamesOtherSlashesOptions) {
    EXPECT_TRUE(isOptionGroup("-k"));
    EXPECT_TRUE(isOptionGroup("/K"));
    EXPECT_TRUE(isOptionGroup("/x"));
    // A leading dash settles it, whatever slashes follow.
    EXPECT_TRUE(isOptionGroup("-/home/me"));
    // This starts with a slash just as "/K" does, yet must be read as a file name.
    EXPECT_FALSE(isOptionGroup("/home/me/glow.txt"));
    EXPECT_FALSE(isOptionGroup("glow"));
    EXPECT_FALSE(isOptionGroup(""));
}

}  // namespace
}  // namespace plovane
