// The library gives what the program gives: for every example, every conversion example and a
// table of error scripts, the same file bytes, console bytes and exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plovane.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// The same script goes to the program and to the library. With convert set, both also get
// sample.bmp as the input picture.
struct Case {
    std::string name;    // the script's file name
    std::string script;  // its bytes
    bool convert = false;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    const std::string examples = std::string(PLOVANE_SOURCE_DIR) + "/examples";
    // The directory iterator does not descend, so the convert folder is listed by a pass of its
    // own. An empty folder string stands for the examples folder itself, and its first character,
    // 0, makes convert false below.
    for (const char* folder : {"", "/convert"}) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(examples + folder)) {
            if (entry.path().extension() == ".txt") files.push_back(entry.path());
        }
        // The iterator's order is unspecified; sorting keeps the cases in the same order on every
        // run.
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            all.push_back({path.filename().string(), readFileBytes(path.string()), *folder != 0});
        }
    }
    // Errors of every kind: script syntax, values, blocks, sizes, an unknown function found while
    // rendering, an input picture refused by a script that needs none.
    const char* errors[] = {"LC 255,128",
                            "S 10,10 D X2C,10%",
                            "{ { }",
                            "S -5,4",
                            "S 100000000,2",
                            "BC #zz",
                            "}",
                            "D G2C",
                            "AM 3",
                            "FE 2",
                            "G 0",
                            "QQ",
                            "LC 1,2,3 =",
                            "S 3,3 FI",
                            "' only a comment"};
    char name[32];
    int i = 0;
    // Each error script runs twice, without and with an input picture. Only the second name
    // advances i, so the first script becomes e0.txt and c0.txt.
    for (const char* error : errors) {
        std::snprintf(name, sizeof(name), "e%d.txt", i);
        all.push_back({name, error, false});
        std::snprintf(name, sizeof(name), "c%d.txt", i++);
        all.push_back({name, error, true});
    }
    return all;
}

TEST(ProgramEquality, TheLibraryGivesWhatTheProgramGives) {
    const std::string sample =
        readFileBytes(std::string(PLOVANE_SOURCE_DIR) + "/examples/convert/sample.bmp");
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name + (c.convert ? " over sample.bmp" : ""));
        // A new directory for each case, so a picture found there cannot be left over from another
        // case.
        TempDir dir;
        dir.write(c.name, c.script);
        std::vector<std::string> args = {c.name};
        if (c.convert) {
            dir.write("sample.bmp", sample);
            args.push_back("sample.bmp");
        }
        const RunResult program = runPlovane(args, dir.path());
        // Drops the four characters of ".txt": e3.txt gives e3.bmp.
        const std::string picture = dir.file(c.name.substr(0, c.name.size() - 4) + ".bmp");

        plovane_request request;
        // Init comes first, since the fields set afterwards would otherwise be at its mercy. The
        // request holds bare pointers into c and sample, which both outlive the render call.
        plovane_request_init(&request);
        request.script = c.script.data();
        request.script_size = c.script.size();
        request.script_name = c.name.c_str();
        if (c.convert) {
            request.input = reinterpret_cast<const unsigned char*>(sample.data());
            request.input_size = sample.size();
            request.input_name = "sample.bmp";
        }
        plovane_result result;
        plovane_render(&request, &result);
        EXPECT_EQ(result.exit_code, program.exitCode);
        EXPECT_EQ(std::string(result.console, result.console_size), program.output);
        const bool written = fileExists(picture);
        // A null bmp must go with no file on disk, and a picture with a file.
        EXPECT_EQ(result.bmp != nullptr, written);
        // EXPECT_EQ does not end the test, so a mismatch above still arrives here and neither side
        // may be read unchecked.
        if (written && result.bmp != nullptr) {
            const std::string bytes(reinterpret_cast<char*>(result.bmp), result.bmp_size);
            // Comparing digests keeps a failure message short where whole pictures would fill it.
            EXPECT_EQ(sha256Hex(bytes), sha256Hex(readFileBytes(picture)));
        }
        plovane_result_free(&result);
    }
}

}  // namespace
}  // namespace plovane
