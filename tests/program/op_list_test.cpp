// Tests of the operation list: record layout, names, capacities, rewinding and the records view.
#include "program/op_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace plovane {
namespace {

// Drives an operation list through append, rewind and clearRecords and reads the raw records back,
// including those beyond the current count. The two routines are told apart by address, so a
// record's routine shows which append wrote it; their different return values also stop a linker
// that folds identical functions from giving both one address. The fixture tests work on t.ops and
// read it through record(), rewinding when record 0 is to be written again. The last test follows
// a list of its own from reserveStorage() to releaseStorage().
int routineA(EngineState&) { return 0; }
int routineB(EngineState&) { return 1; }

class OpListTest : public RenderTest {
   protected:
    // The view spans the whole capacity, not count(), so tests can look at records left behind by
    // a rewind. The index must be under kOpListCapacity.
    const OpRecord& record(int index) const { return t.ops.records()[size_t(index)]; }
};

TEST_F(OpListTest, NamesAreCopiedUpToEightCharacters) {
    struct Case {
        const char* name;
        int16_t length;
        const char* stored;
    };
    const Case cases[] = {{"", 0, ""},
                          {"G6C", 3, "G6C"},
                          {"ABCDEFGH", 8, "ABCDEFGH"},    // stored without terminator
                          {"ABCDEFGHIJ", 8, "ABCDEFGH"},  // cut to eight
                          {nullptr, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        t.ops.rewind();
        // The 0 is a success code, not the index of the record: the capacity test gets 0 from 2048
        // appends in a row.
        ASSERT_EQ(t.ops.append(routineA, c.name, 0, nullptr), 0);
        EXPECT_EQ(record(0).nameLength, c.length);
        // The string is built from nameLength because an eight-character name fills the field and
        // leaves no room for a terminator to stop at.
        EXPECT_EQ(std::string(record(0).name, size_t(record(0).nameLength)), c.stored);
        EXPECT_EQ(record(0).routine, routineA);
    }
    // A short name over a long one: the earlier record's bytes do not show through.
    t.ops.rewind();
    t.ops.append(routineA, "ABCDEFGH", 0, nullptr);
    t.ops.rewind();
    t.ops.append(routineA, "G6", 0, nullptr);
    // The explicit length 8 keeps the zeros in the expected string; without it the literal would
    // end at the first one and only "G6" would be compared.
    EXPECT_EQ(std::string(record(0).name, sizeof record(0).name), std::string("G6\0\0\0\0\0\0", 8));
}

TEST_F(OpListTest, AppendWritesOnlyTheGivenParameters) {
    const float four[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const float one[1] = {9.0f};
    t.ops.append(routineA, "", 4, four);
    t.ops.rewind();
    t.ops.append(routineB, "", 1, one);
    EXPECT_EQ(record(0).paramCount, 1);
    // Slots 1 to 3 still hold 2, 3 and 4 from the first append, so a reader of a record must go by
    // paramCount.
    EXPECT_THAT(record(0).params, testing::ElementsAre(9.0f, 2.0f, 3.0f, 4.0f));
}

TEST_F(OpListTest, CountIsTheNumberOfAppendedRecords) {
    EXPECT_EQ(t.ops.count(), 0);
    for (int i = 0; i < 3; ++i) t.ops.append(routineA, "", 0, nullptr);
    EXPECT_EQ(t.ops.count(), 3);
    t.ops.rewind();
    EXPECT_EQ(t.ops.count(), 0);
}

TEST_F(OpListTest, AppendStopsAt2048) {
    const float value[1] = {0.0f};
    for (int i = 0; i < kOpListCapacity; ++i) {
        ASSERT_EQ(t.ops.append(routineA, "", 1, value), 0) << i;
    }
    const float last[1] = {7.0f};
    // routineB and 7 differ from what the loop stored, so a refused append that still wrote over
    // record 2047 would show below.
    EXPECT_EQ(t.ops.append(routineB, "", 1, last), -1);  // the 2049th
    EXPECT_EQ(t.ops.count(), 2048);
    EXPECT_EQ(t.ops.records().size(), size_t{kOpListCapacity});
    EXPECT_EQ(record(2047).routine, routineA);
    EXPECT_EQ(record(2047).params[0], 0.0f);
}

TEST_F(OpListTest, RewindOverwritesFromTheStartAndKeepsTheRest) {
    const float a[1] = {1.0f};
    const float b[1] = {2.0f};
    for (int i = 0; i < 3; ++i) t.ops.append(routineA, "OLD", 1, a);
    t.ops.rewind();
    t.ops.append(routineB, "NEW", 1, b);
    // A null routine is appended and counted like another record, which makes the count 2 and not
    // 1.
    t.ops.append(nullptr, "", 0, nullptr);
    EXPECT_EQ(t.ops.count(), 2);
    EXPECT_EQ(record(0).routine, routineB);
    EXPECT_EQ(record(0).params[0], 2.0f);
    EXPECT_EQ(record(1).routine, nullptr);
    EXPECT_EQ(record(2).routine, routineA);  // beyond the terminator, never run
    EXPECT_EQ(std::string(record(2).name, 3), "OLD");
}

TEST_F(OpListTest, ClearRecordsLeavesTheListOfAFreshProgram) {
    const float a[1] = {1.0f};
    for (int i = 0; i < 3; ++i) t.ops.append(routineA, "OLD", 1, a);
    // Unlike rewind(), this also wipes the old contents: the three records written above read as
    // zero again.
    t.ops.clearRecords();
    EXPECT_EQ(t.ops.count(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record(i).routine, nullptr);
        EXPECT_EQ(record(i).nameLength, 0);
        EXPECT_EQ(record(i).params[0], 0.0f);
    }
}

// A list of its own: no records before its storage is obtained, all of them zero after.
TEST(OpList, StorageIsObtainedOnceAndZeroed) {
    OpList list;
    EXPECT_TRUE(list.records().empty());
    ASSERT_EQ(list.reserveStorage(), 0);
    const OpRecord* storage = list.records().data();
    ASSERT_EQ(list.records().size(), size_t{kOpListCapacity});
    EXPECT_EQ(list.records()[kOpListCapacity - 1].routine, nullptr);
    // A second call succeeds and keeps the same block, so a records pointer taken before it still
    // matches.
    ASSERT_EQ(list.reserveStorage(), 0);
    EXPECT_EQ(list.records().data(), storage);
    list.releaseStorage();
    EXPECT_TRUE(list.records().empty());
}

}  // namespace
}  // namespace plovane
