// Structure-aware BMP files for the fuzz targets: a file built from a string of choices, so that
// a mutation changes one decision (a header form, a mask, a run of the stream) and the file stays
// whole around it. The corpus maker writes its seeds as such strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plovane::fuzz {

/// Choices read front to back from the fuzz input; past its end every choice is 0, and choice 0
/// is always the plain, valid one.
class Choices {
   public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    /// 0 to \a n - 1 from one byte (n at most 256).
    uint32_t below(uint32_t n) { return n == 0 ? 0 : byte() % n; }
    uint32_t word() { return uint32_t{byte()} | uint32_t{byte()} << 8; }
    uint32_t dword() { return word() | word() << 16; }
    size_t left() const { return size_ - at_; }

   private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

/// The information header sizes written: the six forms read and two that are refused.
constexpr uint32_t kHeaderSizes[] = {40, 12, 52, 56, 108, 124, 16, 64};

/// The choices that a seed makes first, in this order (one byte each): the header size (index
/// into kHeaderSizes), the depth (index into kDepths), the compression (index into
/// kCompressions). The rest of a seed may be left out (all 0: plain choices).
constexpr uint16_t kDepths[] = {24, 8, 4, 1, 2, 32, 16};
constexpr uint32_t kCompressions[] = {0, 1, 2, 3, 6};

/// The bytes of one BMP file made from \a choices: header form and size, depth, compression,
/// width and height (a wide picture of one row among them), planes, masks, colour-space type,
/// colour table, data offset and file-size field, then the rows: a run-length stream whose runs
/// and deltas stay inside their rows (ended with or without its mark, or at once, or with one
/// byte changed: its first three choices), or stored rows of the form's size; the file may be
/// cut short.
std::vector<uint8_t> buildStructuredBmp(Choices& choices);

}  // namespace plovane::fuzz
