// Operation list: the compiled script, one fixed-size record per operation.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "program/dist_form.h"

namespace plovane {

/// An operation routine: reads gCurrentOp (or its record at gCurrentRecord) and gRenderState;
/// 0 to go on, non-zero to end the run.
using OpFn = int (*)();

constexpr int kOpListCapacity = 2048;  // records that append accepts (indexes 0..2047)
constexpr int kOpFetchLimit = 2047;    // records that fetchNext delivers (indexes 0..2046)
constexpr int kOpNameLength = 8;       // a name of 8 characters is stored without terminator

struct OpRecord {
    OpFn routine;        // null only in the terminating record
    int16_t paramCount;  // 0..4
    int16_t nameLength;  // 0..8
    char name[kOpNameLength];
    float params[4];
    DistForm dist;  // D, ID and OD: the designator in name, worked out; unused by the others
};
static_assert(std::is_trivially_copyable_v<OpRecord>);

/// The slot the engine fetches each record into; per rendering thread.
struct CurrentOp {
    OpFn routine;
    int16_t paramCount;
    char name[kOpNameLength + 1];  // the record's name, NUL-terminated
    float params[4];               // entries beyond paramCount keep earlier values
};
static_assert(std::is_trivially_destructible_v<CurrentOp>);

/// The records are written by the compiler only and are read-only once compiled, so rendering
/// threads share them; each thread reads them through its own cursor.
struct OpList {
    OpRecord* records_ = nullptr;  // kOpListCapacity records, obtained at start-up
    int16_t cursor_ = 0;           // the compiler's write cursor

    /// Sets the write cursor, and this thread's read cursor, to record 0. Nothing is erased.
    void rewind();
    /// Records between record 0 and the write cursor.
    int16_t count() const { return cursor_; }
    /// Copies a record in; -1 (nothing written) once kOpListCapacity records are stored.
    int append(OpFn routine, const char* name, int16_t paramCount, const float* params);
    /// append, and the record keeps \a dist: the compiled designator of a distribution record.
    int appendDistribution(OpFn routine, const char* name, int16_t paramCount, const float* params,
                           const DistForm& dist);

    /// This thread's read cursor to record 0.
    void rewindRead() const;
    /// Copies the record at this thread's read cursor into gCurrentOp and points gCurrentRecord at
    /// it; -1 at the fetch limit.
    int fetchNext() const;
};
static_assert(std::is_trivially_destructible_v<OpList>);

namespace detail {
// All ones in the parameter entries that a record of each count (0 to 4) gives. The rows beyond
// are never used: a count is never negative.
constexpr uint32_t kGivenEntries[8][4] = {
    {0, 0, 0, 0},         {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0},
    {~0u, ~0u, ~0u, ~0u}, {0, 0, 0, 0},   {0, 0, 0, 0},     {0, 0, 0, 0}};

inline const uint32_t* givenEntries(int16_t paramCount) {
    return kGivenEntries[static_cast<uint16_t>(paramCount) & 7u];
}
}  // namespace detail

/// The first \a paramCount entries of \a given into \a params, bit for bit; the others keep what
/// they hold. One pass over all four, without a branch per count: the record loop does it for
/// every record.
inline void takeParams(int16_t paramCount, const float* given, float* params) {
    const uint32_t* mask = detail::givenEntries(paramCount);
    uint32_t fresh[4];
    uint32_t kept[4];
    std::memcpy(fresh, given, sizeof fresh);
    std::memcpy(kept, params, sizeof kept);
    for (int i = 0; i < 4; ++i) kept[i] = (fresh[i] & mask[i]) | (kept[i] & ~mask[i]);
    std::memcpy(params, kept, sizeof kept);
}

/// The entries of \a params from \a paramCount on become 0.
inline void clearParamsFrom(int16_t paramCount, float* params) {
    const uint32_t* mask = detail::givenEntries(paramCount);
    uint32_t kept[4];
    std::memcpy(kept, params, sizeof kept);
    for (int i = 0; i < 4; ++i) kept[i] &= mask[i];
    std::memcpy(params, kept, sizeof kept);
}

/// The render's list: written by the compiler, read by every thread that renders its rows (each
/// takes a copy of this small view, the records are shared).
extern thread_local constinit OpList gOpList;
extern thread_local constinit CurrentOp gCurrentOp;
extern thread_local constinit int16_t gOpReadCursor;
/// The record last fetched, whose routine runs: routines that need more of it
/// than the parameters (the distribution's compiled designator) read it here, in place.
extern thread_local constinit const OpRecord* gCurrentRecord;

/// Obtains the storage of gOpList (all records zero) unless it has it; "\nMemory getting
/// failed.\n" and the end of the run when it cannot.
int reserveOpListMemory();
/// Frees the storage of gOpList; the render that reserved it calls this at its end.
void releaseOpListMemory();

inline void OpList::rewindRead() const { gOpReadCursor = 0; }

inline int OpList::fetchNext() const {
    const int16_t index = gOpReadCursor;
    if (index >= kOpFetchLimit) return -1;
    const OpRecord& record = records_[index];
    gCurrentOp.routine = record.routine;
    gCurrentOp.paramCount = record.paramCount;
    // Records keep their unused name bytes zeroed, so a fixed copy of all eight is the name.
    for (int i = 0; i < kOpNameLength; ++i) gCurrentOp.name[i] = record.name[i];
    gCurrentOp.name[record.nameLength] = '\0';
    for (int i = 0; i < record.paramCount; ++i) gCurrentOp.params[i] = record.params[i];
    gCurrentRecord = &record;
    gOpReadCursor = static_cast<int16_t>(index + 1);
    return 0;
}

}  // namespace plovane
