// The program on a terminal: ESC between rows stops the loop, and the key prompt waits for one key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace plovane {
namespace {

// The binary on a pseudo terminal, in a directory of its own.
class TerminalRun {
   public:
    TerminalRun(const std::vector<std::string>& args, const std::string& directory) {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (chdir(directory.c_str()) != 0) _exit(126);
            // The default action for every signal, and no core file from those that dump one.
            execPlovaneAsAJob(args);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    /// Reads what the program printed until \a text appears or \a seconds pass.
    bool readUntil(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            pollfd request{master_, POLLIN, 0};
            if (poll(&request, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(master_, buffer, sizeof(buffer));
            if (got <= 0) return false;
            output_.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

    void send(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            ADD_FAILURE() << "write to the terminal failed";
        }
    }

    bool stillRunning() { return waitpid(pid_, &status_, WNOHANG) == 0; }

    void sendSignal(int signalNumber) { kill(pid_, signalNumber); }

    /// The local modes of the terminal the program runs on.
    tcflag_t localModes() const {
        termios mode{};
        tcgetattr(master_, &mode);
        return mode.c_lflag;
    }

    /// The exit code, waiting at most \a seconds; -1 when it has not ended by then.
    int exitCode(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            readUntil("\x01never", 0.05);
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
            }
        }
        return -1;
    }

    const std::string& output() const { return output_; }
    bool started() const { return pid_ > 0; }

   private:
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
    std::string output_;
};

TEST(Terminal, EscapeBetweenRowsStopsTheLoopWithExitCodeZero) {
    TempDir dir;
    dir.write("big.txt", "S 3000,3000\nLC 255,255,255 D G2C,10%\n");
    TerminalRun run({"big.txt"}, dir.path());
    if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
    ASSERT_TRUE(run.readUntil("Left 2998 lines", 20.0)) << run.output();
    run.send("\x1b");
    EXPECT_EQ(run.exitCode(20.0), 0);
    // The file keeps the rows written so far under a header that announces the full size.
    const std::string bmp = readFileBytes(dir.file("big.bmp"));
    ASSERT_GE(bmp.size(), 54u + 9000u);
    EXPECT_LT(bmp.size(), 54u + 9000u * 3000u);
    EXPECT_EQ(bmp.size() % 9000u, 54u);
}

// A PNG stopped by ESC is written with the rows rendered so far (the bottom ones) and the rest
// black, and replaces its target whole.
TEST(Terminal, EscapeLeavesAPngWithTheRowsSoFar) {
    TempDir dir;
    dir.write("big.txt", "S 3000,3000\nBC 255,255,255\n");
    TerminalRun run({"-o", "big.png", "big.txt"}, dir.path());
    if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
    ASSERT_TRUE(run.readUntil("Left 2998 lines", 20.0)) << run.output();
    run.send("\x1b");
    EXPECT_EQ(run.exitCode(20.0), 0);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const std::string png = readFileBytes(dir.file("big.png"));
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
    ASSERT_EQ(image.width, 3000u);
    ASSERT_EQ(image.height, 3000u);
    EXPECT_EQ(grey.front(), 0);   // the top row was never rendered
    EXPECT_EQ(grey.back(), 255);  // the bottom row was
}

// --watch waits with the terminal as it found it, and Ctrl-C ends the watch.
TEST(Terminal, WatchEndsWithCtrlCAndTheTerminalRestored) {
    TempDir dir;
    dir.write("glow.txt", "S 64,32\nLC 255,255,255 D G2C,10%\n");
    TerminalRun run({"--watch", "glow.txt"}, dir.path());
    if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
    const tcflag_t lineModes = ICANON | ECHO;
    ASSERT_TRUE(run.readUntil("Watching for changes (Ctrl-C ends).", 20.0)) << run.output();
    EXPECT_EQ(run.localModes() & lineModes, lineModes);
    run.send("\x03");
    EXPECT_EQ(run.exitCode(20.0), 128 + SIGINT);
    EXPECT_EQ(run.localModes() & lineModes, lineModes);
}

// A watch whose render fails shows the error and watches on: no key prompt, no wait for a key.
TEST(Terminal, WatchShowsAFailedRenderWithoutKeyPrompt) {
    TempDir dir;
    dir.write("bad.txt", "XY\n");
    TerminalRun run({"--watch", "bad.txt"}, dir.path());
    if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
    ASSERT_TRUE(run.readUntil("Watching for changes (Ctrl-C ends).", 20.0)) << run.output();
    EXPECT_THAT(run.output(), testing::HasSubstr("<line 1>"));
    EXPECT_THAT(run.output(), testing::Not(testing::HasSubstr("Hit any key")));
    run.send("\x03");
    EXPECT_EQ(run.exitCode(20.0), 128 + SIGINT);
}

TEST(Terminal, ArrowKeysDoNotStopTheLoop) {
    TempDir dir;
    dir.write("mid.txt", "S 600,300\nLC 255,255,255 D G2C,10%\n");
    TerminalRun run({"mid.txt"}, dir.path());
    if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
    ASSERT_TRUE(run.readUntil("Left  298 lines", 20.0)) << run.output();
    run.send("\x1b[A");
    EXPECT_EQ(run.exitCode(30.0), 0);
    EXPECT_EQ(readFileBytes(dir.file("mid.bmp")).size(), 54u + 1800u * 300u);
}

// All the bytes waiting between two rows are looked at: an ESC among other keys stops the loop,
// also one that comes after an arrow key's sequence.
TEST(Terminal, EscapeAmongOtherKeysStopsTheLoop) {
    TempDir dir;
    dir.write("big.txt", "S 3000,3000\nLC 255,255,255 D G2C,10%\n");
    for (const std::string keys : {"\x1b\x1b", "x\x1b", "\x1b[A\x1b", "\x1bOPq\x1b"}) {
        SCOPED_TRACE(testing::PrintToString(keys));
        TerminalRun run({"big.txt"}, dir.path());
        if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
        ASSERT_TRUE(run.readUntil("Left 2998 lines", 20.0)) << run.output();
        run.send(keys);
        EXPECT_EQ(run.exitCode(20.0), 0);
        const std::string bmp = readFileBytes(dir.file("big.bmp"));
        EXPECT_LT(bmp.size(), 54u + 9000u * 3000u);
        EXPECT_EQ(bmp.size() % 9000u, 54u);
    }
}

// Every catchable signal whose default ends the program gives the terminal back its echo and line
// editing, and still ends the program by that signal.
TEST(Terminal, SignalsThatEndTheProgramRestoreTheTerminal) {
    TempDir dir;
    dir.write("long.txt", "S 3000,3000\nLC 255,255,255 D G2C,10%\n");
    for (const int signalNumber :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(signalNumber));
        TerminalRun run({"long.txt"}, dir.path());
        if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
        // The program may be in its row loop already by the time the modes could be read here,
        // so the first look is in the loop.
        const tcflag_t lineModes = ICANON | ECHO;
        ASSERT_TRUE(run.readUntil("Left 2998 lines", 20.0)) << run.output();
        ASSERT_EQ(run.localModes() & lineModes, 0u) << "the row loop runs in raw mode";
        run.sendSignal(signalNumber);
        EXPECT_EQ(run.exitCode(20.0), 128 + signalNumber);
        EXPECT_EQ(run.localModes() & lineModes, lineModes);
    }
}

TEST(Terminal, KeyPromptWaitsForOneKey) {
    TempDir dir;
    dir.write("bad.txt", "XY\n");
    TerminalRun run({"bad.txt"}, dir.path());
    if (!run.started()) GTEST_SKIP() << "no pseudo terminal here";
    ASSERT_TRUE(run.readUntil("<< Hit any key to quit >> ", 20.0)) << run.output();
    usleep(200 * 1000);
    EXPECT_TRUE(run.stillRunning());
    run.send("\x1b[B");
    EXPECT_EQ(run.exitCode(20.0), 1);
}

}  // namespace
}  // namespace plovane
