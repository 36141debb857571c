/*
 * Checks the count and storage rules of a list of filter sections, and the copying of one
 * section's design into another. SetCount and Reserve make room, while Truncate, or SetCount with
 * its shrink flag, gives records up. A copied or cleared design is left marked dirty, so its
 * cached product has to be built anew.
 */
#include <gtest/gtest.h>

#include "analysis/ZSectionList.h"

namespace section_list_test {

namespace {

TEST(ZSectionList, GrowsAndShrinksByPowersOfTwo) {
  ZSectionList list;
  list.SetCount(5, false);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Capacity(), 8);
  EXPECT_EQ(list[4].Section.b0, 0.0) << "new records are zero";
  EXPECT_EQ(list[4].Left, 0);
  list[0].Section.b0 = 0.5;
  list[0].Left = 1;

  list.SetCount(2, false);
  EXPECT_EQ(list.Count(), 5) << "a smaller count without shrink changes nothing";
  list.Truncate(7, false);
  EXPECT_EQ(list.Count(), 5) << "a count above the list changes nothing";
  list.SetCount(3, true);
  EXPECT_EQ(list.Count(), 3);
  // Three records need four places, so the storage changes and the kept records must move along.
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(list[0].Section.b0, 0.5) << "records before the count are kept";
  EXPECT_EQ(list[0].Left, 1);
  list.Truncate(2, false);
  EXPECT_EQ(list.Capacity(), 2);
  // A negative count acts as zero and gives up the storage too.
  list.Truncate(-4, false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(ZSectionList, KeepingOrReservingStorageLeavesItInPlace) {
  ZSectionList list;
  list.Reserve(103);
  // Reserve takes the exact number, without rounding 103 up to 128.
  EXPECT_EQ(list.Capacity(), 103);
  list.SetCount(103, false);
  EXPECT_EQ(list.Capacity(), 103) << "growth within the reserve allocates nothing";
  list.Truncate(1, true);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Capacity(), 103);
  list.Reserve(10);
  EXPECT_EQ(list.Capacity(), 103) << "a reserve never shrinks";
}

TEST(ZSectionList, DesignCopiesLeaveTheCachedBlocksToTheCopy) {
  ZFilterSection source;
  source.Design(ZFilterSectionType::Peak, 6.0, 1000.0, 48000.0, 0.7);
  // Cleared first, so that the 1 found in the copy cannot have been copied.
  source.dirty = 0;
  ZFilterSection copy;
  ZCopySectionDesign(copy, source);
  EXPECT_EQ(copy.b0, source.b0);
  EXPECT_EQ(copy.p2, source.p2);
  EXPECT_EQ(copy.gain, 6.0);
  EXPECT_EQ(copy.type, 0);
  EXPECT_EQ(copy.dirty, 1) << "any cached product is rebuilt";
  EXPECT_EQ(copy.pairBlock, nullptr);
  ZClearSectionDesign(copy);
  EXPECT_EQ(copy.b0, 0.0);
  EXPECT_EQ(copy.frequency, 0.0);
  EXPECT_EQ(copy.dirty, 1);
}

}  // namespace

}  // namespace section_list_test
