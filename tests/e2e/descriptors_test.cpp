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

// Runs the binary with \a args in \a directory with the descriptors \a closed closed and the
// others on /dev/null; the exit code, or -1. Ended by SIGALRM after 20 seconds.
int runWithClosed(const std::string& directory, const std::vector<std::string>& args,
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
        std::vector<std::string> copies = args;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ClosedDescriptors, ThePictureIsTheSameWhateverDescriptorIsClosed) {
    TempDir dir;
    dir.write("s.txt", "S 10,20\nBC 10,20,30\n");
    ASSERT_EQ(runWithClosed(dir.path(), {"s.txt"}, {}, nullptr), 0);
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
        EXPECT_EQ(runWithClosed(dir.path(), {"s.txt"}, c.closed, c.environment), 0);
        const std::string picture = readFileBytes(dir.file("s.bmp"));
        EXPECT_EQ(picture.size(), expected.size());
        EXPECT_TRUE(picture == expected);
    }
}

// A picture for a standard output that was closed when the program started would go into the
// /dev/null that stands in for it: that run fails as an output that cannot be made does.
TEST(ClosedDescriptors, APictureForAClosedStandardOutputIsAnError) {
    TempDir dir;
    dir.write("s.txt", "S 10,20\n");
    for (const char* format : {"bmp", "png"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(runWithClosed(dir.path(), {"s.txt", "-o", "-", "--format", format}, {1}, nullptr),
                  1);
        EXPECT_EQ(runWithClosed(dir.path(), {"s.txt", "-o", "-", "--format", format}, {}, nullptr),
                  0);
    }
}

}  // namespace
}  // namespace plovane
