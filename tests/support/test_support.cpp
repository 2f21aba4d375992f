// Test support: global resets, console capture, compiling from text, running the real binary.
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/console.h"
#include "engine/op_table.h"
#include "script/compiler.h"

namespace plovane {

// Connects tests to the parts of a render and to the built program. In process, compileText runs
// the compiler while a ConsoleCapture holds the console's sink, and the output targets send a
// writer's bytes to a file or nowhere. Out of process, runPlovane forks, executes the binary and
// gathers both streams and the exit code, while execPlovaneAsAJob replaces a child that the caller
// has already forked. TempDir and the file helpers supply and read back the files such runs use.
OutputTarget fileTarget(OutputFile& file) {
    return OutputTarget{[](void* user) { return static_cast<OutputFile*>(user)->open(); },
                        [](void* user, const uint8_t* bytes, size_t size) {
                            return static_cast<OutputFile*>(user)->write(bytes, size);
                        },
                        &file};
}

void discardOutput(BufWriter& writer) {
    writer.setTarget(
        OutputTarget{nullptr, [](void*, const uint8_t*, size_t) { return 0; }, nullptr});
}

// The old sink is saved before the body replaces it, and the new one points at this object's
// text_. Captures on one console can nest if they end in reverse order.
ConsoleCapture::ConsoleCapture(Console& console) : console_(console), kept_(console.sink) {
    console_.sink = stringSink(&text_);
}
ConsoleCapture::~ConsoleCapture() { console_.sink = kept_; }

std::string compileText(Render& render, const std::string& script, int* result) {
    // If compile throws, the capture's destructor still restores the sink, but the text is lost
    // and result stays unset.
    ConsoleCapture capture(render.console);
    const int code = ScriptCompiler::compile(render.compiler, script.data(), script.size());
    if (result != nullptr) *result = code;
    return capture.text();
}

std::vector<std::string> compiledOpNames(const OpList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        names.emplace_back(opName(list.records()[static_cast<size_t>(i)].routine));
    }
    return names;
}

void isolateConsole() {
    // Text buffered so far must leave by the old standard output; flushed after dup2, it would
    // land in the error stream that a death test matches.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
}

TempDir::TempDir() {
    // A writable array, because mkdtemp replaces the X's in place; the path is read from it
    // afterwards.
    char pattern[] = "/tmp/plovane-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& contents) const {
    std::ofstream out(file(name), std::ios::binary);
    out << contents;
}

std::string readFileBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string; fileExists tells the two apart.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

void execPlovaneAsAJob(const std::vector<std::string>& args) {
    // Ignored signals stay ignored across an exec, so each is reset first. The calls for SIGKILL
    // and SIGSTOP fail without effect.
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) signal(signalNumber, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // argv needs writable char pointers, and they point into these copies, which must stay
    // unchanged until execv.
    std::vector<std::string> copies = args;
    std::string program = PLOVANE_BINARY;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

RunResult runPlovane(const std::vector<std::string>& args, const std::string& directory,
                     const std::vector<std::string>& environment, unsigned timeoutSeconds) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    // Standard error goes to a file, so that neither stream can fill up while the other is read.
    std::FILE* errors = std::tmpfile();
    if (errors == nullptr) throw std::runtime_error("tmpfile failed");
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(fileno(errors), STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        if (chdir(directory.c_str()) != 0) _exit(126);
        // putenv keeps the pointer it is given, so each entry gets its own copy that is not freed.
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        std::vector<char*> argv;
        std::string program = PLOVANE_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The alarm survives the exec; its default action ends the program.
        if (timeoutSeconds > 0) {
            signal(SIGALRM, SIG_DFL);
            alarm(timeoutSeconds);
        }
        execv(program.c_str(), argv.data());
        // _exit skips the exit handlers and stdio buffers inherited from the test process.
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the output.
    close(pipeEnds[1]);
    RunResult result;
    char buffer[4096];
    // The pipe is drained before waitpid: a child with more output than the pipe holds would
    // block, and the two would wait for each other.
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
        if (got <= 0) break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A run ended by a signal reports 128 plus its number, as shells do: SIGKILL, 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The child wrote through the same open file, so the shared offset stands at the end of its
    // text.
    std::rewind(errors);
    for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors)) {
        result.errors.push_back(static_cast<char>(c));
    }
    std::fclose(errors);
    return result;
}

}  // namespace plovane
