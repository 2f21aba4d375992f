// Command-line options: long options and the letters of option groups, their values and errors,
// and the output name and format they select.
#include "driver/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovane {
namespace {

// Takes the vector by value, so the program name goes into a copy and the case tables stay as they
// are. It fills the place of argv[0], which is no option and no file name. Unlike the argv of
// main, the array has no null pointer after its last entry: the count alone tells where it ends.
int read(std::vector<const char*> arguments, CommandLine& line, std::string* error) {
    arguments.insert(arguments.begin(), "plovane");
    return readCommandLine(static_cast<int>(arguments.size()), arguments.data(), line, error);
}

// Each case is parsed into a fresh CommandLine and compared field by field with the expected one.
// Fields that a case does not name are compared too, so an option that also sets something else
// fails here. The file names are left out of the comparison.
TEST(Options, LongOptionsAndGroupLetters) {
    struct Case {
        std::vector<const char*> arguments;
        CommandLine expected;
    };
    // Starts from a default CommandLine, so a case spells out only what its arguments change. The
    // parameter is auto because every lambda passed in has a type of its own.
    auto with = [](auto change) {
        CommandLine line;
        change(line);
        return line;
    };
    // An o inside a group takes the next argument, not the rest of the group: in "-koq" "a.bmp"
    // the q still sets quiet and a.bmp becomes the output. Values of --format are read in either
    // case, and 256 is the highest thread count accepted.
    const Case cases[] = {
        {{"-h"}, with([](CommandLine& l) { l.help = true; })},
        {{"--help"}, with([](CommandLine& l) { l.help = true; })},
        {{"--version"}, with([](CommandLine& l) { l.version = true; })},
        {{"-q", "--watch"}, with([](CommandLine& l) { l.quiet = l.watch = true; })},
        {{"--quiet"}, with([](CommandLine& l) { l.quiet = true; })},
        {{"-kqK/h"}, with([](CommandLine& l) { l.quiet = l.help = true; })},
        {{"-o", "x.png"}, with([](CommandLine& l) { l.outputGiven = true, l.output = "x.png"; })},
        {{"/o", "-"}, with([](CommandLine& l) { l.outputGiven = true, l.output = "-"; })},
        {{"-koq", "a.bmp"},
         with([](CommandLine& l) { l.outputGiven = l.quiet = true, l.output = "a.bmp"; })},
        {{"--output", "y.bmp"},
         with([](CommandLine& l) { l.outputGiven = true, l.output = "y.bmp"; })},
        {{"--output=z.PNG"},
         with([](CommandLine& l) { l.outputGiven = true, l.output = "z.PNG"; })},
        {{"--format", "PNG"},
         with([](CommandLine& l) { l.formatGiven = true, l.format = OutputFormat::kPng; })},
        {{"--format=bmp"},
         with([](CommandLine& l) { l.formatGiven = true, l.format = OutputFormat::kBmp; })},
        {{"--threads", "7"}, with([](CommandLine& l) { l.threads = 7; })},
        {{"--threads=256"}, with([](CommandLine& l) { l.threads = 256; })},
        // The groups of old change nothing, a lone "--" included.
        {{"-k", "/K", "-kK/-", "--K", "--"}, CommandLine{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        CommandLine line;
        std::string error;
        // A failed parse ends the whole test here, the remaining cases included, since the fields
        // below would mean nothing after it.
        ASSERT_EQ(read(c.arguments, line, &error), 0) << error;
        EXPECT_EQ(line.help, c.expected.help);
        EXPECT_EQ(line.version, c.expected.version);
        EXPECT_EQ(line.quiet, c.expected.quiet);
        EXPECT_EQ(line.watch, c.expected.watch);
        EXPECT_EQ(line.outputGiven, c.expected.outputGiven);
        EXPECT_EQ(line.output, c.expected.output);
        EXPECT_EQ(line.formatGiven, c.expected.formatGiven);
        EXPECT_EQ(line.format, c.expected.format);
        EXPECT_EQ(line.threads, c.expected.threads);
    }
}

TEST(Options, FileNamesStayAsBefore) {
    CommandLine line;
    std::string error;
    // Options may stand between the file names. out.png belongs to -o, glow has no extension and
    // gets .txt as the script, and photo.bmp is the input because of its ending.
    ASSERT_EQ(read({"-o", "out.png", "glow", "-q", "photo.bmp"}, line, &error), 0);
    EXPECT_EQ(line.names.scriptName, "glow.txt");
    // The derived name stays glow.bmp although -o was given: the option's value is kept apart in
    // line.output, and resolveOutput chooses between the two.
    EXPECT_EQ(line.names.outputName, "glow.bmp");
    EXPECT_EQ(line.names.inputBmpName, "photo.bmp");
    // The value of -o is no file name of the run, whatever it looks like.
    ASSERT_EQ(read({"-o", "/tmp/a.bmp"}, line, &error), 0);
    // The line is not reset between the two reads, so photo.bmp is still the name from the first
    // one. Had /tmp/a.bmp been counted as a file name, it would show here instead.
    EXPECT_EQ(line.names.inputBmpName, "photo.bmp");
}

// An unknown option is reported by one character and its code in hex: x is 78, and a long option
// shows its first letter, n as 6E. The byte 0x82 appears as FF82, the 16-bit form of the signed
// char -126.
TEST(Options, ErrorsSayWhich) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    // Option names are case-sensitive, so -H and --Help are errors. "--output" at the end lacks a
    // value, while "--output=" has an empty one and gets another message. A number must be digits
    // only: a sign, a leading space or trailing letters are refused, and "-2" after --threads is
    // taken as its value, not as an option group.
    const Case cases[] = {
        {{"-x"}, "\nOption Error. <x> 78\n"},
        {{"-kx"}, "\nOption Error. <x> 78\n"},
        {{"-H"}, "\nOption Error. <H> 48\n"},
        {{"--no-such-option"}, "\nOption Error. <n> 6E\n"},
        {{"--Help"}, "\nOption Error. <H> 48\n"},
        {{"-\x82"}, "\nOption Error. <\x82> FF82\n"},
        {{"-o"}, "\nOption Error. -o needs a file name\n"},
        {{"--output"}, "\nOption Error. --output needs a value\n"},
        {{"--output="}, "\nOption Error. --output needs a file name\n"},
        {{"--format", "gif"}, "\nOption Error. --format takes bmp, png, jpg or webp : gif\n"},
        {{"--quality", "0"}, "\nOption Error. --quality takes a whole number from 1 to 100 : 0\n"},
        {{"--quality=101"}, "\nOption Error. --quality takes a whole number from 1 to 100 : 101\n"},
        {{"--quality", "9x"},
         "\nOption Error. --quality takes a whole number from 1 to 100 : 9x\n"},
        {{"--lossless=1"}, "\nOption Error. --lossless takes no value\n"},
        {{"--format"}, "\nOption Error. --format needs a value\n"},
        {{"--threads", "0"}, "\nOption Error. --threads takes a whole number from 1 to 256 : 0\n"},
        {{"--threads=257"}, "\nOption Error. --threads takes a whole number from 1 to 256 : 257\n"},
        {{"--threads", "3x"},
         "\nOption Error. --threads takes a whole number from 1 to 256 : 3x\n"},
        {{"--threads", "-2"},
         "\nOption Error. --threads takes a whole number from 1 to 256 : -2\n"},
        {{"--threads", "+2"},
         "\nOption Error. --threads takes a whole number from 1 to 256 : +2\n"},
        {{"--threads", " 4"},
         "\nOption Error. --threads takes a whole number from 1 to 256 :  4\n"},
        {{"--help=yes"}, "\nOption Error. --help takes no value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        CommandLine line;
        std::string error;
        EXPECT_EQ(read(c.arguments, line, &error), 1);
        // The whole text is compared, with the line breaks at both ends.
        EXPECT_EQ(error, c.message);
    }
}

// Runs both steps in order: the arguments are parsed first, then resolveOutput settles name and
// format from the parsed line and the derived name.
TEST(Options, OutputNameAndFormat) {
    struct Case {
        std::vector<const char*> arguments;
        // The name the run would use without -o; a name given with -o replaces it altogether.
        const char* derived;
        const char* name;
        OutputFormat format;
    };
    // Without -o, --format swaps the extension of the derived name and keeps its folder:
    // dir/glow.bmp becomes dir/glow.png, and jpeg gives .jpg. With -o the name keeps its spelling
    // and its extension, read in either case, selects the format. "-" has no extension, so it is
    // BMP unless --format says otherwise.
    const Case cases[] = {
        {{}, "glow.bmp", "glow.bmp", OutputFormat::kBmp},
        {{"--format", "png"}, "dir/glow.bmp", "dir/glow.png", OutputFormat::kPng},
        {{"--format", "png"}, "photo-cnv.bmp", "photo-cnv.png", OutputFormat::kPng},
        {{"--format", "bmp"}, "glow.bmp", "glow.bmp", OutputFormat::kBmp},
        {{"-o", "x.PNG"}, "glow.bmp", "x.PNG", OutputFormat::kPng},
        {{"-o", "x.Bmp"}, "glow.bmp", "x.Bmp", OutputFormat::kBmp},
        {{"-o", "x.png", "--format", "png"}, "glow.bmp", "x.png", OutputFormat::kPng},
        {{"-o", "-"}, "glow.bmp", "-", OutputFormat::kBmp},
        {{"-o", "-", "--format", "png"}, "glow.bmp", "-", OutputFormat::kPng},
        {{"-o", "x.Jpg"}, "glow.bmp", "x.Jpg", OutputFormat::kJpeg},
        {{"-o", "x.JPEG", "--format", "jpg"}, "glow.bmp", "x.JPEG", OutputFormat::kJpeg},
        {{"-o", "x.WebP", "--lossless"}, "glow.bmp", "x.WebP", OutputFormat::kWebp},
        {{"--format", "jpeg"}, "dir/glow.bmp", "dir/glow.jpg", OutputFormat::kJpeg},
        {{"--format", "WEBP"}, "photo-cnv.bmp", "photo-cnv.webp", OutputFormat::kWebp},
        {{"-o", "-", "--format", "webp"}, "glow.bmp", "-", OutputFormat::kWebp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        CommandLine line;
        std::string error;
        ASSERT_EQ(read(c.arguments, line, &error), 0);
        std::string name;
        OutputFormat format = OutputFormat::kBmp;
        ASSERT_EQ(resolveOutput(line, c.derived, name, format, &error), 0) << error;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(format, c.format);
    }
}

// These arguments are valid one by one and clash only once the output name and format are known,
// so the error comes from resolveOutput and not from the parser.
TEST(Options, OutputErrors) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    // The --lossless message quotes the resolved name: with --format png the derived glow.bmp is
    // already glow.png when the check reports it.
    const Case cases[] = {
        {{"-o", "x.gif"},
         "\nOption Error. the output name must end in .bmp, .png, .jpg, .jpeg or .webp : x.gif\n"},
        {{"-o", "x"},
         "\nOption Error. the output name must end in .bmp, .png, .jpg, .jpeg or .webp : x\n"},
        {{"-o", "x.jpg", "--format", "webp"},
         "\nOption Error. --format webp does not match the output name : x.jpg\n"},
        {{"-o", "x.jpg", "--lossless"},
         "\nOption Error. --lossless is for WebP output only : x.jpg\n"},
        {{"--format", "png", "--lossless"},
         "\nOption Error. --lossless is for WebP output only : glow.png\n"},
        {{"-o", "x.png", "--format", "bmp"},
         "\nOption Error. --format bmp does not match the output name : x.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        CommandLine line;
        std::string error;
        // Parsing has to succeed first, which shows that the error below belongs to the second
        // step.
        ASSERT_EQ(read(c.arguments, line, &error), 0);
        std::string name;
        OutputFormat format = OutputFormat::kBmp;
        EXPECT_EQ(resolveOutput(line, "glow.bmp", name, format, &error), 1);
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace plovane
