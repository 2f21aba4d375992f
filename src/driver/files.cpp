// The program's files: whole reads, and the output file with its lock and its checks.
#include "driver/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/console.h"
#include "base/platform.h"

namespace plovane {

namespace {

constexpr size_t kWriteBuffer = 4096;  // one system write per 4096 bytes of the picture

bool sameFile(const struct stat& file, const ReadFile* other) {
    return other != nullptr && other->read && file.st_dev == other->device &&
           file.st_ino == other->inode;
}

}  // namespace

ReadFile readWholeFile(const std::string& name) {
    ReadFile file;
    std::FILE* stream = openRegularFileForReading(name.c_str());
    if (stream == nullptr) return file;
    struct stat status;
    if (fstat(fileno(stream), &status) == 0) {
        file.device = status.st_dev;
        file.inode = status.st_ino;
        if (status.st_size > 0) file.bytes.reserve(static_cast<size_t>(status.st_size));
    }
    unsigned char buffer[65536];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof(buffer), stream);
        file.bytes.insert(file.bytes.end(), buffer, buffer + got);
        if (got < sizeof(buffer)) break;
    }
    std::fclose(stream);
    file.read = true;
    return file;
}

int OutputFile::open() {
    // Opened without emptying it and without blocking (a FIFO without a reader is refused): the
    // file is checked and locked for this run before a byte of it changes.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat file;
    if (fstat(fd, &file) != 0) {
        ::close(fd);
        return -1;
    }
    // The names were compared before the compile; a link made since then is caught here.
    if (sameFile(file, script) || sameFile(file, input)) {
        ::close(fd);
        consolePrintf(sameFile(file, script) ? "\nOutput file would overwrite the script : %s\n"
                                             : "\nOutput file would overwrite the input BMP : %s\n",
                      name.c_str());
        return -2;
    }
    if (S_ISREG(file.st_mode)) {
        // Another run holds the file: refused. A file system that cannot lock is written without.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return -1;
        }
        if (ftruncate(fd, 0) != 0) {
            ::close(fd);
            return -1;
        }
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        ::close(fd);
        return -1;
    }
    if (std::setvbuf(stream, nullptr, _IOFBF, kWriteBuffer) != 0) {
        abandon();
        return -1;
    }
    return 0;
}

int OutputFile::write(const unsigned char* bytes, size_t size) {
    if (stream == nullptr) return -1;
    if (size == 0) {
        const bool flushed = std::fclose(stream) == 0;
        stream = nullptr;
        return flushed ? 0 : -1;
    }
    if (std::fwrite(bytes, 1, size, stream) != size) return -1;
    if (stopOnEscape && pollKey() == kKeyEscape) return kKeyEscape;
    return 0;
}

void OutputFile::abandon() {
    if (stream != nullptr) std::fclose(stream);
    stream = nullptr;
}

}  // namespace plovane
