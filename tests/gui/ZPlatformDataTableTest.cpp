// The platform data table: where a tag lands and is found when its home
// entry or the ones after it are taken, and what a full table and a
// removal do to the records it owns.
#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "gui/windows/ZPlatformDataTable.h"
#include "gui/windows/ZWindowSystem.h"

namespace platform_data_table_test {

namespace {

struct Record : public ZPlatformData {
  explicit Record(int& deleted) : deleted_(deleted) {}
  ~Record() override { ++deleted_; }
  int& deleted_;
};

// A tag whose home in a table of N entries is the given entry.
template <int N>
int32_t TagHomedAt(int32_t entry) {
  for (int32_t tag = 0x100;; ++tag)
    if (ZPlatformDataTable<N>::Home(tag) == entry && tag != ZWindowSystem::kWindowDataTag) return tag;
}

}  // namespace

TEST(PlatformDataTableTest, TheWindowTagProbesOnFromItsHomeAndWraps) {
  using Table = ZPlatformDataTable<16>;
  EXPECT_EQ(Table::Home(ZWindowSystem::kWindowDataTag), 7);
  EXPECT_EQ(ZPlatformDataTable<8>::Home(ZWindowSystem::kCursorDataTag), 3);
  struct Case {
    const char* what;
    std::vector<int32_t> taken;  // entries holding other tags first
    int32_t expected;
  };
  const Case cases[] = {
      {"home free", {}, 7},
      {"home taken", {7}, 8},
      {"7 to 15 taken: wraps to 0", {7, 8, 9, 10, 11, 12, 13, 14, 15}, 0},
      {"a free entry before home is still reached", {0, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int deleted = 0;  // outlives the table, whose record counts here
    Table table;
    for (int32_t entry : c.taken) ASSERT_EQ(table.Insert(TagHomedAt<16>(entry), Table::kPlain, entry), entry);
    EXPECT_EQ(table.InsertObject(ZWindowSystem::kWindowDataTag, new Record(deleted)), c.expected);
    EXPECT_EQ(table.Find(ZWindowSystem::kWindowDataTag), c.expected);
    EXPECT_NE(table.FindObject(ZWindowSystem::kWindowDataTag), nullptr);
  }
}

TEST(PlatformDataTableTest, AFreedEntryOnTheWayDoesNotStopTheSearch) {
  using Table = ZPlatformDataTable<8>;
  int deleted = 0;
  Table table;
  const int32_t other = TagHomedAt<8>(3);
  table.Insert(other, Table::kPlain, 1);
  ASSERT_EQ(table.InsertObject(ZWindowSystem::kCursorDataTag, new Record(deleted)), 4);
  table.Remove(other);
  EXPECT_EQ(table.At(3).tag, Table::kFree);
  EXPECT_EQ(table.At(3).kind, Table::kRemoved);
  EXPECT_EQ(table.Find(ZWindowSystem::kCursorDataTag), 4);
  EXPECT_EQ(table.Find(0x7777), -1) << "an absent tag: no platform record";
}

TEST(PlatformDataTableTest, OwnedRecordsGoWithTheirEntryAndAFullTableTakesNothing) {
  using Table = ZPlatformDataTable<8>;
  int deleted = 0;
  {
    Table table;
    table.InsertObject(ZWindowSystem::kCursorDataTag, new Record(deleted));
    table.Remove(ZWindowSystem::kCursorDataTag);
    EXPECT_EQ(deleted, 1);
    table.Remove(ZWindowSystem::kCursorDataTag);
    EXPECT_EQ(deleted, 1) << "removing twice deletes once";

    for (int32_t entry = 0; entry < 7; ++entry) table.Insert(TagHomedAt<8>(entry), Table::kPlain, entry);
    table.InsertObject(ZWindowSystem::kCursorDataTag, new Record(deleted));  // the last free entry
    Record stays(deleted);
    EXPECT_THROW(table.InsertObject(0x1234, &stays), ZException);
    for (int32_t i = 0; i < Table::Size(); ++i) EXPECT_NE(table.At(i).value, reinterpret_cast<intptr_t>(&stays));
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 3) << "the table's own record with the table, then the caller's own";
}

}  // namespace platform_data_table_test
