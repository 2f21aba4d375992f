// Buffered binary files: the one BMP input file ("RD") and the one BMP output file ("WR").
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace plovane {

// One system read or write per 4096 bytes: every BMP byte passes through these files one at a time.
constexpr int kBufFileSize = 4096;

/// The binary input file. Byte, word and dword reads in little-endian order, and one big-endian
/// dword read for packed palette rows. At the end of the file or on a read error the reader closes
/// itself, and every later read returns -1 (bytes) or 0xFF bytes (words, dwords) without reading,
/// so a caller can test isClosed() once after a group of reads.
struct BufReader {
    std::FILE* stream_ = nullptr;
    bool open_ = false;
    uint32_t count_ = 0;                  // bytes delivered since the last successful open
    unsigned char buffer_[kBufFileSize];  // full buffering of stream_

    /// Opens \a name, a regular file, for binary reading: 0, or -1 after printing the reason.
    int open(const char* name);
    void close();
    int isClosed() const { return open_ ? 0 : -1; }
    uint32_t bytesRead() const { return count_; }

    /// The next byte 0..255, or -1 (closed, end of file or read error).
    int readByte() {
        if (!open_) return -1;
        const int c = getc_unlocked(stream_);
        if (c == EOF) {
            close();
            return -1;
        }
        ++count_;
        return c;
    }

    /// A failed byte read enters these values as 0xFF.
    uint16_t readWord() {
        const uint32_t low = static_cast<uint8_t>(readByte());
        const uint32_t high = static_cast<uint8_t>(readByte());
        return static_cast<uint16_t>(low | high << 8);
    }
    uint32_t readDword() {
        const uint32_t low = readWord();
        const uint32_t high = readWord();
        return low | high << 16;
    }
    /// The next byte 0..255, or -1 at the end of the file or on a read error, leaving the reader
    /// open: a look ahead over the pixel data, which seekTo() then takes back.
    int scanByte() {
        if (!open_) return -1;
        const int c = getc_unlocked(stream_);
        if (c == EOF) return -1;
        ++count_;
        return c;
    }

    /// Moves to byte \a offset of the file, which becomes the count: 0, or -1 with the reader
    /// closed (closed already, or a file that cannot seek).
    int seekTo(uint32_t offset);

    uint32_t readDwordBigEndian() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(readByte());
        return value;
    }
};
static_assert(std::is_trivially_destructible_v<BufReader>);

/// The binary output file. A failed write prints "File writing error.(or Disk full)\n" once and
/// closes the file; every later write does nothing and reports the file closed.
struct BufWriter {
    std::FILE* stream_ = nullptr;
    bool open_ = false;
    bool failed_ = false;                 // a write or the last flush failed since the last open
    uint32_t count_ = 0;                  // bytes written since the last successful open
    unsigned char buffer_[kBufFileSize];  // full buffering of stream_

    /// Creates (or empties) \a name for binary writing: 0, or -1 after printing the reason. A
    /// regular file is locked for this writer until close; one that another writer holds cannot
    /// be opened. Other outputs (devices, pipes) are opened as they are.
    int open(const char* name);
    /// Flushes and closes; a failed flush prints the writing-error message as a failed write does.
    void close();
    /// True when a write or the last flush failed since the last open: the file lacks bytes.
    bool writeFailed() const { return failed_; }
    int isClosed() const { return open_ ? 0 : -1; }
    uint32_t bytesWritten() const { return count_; }

    /// Writes the low 8 bits of \a value: 0, or -1 (closed, or the write failed).
    int writeByte(int value) {
        if (!open_) return -1;
        // With full buffering the stream reports a failure when it hands a full buffer to the
        // system, so a full disk is seen within 4096 bytes of the first lost one.
        if (putc_unlocked(value & 0xFF, stream_) == EOF) {
            failWrite();
            return -1;
        }
        ++count_;
        return 0;
    }
    /// Writes \a size bytes as writeByte would one after another: the stream hands full buffers to
    /// the system at the same bytes, so a failure is seen at the same place. 0, or -1.
    int writeBytes(const uint8_t* bytes, size_t size) {
        if (!open_) return -1;
        const size_t written = fwrite_unlocked(bytes, 1, size, stream_);
        count_ += static_cast<uint32_t>(written);
        if (written != size) {
            failWrite();
            return -1;
        }
        return 0;
    }
    /// Low byte first; the result is isClosed().
    int writeWord(uint16_t v) {
        writeByte(v & 0xFF);
        writeByte(v >> 8);
        return isClosed();
    }
    /// Lowest byte first; the result is isClosed().
    int writeDword(uint32_t v) {
        writeWord(static_cast<uint16_t>(v & 0xFFFF));
        writeWord(static_cast<uint16_t>(v >> 16));
        return isClosed();
    }

   private:
    /// Prints the writing-error message and closes the file.
    [[gnu::cold, gnu::noinline]] void failWrite();
};
static_assert(std::is_trivially_destructible_v<BufWriter>);

// Owned by the bmp subsystem (buf_file.cpp); closed at program start.
extern BufReader gBufReader;
extern BufWriter gBufWriter;

}  // namespace plovane
