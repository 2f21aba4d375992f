// Command line: name splitting, script/output/input names, option groups.
#include "driver/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace plovane {
namespace {

TEST(CommandLine, SplitsNamesIntoFourParts) {
    struct Case {
        const char* name;
        const char* drive;
        const char* directory;
        const char* base;
        const char* extension;
    };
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
    const Case cases[] = {
        {"glow", "glow.txt", "glow.bmp", ""},
        {"C:\\W\\glow.ini", "C:\\W\\glow.ini", "C:\\W\\glow.bmp", ""},
        {"glow.", "glow.", "glow.bmp", ""},
        {"photo.bmp", "", "", "photo.bmp"},
        {"PHOTO.BMP", "", "", "PHOTO.BMP"},
        {"photo.Bmp", "photo.Bmp", "photo.bmp", ""},
        {"d/x.y/pic", "d/x.y/pic.txt", "d/x.y/pic.bmp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        RunNames names;
        takeFileName(c.argument, names);
        EXPECT_EQ(names.scriptName, c.script);
        EXPECT_EQ(names.outputName, c.output);
        EXPECT_EQ(names.inputBmpName, c.input);
    }
}

TEST(CommandLine, ConversionNameCutsTheBaseToSevenCharacters) {
    EXPECT_EQ(conversionOutputName("D:\\PIC\\SUNSET01.BMP"), "D:\\PIC\\SUNSET0-cnv.bmp");
    EXPECT_EQ(conversionOutputName("D:\\PIC\\SUNSET1.BMP"), "D:\\PIC\\SUNSET1-cnv.bmp");
    EXPECT_EQ(conversionOutputName("/pics/photo.bmp"), "/pics/photo-cnv.bmp");
}

TEST(CommandLine, AbsolutePathsAreNamesOtherSlashesOptions) {
    EXPECT_TRUE(isOptionGroup("-k"));
    EXPECT_TRUE(isOptionGroup("/K"));
    EXPECT_TRUE(isOptionGroup("/x"));
    EXPECT_TRUE(isOptionGroup("-/home/me"));
    EXPECT_FALSE(isOptionGroup("/home/me/glow.txt"));
    EXPECT_FALSE(isOptionGroup("glow"));
    EXPECT_FALSE(isOptionGroup(""));
}

TEST(CommandLineDeathTest, UnknownOptionCharacterShowsItsSignExtendedCode) {
    EXPECT_EXIT((isolateConsole(), asProgram([] { checkOptionGroup("-kK/-x"); })),
                testing::ExitedWithCode(1),
                testing::Eq("\nOption Error. <x> 78\n\n<< Hit any key to quit >> "));
    EXPECT_EXIT((isolateConsole(), asProgram([] { checkOptionGroup("/\x82"); })),
                testing::ExitedWithCode(1),
                testing::Eq("\nOption Error. <\x82> FF82\n\n<< Hit any key to quit >> "));
}

}  // namespace
}  // namespace plovane
