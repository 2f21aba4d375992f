// End-to-end: the program started with some of its standard descriptors closed (as `plovane
// s.txt >&-` starts it) writes the same picture as ever, and no console text gets into it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace plovane {
namespace {

// Runs the binary on \a script in \a directory with the descriptors \a closed closed and the
// others on /dev/null; the exit code, or -1. Ended by SIGALRM after 20 seconds.
int runWithClosed(const std::string& directory, const std::string& script,
                  const std::vector<int>& closed, const char* environment) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        if (null > 2) close(null);
        for (const int fd : closed) close(fd);
        if (chdir(directory.c_str()) != 0) _exit(126);
        if (environment != nullptr) putenv(const_cast<char*>(environment));
        alarm(20);
        std::string program = PLOVANE_BINARY;
        std::string argument = script;
        char* argv[] = {program.data(), argument.data(), nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ClosedDescriptors, ThePictureIsTheSameWhateverDescriptorIsClosed) {
    TempDir dir;
    dir.write("s.txt", "S 10,20\nBC 10,20,30\n");
    ASSERT_EQ(runWithClosed(dir.path(), "s.txt", {}, nullptr), 0);
    const std::string expected = readFileBytes(dir.file("s.bmp"));
    ASSERT_EQ(expected.size(), 54u + 32u * 20u);
    struct Case {
        const char* what;
        std::vector<int> closed;
        const char* environment;  // a bad thread count prints a warning on standard error
    };
    const Case cases[] = {
        {"standard input", {0}, nullptr},
        {"standard output", {1}, nullptr},
        {"standard error, with a warning", {2}, "PLOVANE_THREADS=many"},
        {"output and error", {1, 2}, "PLOVANE_THREADS=many"},
        {"all three", {0, 1, 2}, "PLOVANE_THREADS=many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(dir.file("s.bmp").c_str());
        EXPECT_EQ(runWithClosed(dir.path(), "s.txt", c.closed, c.environment), 0);
        const std::string picture = readFileBytes(dir.file("s.bmp"));
        EXPECT_EQ(picture.size(), expected.size());
        EXPECT_TRUE(picture == expected);
    }
}

}  // namespace
}  // namespace plovane
