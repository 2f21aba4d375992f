// Buffered binary files: opening, buffering and closing of the BMP input and output files.
#include "bmp/buf_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/console.h"
#include "base/platform.h"

namespace plovane {

constinit BufReader gBufReader{};
constinit BufWriter gBufWriter{};

namespace {

// The output as a stream. A regular file is opened without emptying it, locked for this run alone
// and only then emptied, so that two runs never write the same file at once; while another run
// holds it, nullptr. Any other output (a device, a pipe) is opened as it is, without lock.
std::FILE* openLockedForWriting(const char* name) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat file;
    if (fstat(fd, &file) != 0) {
        ::close(fd);
        return nullptr;
    }
    if (S_ISREG(file.st_mode) && (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) ::close(fd);
    return stream;
}

}  // namespace

int BufReader::open(const char* name) {
    close();
    stream_ = openRegularFileForReading(name);
    if (stream_ == nullptr) {
        consolePrintf("Cannot open RD file : %s\n", name);
        return -1;
    }
    count_ = 0;
    if (std::setvbuf(stream_, reinterpret_cast<char*>(buffer_), _IOFBF, kBufFileSize) != 0) {
        consolePrintf("Buffering failed.(RD) \n");
        std::fclose(stream_);
        stream_ = nullptr;
        return -1;
    }
    open_ = true;
    return 0;
}

void BufReader::close() {
    if (open_) std::fclose(stream_);
    stream_ = nullptr;
    open_ = false;
}

int BufReader::seekTo(uint32_t offset) {
    if (!open_) return -1;
    std::clearerr(stream_);
    if (std::fseek(stream_, static_cast<long>(offset), SEEK_SET) != 0) {
        close();
        return -1;
    }
    count_ = offset;
    return 0;
}

int BufWriter::open(const char* name) {
    close();
    failed_ = false;
    stream_ = openLockedForWriting(name);
    if (stream_ == nullptr) {
        consolePrintf("Cannot open WR file : %s\n", name);
        return -1;
    }
    if (std::setvbuf(stream_, reinterpret_cast<char*>(buffer_), _IOFBF, kBufFileSize) != 0) {
        consolePrintf("Buffering failed.(WR)\n");
        std::fclose(stream_);
        stream_ = nullptr;
        return -1;
    }
    count_ = 0;
    open_ = true;
    return 0;
}

void BufWriter::close() {
    if (!open_) return;
    // The last buffer reaches the file only here: a failure now loses bytes as surely as a
    // failed write during the rows, and is reported the same way.
    const bool flushed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    open_ = false;
    if (!flushed) {
        failed_ = true;
        consolePrintf("File writing error.(or Disk full)\n");
    }
}

void BufWriter::failWrite() {
    consolePrintf("File writing error.(or Disk full)\n");
    failed_ = true;
    // The stream already knows of the failure; closing it must not report it a second time.
    std::fclose(stream_);
    stream_ = nullptr;
    open_ = false;
}

}  // namespace plovane
