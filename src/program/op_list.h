// Operation list: the compiled script, one fixed-size record per operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "program/dist_form.h"

namespace plovane {

struct EngineState;

/// An operation routine: reads the parameters, the record and the render state of the engine
/// state it is handed; 0 to go on, non-zero to end the run.
using OpFn = int (*)(EngineState& state);

constexpr int kOpListCapacity = 2048;  // records that append accepts (indexes 0..2047)
constexpr int kOpFetchLimit = 2047;    // records a run of the list reaches (indexes 0..2046)
constexpr int kOpNameLength = 8;       // a name of 8 characters is stored without terminator

/// One compiled operation: the routine to run, its parameters and its name.
struct OpRecord {
    OpFn routine;        // null only in the terminating record
    int16_t paramCount;  // 0..4
    int16_t nameLength;  // 0..8
    char name[kOpNameLength];
    float params[4];
    DistForm dist;  // D, ID and OD: the designator in name, worked out; unused by the others
};
static_assert(std::is_trivially_copyable_v<OpRecord>);

/// The parameters of the record being run, one per engine state. The rest of the record the
/// routine reads in place, through the engine state's record.
struct CurrentOp {
    float params[4];  // entries beyond a record's paramCount keep what earlier records left
};
static_assert(std::is_trivially_destructible_v<CurrentOp>);

/// The records are written by the compiler only and are read-only once compiled, so rendering
/// threads share them through records(). The list owns its storage.
class OpList {
   public:
    OpList() = default;
    ~OpList() { releaseStorage(); }
    OpList(const OpList&) = delete;
    OpList& operator=(const OpList&) = delete;

    /// Sets the write cursor to record 0. Nothing is erased.
    void rewind();
    /// Records between record 0 and the write cursor.
    int16_t count() const { return cursor_; }
    /// Copies a record in; -1 (nothing written) once kOpListCapacity records are stored.
    int append(OpFn routine, const char* name, int16_t paramCount, const float* params);
    /// append, and the record keeps \a dist: the compiled designator of a distribution record.
    int appendDistribution(OpFn routine, const char* name, int16_t paramCount, const float* params,
                           const DistForm& dist);

    /// Every stored record, kOpListCapacity of them (none before the storage is obtained), also
    /// those beyond the write cursor: a run of the list reads them up to its terminator.
    std::span<const OpRecord> records() const {
        return {records_, records_ == nullptr ? 0u : size_t{kOpListCapacity}};
    }
    /// Every record back to zeros and the write cursor to record 0: a list that is run before
    /// anything is compiled ends at once, as a fresh program's does.
    void clearRecords();

    /// Obtains the storage of kOpListCapacity zeroed records once; -1 when the system gives none.
    int reserveStorage();
    /// Frees the storage.
    void releaseStorage();

   private:
    OpRecord* records_ = nullptr;  // kOpListCapacity records, obtained for each render
    int16_t cursor_ = 0;           // the compiler's write cursor
};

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

struct Console;

/// Obtains the storage of \a list (all records zero) unless it has it; "\nMemory getting
/// failed.\n" on \a console and the end of the run when it cannot.
int reserveOpListMemory(Console& console, OpList& list);

}  // namespace plovane
