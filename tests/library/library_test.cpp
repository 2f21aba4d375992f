// The C interface: a render from memory to memory, its callbacks, errors as values, and renders
// side by side on several threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "plovane.h"
#include "support/picture_builders.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Two files' bytes compared by size and digest, so that a failure prints two short lines.
#define EXPECT_SAME_BYTES(a, b)                \
    do {                                       \
        EXPECT_EQ((a).size(), (b).size());     \
        EXPECT_EQ(sha256Hex(a), sha256Hex(b)); \
    } while (false)

// A render's result as plain values, freed.
struct Rendered {
    int code = -1;
    std::string bmp;
    std::string console;
    int width = 0;
    int height = 0;
    int errorLine = 0;
    // Stays empty when the result carries no message, so a null message and an empty one look the
    // same to the tests.
    std::string errorMessage;
    bool keyPrompt = false;
    // Kept apart from bmp because an empty string could not tell a null buffer from one of zero
    // bytes.
    bool hasBmp = false;
    std::vector<plovane_span> spans;
};

// Runs one request and copies what the result points to into owned values, so that tests can keep
// it after the buffers are freed. The result goes in uninitialised: plovane_render has to set each
// field read below, on failures too. The returned code is checked against exit_code here, for each
// test that uses this helper.
Rendered render(plovane_request request) {
    plovane_result result;
    Rendered out;
    out.code = plovane_render(&request, &result);
    EXPECT_EQ(out.code, result.exit_code);
    out.hasBmp = result.bmp != nullptr;
    if (result.bmp != nullptr) out.bmp.assign(reinterpret_cast<char*>(result.bmp), result.bmp_size);
    if (result.console != nullptr) out.console.assign(result.console, result.console_size);
    out.width = result.width;
    out.height = result.height;
    out.errorLine = result.error_line;
    if (result.error_message != nullptr) out.errorMessage = result.error_message;
    out.keyPrompt = result.key_prompt != 0;
    // A null pointer with a count of 0 makes an empty range, so this line needs no null check,
    // unlike the strings above.
    out.spans.assign(result.spans, result.spans + result.span_count);
    // Nothing may read the result's pointers after this call; the copies have to be complete by
    // now.
    plovane_result_free(&result);
    return out;
}

plovane_request scriptRequest(const std::string& script, int threads = 1) {
    plovane_request request;
    plovane_request_init(&request);
    request.script = script.data();
    request.script_size = script.size();
    request.script_name = "s.txt";
    request.threads = threads;
    return request;
}

const std::string kGlow = "S 40,24\nBC 8,12,40\nLC 255,190,110\nD G2C,12%\n";

TEST(Library, RendersFromMemoryAsTheProgramDoes) {
    TempDir dir;
    dir.write("s.txt", kGlow);
    // The script goes to disk under the name the request uses, s.txt, so the program writes s.bmp
    // and both consoles can be compared byte for byte.
    const RunResult program = runPlovane({"s.txt"}, dir.path());
    const Rendered library = render(scriptRequest(kGlow));
    EXPECT_EQ(library.code, program.exitCode);
    EXPECT_EQ(library.console, program.output);
    EXPECT_SAME_BYTES(library.bmp, readFileBytes(dir.file("s.bmp")));
    EXPECT_EQ(library.width, 40);
    EXPECT_EQ(library.height, 24);
    EXPECT_EQ(library.errorLine, 0);
    EXPECT_EQ(library.errorMessage, "");
    EXPECT_FALSE(library.keyPrompt);
}

// Errors come back as values; the process goes on, and the next render starts afresh.
TEST(Library, ErrorsComeBackAsValues) {
    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    for (const Case& c :
         {Case{"BC 1,2,3\nLC 255,0 XY\n", 2, "3rd parameter not found."},
          Case{"BC 1,2,3\nLC 255,0\n\n", 2, "3rd parameter not found."},
          Case{"{ {\n}\n", 3, "Level nest remaining at EOF."},
          Case{"S -5,4\n", 0, "Invalid picture size (-5,4)."}, Case{"G 0\n", 0, "G under Zero."}}) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        dir.write("s.txt", c.script);
        const RunResult program = runPlovane({"s.txt"}, dir.path());
        const Rendered library = render(scriptRequest(c.script));
        EXPECT_EQ(library.code, 1);
        EXPECT_EQ(program.exitCode, 1);
        EXPECT_EQ(library.console, program.output);
        EXPECT_EQ(library.errorLine, c.line);
        EXPECT_EQ(library.errorMessage, c.message);
        EXPECT_TRUE(library.keyPrompt);
        EXPECT_FALSE(library.hasBmp);
    }
    // The macro names each argument twice, so this line makes four renders: one pair gives the
    // sizes, the other the digests.
    EXPECT_SAME_BYTES(render(scriptRequest(kGlow)).bmp, render(scriptRequest(kGlow)).bmp);
}

// A script or picture that could not be read fails as the program fails for a missing file.
TEST(Library, UnreadableFilesFailAsMissingOnes) {
    plovane_request noScript;
    plovane_request_init(&noScript);
    noScript.script_name = "none.txt";
    Rendered r = render(noScript);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.console, testing::HasSubstr("\nCannot open source file (RD) : none.txt\n"));
    const std::string script = "FI\n";
    plovane_request noInput = scriptRequest(script);
    noInput.input_name = "none.bmp";
    r = render(noInput);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.console,
                testing::HasSubstr("Cannot open RD file : none.bmp\n\nErrCode=-1\n\n<< Hit"));
}

TEST(Library, ConvertsAPictureHeldInMemory) {
    TempDir dir;
    const std::string picture =
        readFileBytes(std::string(PLOVANE_SOURCE_DIR) + "/examples/convert/sample.bmp");
    dir.write("t.txt", "QL 256\nFI\nCC 255,200,150\n");
    dir.write("p.bmp", picture);
    const RunResult program = runPlovane({"t.txt", "p.bmp"}, dir.path());
    const std::string script = "QL 256\nFI\nCC 255,200,150\n";
    // The library gets 3 threads while the program is given no count, so equal bytes also show
    // that the thread count does not change the picture.
    plovane_request request = scriptRequest(script, 3);
    request.script_name = "t.txt";
    // Only the pointer is handed over, so picture has to stay alive and unchanged until the render
    // returns.
    request.input = reinterpret_cast<const unsigned char*>(picture.data());
    request.input_size = picture.size();
    request.input_name = "p.bmp";
    const Rendered library = render(request);
    EXPECT_EQ(library.code, 0);
    EXPECT_EQ(library.console, program.output);
    EXPECT_SAME_BYTES(library.bmp, readFileBytes(dir.file("t.bmp")));
}

// PNG and JPEG pictures held in memory convert as the program converts their files, and a
// refused one comes back as an error value.
TEST(Library, ConvertsPngAndJpegHeldInMemory) {
    const std::string fixtures = std::string(PLOVANE_SOURCE_DIR) + "/tests/fixtures/pictures/";
    const std::string script = "QL 0 FI\n";
    for (const char* name : {"rgba-16.png", "palette-trns.png", "orientation-6.jpg"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string picture = readFileBytes(fixtures + name);
        dir.write("t.txt", script);
        dir.write(name, picture);
        const RunResult program = runPlovane({"t.txt", name}, dir.path());
        // A failed program run would leave no picture to compare. ASSERT leaves the whole test, so
        // the names after this one and the refused picture below are then not tried.
        ASSERT_EQ(program.exitCode, 0) << program.output;
        plovane_request request = scriptRequest(script, 2);
        request.script_name = "t.txt";
        request.input = reinterpret_cast<const unsigned char*>(picture.data());
        request.input_size = picture.size();
        request.input_name = name;
        const Rendered library = render(request);
        EXPECT_EQ(library.code, 0);
        EXPECT_EQ(library.console, program.output);
        EXPECT_SAME_BYTES(library.bmp, readFileBytes(dir.file("t.bmp")));
    }
    const std::string bomb = readFileBytes(fixtures + "bomb-ratio.png");
    plovane_request request = scriptRequest(script);
    request.input = reinterpret_cast<const unsigned char*>(bomb.data());
    request.input_size = bomb.size();
    const Rendered refused = render(request);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.errorMessage, "ErrCode=42");
    EXPECT_FALSE(refused.hasBmp);
}

// The limits of a conversion are applied from the picture's header: a picture wider than the
// widest (40,000,000 x 1, 160 MB decoded from 5 KB) or past max_pixels is refused as before, but
// without its decode. A cancel already set is seen before the decode.
TEST(Library, ConversionLimitsComeFromTheHeader) {
    const std::string wide = blackGreyPng(40000000, 1, 1);
    const std::string square = blackGreyPng(300, 300, 8);
    struct Case {
        const char* name;
        const std::string& picture;
        const char* script;
        unsigned long long maxPixels;
        bool cancel;
        int code;
        const char* error;
    };
    const Case cases[] = {
        {"wider than the widest", wide, "FI\n", 0, false, 1, "Memory getting failed."},
        {"past max_pixels", square, "FI\n", 89999, false, 1, "Picture too large here (300,300)."},
        {"cancelled", square, "FI\n", 0, true, 1, "ErrCode=55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = c.script;
        plovane_request request = scriptRequest(script);
        request.input = reinterpret_cast<const unsigned char*>(c.picture.data());
        request.input_size = c.picture.size();
        request.max_pixels = c.maxPixels;
        plovane_cancel* cancel = plovane_cancel_new();
        if (c.cancel) plovane_cancel_set(cancel);
        request.cancel = cancel;
        const Rendered r = render(request);
        plovane_cancel_free(cancel);
        EXPECT_EQ(r.code, c.code) << r.console;
        EXPECT_EQ(r.errorMessage, c.error);
    }
}

// The callbacks: the console and the file as they are made (headers, each row, completion),
// and what each answer of the file's callback does.
struct Sink {
    std::string console;
    std::vector<size_t> pieces;  // the size of each hand-off of the file
    bool completed = false;
    // Counts from 0 as pieces does: 0 is the headers, 1 the first row. The default -1 matches no
    // hand-off, so each one is answered with 0.
    int answerAt = -1;  // the hand-off that gets answer
    int answer = 0;
    int openAnswer = 0;
    // The latest count reported, not the number of calls.
    int rowsSeen = 0;
};

// The callbacks capture nothing, so they convert to plain function pointers and reach the sink
// through user. The sink is therefore held by address and has to outlive the render.
plovane_request sinkRequest(const std::string& script, Sink& sink) {
    plovane_request request = scriptRequest(script, 2);
    request.user = &sink;
    request.on_console = [](void* user, const char* bytes, size_t size) {
        static_cast<Sink*>(user)->console.append(bytes, size);
    };
    request.on_bytes = [](void* user, const unsigned char*, size_t size) {
        auto* s = static_cast<Sink*>(user);
        // A size of 0 is the completion signal. It is noted apart and not added to pieces, so
        // pieces holds only hand-offs with data.
        if (size == 0) {
            s->completed = true;
            return 0;
        }
        s->pieces.push_back(size);
        // The piece was just added, so its index is the size less 1. With answerAt 1, the headers
        // give index 0 and get 0, and the first row gives index 1 and gets answer.
        return static_cast<int>(s->pieces.size()) - 1 == s->answerAt ? s->answer : 0;
    };
    request.on_open = [](void* user) { return static_cast<Sink*>(user)->openAnswer; };
    request.on_row = [](void* user, int done, int) { static_cast<Sink*>(user)->rowsSeen = done; };
    return request;
}

TEST(Library, CallbacksTakeTheBytesAsTheyAreMade) {
    Sink sink;
    const std::string script = "S 5,3\nBC 1,2,3\n";
    const Rendered r = render(sinkRequest(script, sink));
    EXPECT_EQ(r.code, 0);
    // What goes to a callback is not returned a second time: the picture is null and the console
    // empty in the result.
    EXPECT_FALSE(r.hasBmp);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(sink.console, render(scriptRequest(script)).console);
    // The headers take 14 + 40 = 54 bytes. A row of 5 pixels takes 5 x 3 = 15 bytes, padded to 16
    // as BMP rows fill whole groups of 4.
    EXPECT_THAT(sink.pieces, testing::ElementsAre(54u, 16u, 16u, 16u));
    EXPECT_TRUE(sink.completed);
    EXPECT_EQ(sink.rowsSeen, 3);
}

TEST(Library, FileCallbackStopsAsEscOrAsAFailedWrite) {
    struct Case {
        int answer;
        int code;
        size_t pieces;
        const char* ending;
    };
    // Either answer ends the file at the first of 3 rows, so 2 lines are left and no third piece
    // arrives. 27, the code of Esc, still ends with exit code 0; -1 ends with 1 and the writing
    // error.
    for (const Case& c :
         {Case{27, 0, 2, "\rLeft    2 lines  \n"},
          Case{-1, 1, 2, "\rLeft    2 lines  File writing error.(or Disk full)\n"}}) {
        SCOPED_TRACE(c.answer);
        Sink sink;
        sink.answerAt = 1;  // the first row
        sink.answer = c.answer;
        const std::string script = "S 5,3\nBC 1,2,3\n";
        const Rendered r = render(sinkRequest(script, sink));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(sink.pieces.size(), c.pieces);
        EXPECT_THAT(sink.console, testing::EndsWith(c.ending));
        EXPECT_FALSE(r.keyPrompt);
    }
}

TEST(Library, OutputThatCannotBeMadeOrIsRefused) {
    const std::string script = "S 5,3\n";
    Sink sink;
    // An answer of -1 ends as a file that cannot be created: the message names s.bmp, formed from
    // the script's name, and no key prompt follows.
    sink.openAnswer = -1;
    Rendered r = render(sinkRequest(script, sink));
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(sink.console, testing::EndsWith("Cannot open WR file : s.bmp\n"));
    EXPECT_FALSE(r.keyPrompt);
    Sink refusing;
    // An answer of -2 also fails, but the console ends with the key prompt, and no byte of the
    // file is handed over.
    refusing.openAnswer = -2;
    r = render(sinkRequest(script, refusing));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.keyPrompt);
    EXPECT_THAT(refusing.console, testing::EndsWith("\n<< Hit any key to quit >> "));
    EXPECT_TRUE(refusing.pieces.empty());
}

TEST(Library, CancelFlagStopsBetweenRowsAndALimitRefusesBeforeAnyRow) {
    plovane_cancel* cancel = plovane_cancel_new();
    plovane_cancel_set(cancel);
    const std::string script = "S 5,3\n";
    plovane_request request = scriptRequest(script);
    request.cancel = cancel;
    Rendered r = render(request);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.bmp.size(), 54u);  // the headers, no row
    plovane_cancel_free(cancel);
    request = scriptRequest(script);
    request.max_pixels = 14;
    r = render(request);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errorMessage, "Picture too large here (5,3).");
    EXPECT_FALSE(r.hasBmp);
    request.max_pixels = 15;
    EXPECT_EQ(render(request).code, 0);
    // The caller's advice follows the refusal on a line of its own.
    request.max_pixels = 14;
    request.max_pixels_advice = "Write it as BMP.";
    r = render(request);
    EXPECT_THAT(r.console,
                testing::HasSubstr("\nPicture too large here (5,3).\nWrite it as BMP.\n"));
}

// The address space this process takes now, in bytes (the first field of /proc/self/statm, in
// pages).
uint64_t addressSpaceNow() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

// The file kept for the result is held once: a 108 MB picture renders with 200 MB of address
// space to spare (holding it twice, as the kept bytes and their copy, needs about 240 MB). And
// whatever memory is refused, exit code 0 comes with the whole file, and a file refused its memory
// ends as a failed write: never a NULL file with a size and exit code 0.
TEST(Library, TheKeptFileIsHeldOnceAndWholeOnSuccess) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    const uint64_t fileBytes = 54 + uint64_t{18000} * 6000;
    for (const uint64_t spare : {uint64_t{200} << 20, uint64_t{40} << 20}) {
        SCOPED_TRACE(spare >> 20);
        const pid_t child = fork();
        if (child == 0) {
            const rlim_t most = addressSpaceNow() + spare;
            const rlimit limit{most, most};
            setrlimit(RLIMIT_AS, &limit);
            const std::string script = "S 6000,6000\n";
            plovane_request request = scriptRequest(script, 1);
            plovane_result result;
            const int code = plovane_render(&request, &result);
            const bool whole = result.bmp != nullptr && result.bmp_size == fileBytes;
            const bool consistent = (result.bmp == nullptr) == (result.bmp_size == 0);
            // 0: the whole file; 1: a failed write, with what was written; 2: anything else.
            _exit(code == 0 && whole ? 0 : code != 0 && consistent ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), spare > (uint64_t{100} << 20) ? 0 : 1);
    }
}

// The command words as the compiler read them: braces, letters with their lower case, but not
// the parameters, the comments or the lines a restart reads again.
TEST(Library, SpansAreTheCommandWords) {
    const std::string script = "' note\nBackColor 1,2,3\n{ LC 9,9,9 D G2C,10% }\nG 2.2\n";
    plovane_request request = scriptRequest(script);
    request.want_spans = 1;
    const Rendered r = render(request);
    std::vector<std::string> words;
    for (const plovane_span& span : r.spans) {
        // The offset counts bytes from the start of the script, so cutting the word out checks
        // offset and length together, and the line number is joined on.
        words.push_back(script.substr(span.offset, span.length) + "@" + std::to_string(span.line));
    }
    EXPECT_THAT(words, testing::ElementsAre("BackColor@2", "{@3", "LC@3", "D@3", "}@3", "G@4"));
}

// Four different scripts at once on four threads, each with its own thread count, give what each
// gives alone.
TEST(Library, RendersSideBySideGiveWhatEachGivesAlone) {
    const std::vector<std::string> scripts = {
        kGlow, "S 33,17\nBC 0,0,40\nLC 255,255,255\nD H2C,20%\nR 30\nLC 200,0,0\nD B4V,10%\n",
        "S 20,31\nG 2.2\n{ LC 0,255,0 D G4CP,2%,8% }\nQL 256\n",
        "S 26,9\nLC 255,128,0 D X2C,10%\n",  // an unknown function: an error
    };
    const int threads[] = {1, 2, 3, 4};
    std::vector<Rendered> alone;
    for (size_t i = 0; i < scripts.size(); ++i) {
        alone.push_back(render(scriptRequest(scripts[i], threads[i])));
    }
    // Sized before the threads start, so that each can write its own element without the vector
    // moving.
    std::vector<Rendered> together(scripts.size());
    std::vector<std::thread> running;
    for (size_t i = 0; i < scripts.size(); ++i) {
        // The index is captured by value because the loop changes it while earlier threads run;
        // the rest is shared by reference and only read, apart from the thread's own element.
        running.emplace_back([&, i] {
            // Each round overwrites the one before, so only the third result is compared.
            for (int round = 0; round < 3; ++round) {
                together[i] = render(scriptRequest(scripts[i], threads[i]));
            }
        });
    }
    // The results may be read only once all the threads have ended.
    for (std::thread& t : running) t.join();
    for (size_t i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(together[i].code, alone[i].code);
        EXPECT_SAME_BYTES(together[i].bmp, alone[i].bmp);
        EXPECT_EQ(together[i].console, alone[i].console);
    }
    // Makes sure that the last script did fail, so an error really ran beside the good renders.
    EXPECT_EQ(alone[3].code, 1);
}

TEST(Library, VersionIsTheBanners) { EXPECT_STREQ(plovane_version(), "Plovaner V1.93a"); }

}  // namespace
}  // namespace plovane
