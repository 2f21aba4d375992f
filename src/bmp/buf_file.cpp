// Buffered binary files: opening, buffering and closing of the BMP input and output files.
#include "bmp/buf_file.h"

#include "base/console.h"

namespace plovane {

constinit BufReader gBufReader{};
constinit BufWriter gBufWriter{};

int BufReader::open(const char* name) {
    close();
    stream_ = std::fopen(name, "rb");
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
    stream_ = std::fopen(name, "wb");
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
    if (open_) std::fclose(stream_);
    stream_ = nullptr;
    open_ = false;
}

void BufWriter::failWrite() {
    consolePrintf("File writing error.(or Disk full)\n");
    close();
}

}  // namespace plovane
