// Test support: global resets, console capture, compiling from text, running the real binary.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/terminate.h"
#include "bmp/buf_file.h"
#include "driver/files.h"
#include "library/render.h"
#include "program/op_list.h"

namespace plovane {

/// Every part of one fresh render for a test, as plovane_render makes it: the console on
/// standard output (a ConsoleCapture takes it), the list's storage reserved and zero, one thread,
/// the scalar level.
struct TestRender : Render {
    TestRender() : Render(RenderSetUp{}) { reserveOpListMemory(console, ops); }
};

/// While alive, what is printed on \a console goes into text() instead of where it went.
class ConsoleCapture {
   public:
    explicit ConsoleCapture(Console& console);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

   private:
    Console& console_;
    ConsoleSink kept_;
    std::string text_;
};

/// Compiles \a script from memory with the compiler of \a render; returns what the compiler
/// printed. The result code goes to \a result when given.
std::string compileText(Render& render, const std::string& script, int* result = nullptr);

/// The names of the records of \a list up to its write cursor.
std::vector<std::string> compiledOpNames(const OpList& list);

/// An output target that makes and writes \a file as the program does (the file must outlive the
/// writer's use of it).
OutputTarget fileTarget(OutputFile& file);

/// The files of \a writer go nowhere: made at once, every byte taken.
void discardOutput(BufWriter& writer);

/// The base of the tests that work with the parts of a render: a fresh TestRender, t, for each
/// test, and the helpers above over it.
template <typename Base>
class RenderTestOf : public Base {
   protected:
    TestRender t;

    std::string compileText(const std::string& script, int* result = nullptr) {
        return plovane::compileText(t, script, result);
    }
    std::vector<std::string> compiledOpNames() const { return plovane::compiledOpNames(t.ops); }
    const OpRecord& compiledOp(int index) const {
        return t.ops.records()[static_cast<size_t>(index)];
    }
    void discardOutput() { plovane::discardOutput(t.writer); }
    /// Starts again from a fresh render in the same place, for a test that runs several cases.
    void freshRender() {
        t.~TestRender();
        new (&t) TestRender();
    }
};
using RenderTest = RenderTestOf<testing::Test>;

/// For death tests: standard output goes to the error stream, standard input from /dev/null.
void isolateConsole();

/// For death tests: runs \a body and ends the process as the program ends a run, with the code
/// of the RunEnd that ends it (0 when \a body returns).
template <typename Body>
[[noreturn]] void asProgram(Body body) {
    int code = 0;
    try {
        body();
    } catch (const RunEnd& end) {
        code = end.code;
    }
    std::fflush(stdout);
    std::exit(code);
}

/// A temporary directory removed with everything in it when the object goes.
class TempDir {
   public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& contents) const;

   private:
    std::string path_;
};

std::string readFileBytes(const std::string& path);
bool fileExists(const std::string& path);

struct RunResult {
    std::string output;  // standard output
    std::string errors;  // standard error
    int exitCode = -1;
};

/// Runs the built plovane binary with \a args in \a directory, standard input from /dev/null.
/// \a environment entries ("NAME=value") are set for the run on top of the inherited ones.
/// With \a timeoutSeconds above 0 the run is ended by SIGALRM after that time (exit code 128 + 14),
/// so that a run that would block for ever fails instead of hanging the suite.
RunResult runPlovane(const std::vector<std::string>& args, const std::string& directory,
                     const std::vector<std::string>& environment = {}, unsigned timeoutSeconds = 0);

/// In a forked child: the built plovane binary with \a args, as a shell starts a job, with the
/// default action for every signal (not what the test process may ignore) and no core file.
/// Returns only by ending the child (127).
[[noreturn]] void execPlovaneAsAJob(const std::vector<std::string>& args);

/// Hex SHA-256 of \a bytes.
std::string sha256Hex(const std::string& bytes);

}  // namespace plovane
