/*
 * Checks how a text picks its storage and when it moves between the three kinds: a borrowed
 * literal, characters held inline, or a counted heap block. The tests read Kind(),
 * BlockCapacity(), ShareCount() and raw data pointers, because two texts can compare equal while
 * being stored differently. ZString, ZShortString and ZTinyString follow the same copy rule but
 * have different inline room, so copying between them can change the kind. Later cases cover raw
 * byte moves, copies made from several threads and a length too large to allocate.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/ZString.h"

namespace string_storage_test {

namespace {

ZString Repeat(char16_t c, int n) { return ZString(std::u16string(static_cast<size_t>(n), c)); }

TEST(ZStringStorage, BlockSizeIsSmallestPowerOfTwoOfTwiceLengthPlusTen) {
  struct Case { int32_t chars, bytes; };
  for (Case c : {Case{0, 16}, {3, 16}, {4, 32}, {11, 32}, {24, 64}, {30, 128}, {59, 128}, {60, 256}, {123, 256},
                 {124, 512}, {251, 512}, {252, 1024}}) {
    // The values sit on both sides of each step: 3 characters need 2 * 3 + 10 = 16 bytes and fit
    // exactly, while 4 need 18 and go up to 32. Likewise 59 gives 128 and 60 gives 256.
    EXPECT_EQ(ztext::BlockSize(c.chars), c.bytes) << c.chars;
  }
}

TEST(ZStringStorage, EmptyTextIsTheSharedEmptyLiteral) {
  ZString a, b;
  EXPECT_EQ(a.Length(), 0);
  EXPECT_EQ(a.Kind(), ztext::kLiteral);
  EXPECT_EQ(a.Data8(), b.Data8());
  EXPECT_STREQ(a.Data8(), "");
}

TEST(ZStringStorage, LiteralCopyBorrowsThePointer) {
  static const char kText[] = "Gain";
  ZString a(kText);
  ZString b(a);
  ZShortString s(a);
  // "Gain" is one character too long for the inline room of a ZTinyString, yet nothing is
  // allocated, because a literal is borrowed whatever its length.
  ZTinyString t(a);
  EXPECT_EQ(b.Kind(), ztext::kLiteral);
  EXPECT_EQ(b.Data8(), kText);
  EXPECT_EQ(s.Data8(), kText);
  EXPECT_EQ(t.Data8(), kText);
  EXPECT_EQ(b.Length(), 4);
}

TEST(ZStringStorage, CopyRuleInlinesShortTextsAndSharesLongOnes) {
  ZString shared59 = Repeat(u'a', 59);
  shared59.Reserve(100);  // move it into a heap block
  ASSERT_EQ(shared59.Kind(), ztext::kShared);
  // The length decides, not the source's storage: 59 characters fit inline, so the copy leaves the
  // heap block alone and its count stays at 1.
  ZString copy59(shared59);
  EXPECT_EQ(copy59.Kind(), ztext::kInline);
  EXPECT_EQ(shared59.ShareCount(), 1);
  EXPECT_EQ(copy59, shared59);

  ZString long60 = Repeat(u'b', 60);
  ASSERT_EQ(long60.Kind(), ztext::kShared);
  {
    ZString copy60(long60);
    EXPECT_EQ(copy60.Data16(), long60.Data16());
    EXPECT_EQ(long60.ShareCount(), 2);
  }
  EXPECT_EQ(long60.ShareCount(), 1);
}

TEST(ZStringStorage, SmallerSizesInlineOrAllocateByTheirRoom) {
  // The source holds its 30 characters inline and so has no block to share. The smaller target
  // must allocate its own: 2 * 30 + 10 = 70, rounded up to 128.
  ZShortString fromInline30(Repeat(u'x', 30));
  EXPECT_EQ(fromInline30.Kind(), ztext::kShared);
  EXPECT_EQ(fromInline30.BlockCapacity(), 128);
  EXPECT_EQ(fromInline30.ShareCount(), 1);
  ZShortString fromInline23(Repeat(u'x', 23));
  EXPECT_EQ(fromInline23.Kind(), ztext::kInline);

  ZTinyString abc(ZString(u"abc"));
  EXPECT_EQ(abc.Kind(), ztext::kInline);
  ZTinyString abcd(ZString(u"abcd"));
  EXPECT_EQ(abcd.Kind(), ztext::kShared);
  EXPECT_EQ(abcd.BlockCapacity(), 32);
  EXPECT_EQ(abcd, "abcd");
  ZString back(abcd);  // 4 characters fit inline in a ZString
  EXPECT_EQ(back.Kind(), ztext::kInline);
  EXPECT_EQ(back, "abcd");
}

TEST(ZStringStorage, WritingASharedBlockLeavesTheOtherHolderAlone) {
  ZString a = Repeat(u'q', 80);
  ZString b(a);
  // MakeUnique has to come before the write. Until then both texts point to one block, and the
  // change would show in a as well.
  b.MakeUnique();
  b.MutableData()[0] = u'Z';
  EXPECT_EQ(a.At(0), u'q');
  EXPECT_EQ(b.At(0), u'Z');
  EXPECT_EQ(a.ShareCount(), 1);
  EXPECT_EQ(b.ShareCount(), 1);
  EXPECT_NE(a.Data16(), b.Data16());
}

TEST(ZStringStorage, ReserveGrowsByPowersOfTwoAndNeverShrinks) {
  ZString t = Repeat(u'r', 200);
  // 200 characters need 410 bytes, hence 512. Reserving 300 needs 610 and moves the text to 1024.
  ASSERT_EQ(t.BlockCapacity(), 512);
  const char16_t* before = t.Data16();
  t.Reserve(200);
  EXPECT_EQ(t.BlockCapacity(), 512);
  EXPECT_EQ(t.Data16(), before);
  t.Reserve(300);
  EXPECT_EQ(t.BlockCapacity(), 1024);
  EXPECT_EQ(t.Length(), 200);
  EXPECT_EQ(t, Repeat(u'r', 200));
  t.Reserve(10);
  EXPECT_EQ(t.BlockCapacity(), 1024);
}

TEST(ZStringStorage, ReserveBelowTheLengthKeepsThePrefix) {
  ZString literal("0123456789");
  // A literal has to be copied into storage of its own, and only the reserved 5 characters come
  // along. Text that is already inline, as below, stays whole.
  literal.Reserve(5);
  EXPECT_EQ(literal.Kind(), ztext::kInline);
  EXPECT_EQ(literal, "01234");

  ZString inlineText(u"0123456789");
  inlineText.Reserve(5);
  EXPECT_EQ(inlineText, "0123456789");

  ZString long1 = Repeat(u's', 100);
  ZString long2(long1);
  // The block has two holders, so long2 must leave it. It takes just 3 characters, which fit
  // inline, and gives its share back.
  long2.Reserve(3);
  EXPECT_EQ(long2.Kind(), ztext::kInline);
  EXPECT_EQ(long2, "sss");
  EXPECT_EQ(long1.ShareCount(), 1);
}

TEST(ZStringStorage, LiteralBytesWidenBySignExtension) {
  ZString t("\x41\xE9");
  t.MakeUnique();
  EXPECT_EQ(t.Kind(), ztext::kInline);
  EXPECT_EQ(t.At(0), u'A');
  // As a signed byte 0xE9 is -23, which widens to 0xFFE9 and not to 0x00E9.
  EXPECT_EQ(t.At(1), char16_t(0xFFE9));
}

TEST(ZStringStorage, SelfAssignmentKeepsTheBlock) {
  ZString t = Repeat(u'k', 70);
  const char16_t* block = t.Data16();
  ZString& alias = t;
  // The count is 1 here, so dropping the old block before taking the new share would free the very
  // text being assigned.
  t = alias;
  EXPECT_EQ(t.Data16(), block);
  EXPECT_EQ(t.ShareCount(), 1);
  EXPECT_EQ(t, Repeat(u'k', 70));
}

TEST(ZStringStorage, AssignmentReleasesTheOldStorage) {
  ZString a = Repeat(u'a', 70);
  ZString b(a);
  EXPECT_EQ(a.ShareCount(), 2);
  b = "lit";
  EXPECT_EQ(a.ShareCount(), 1);
  EXPECT_EQ(b.Kind(), ztext::kLiteral);
  b = a;
  EXPECT_EQ(a.ShareCount(), 2);
}

TEST(ZStringStorage, TextsMovedAsRawBytesStayValid) {
  // Arrays relocate texts with memcpy; an inline text must not point into itself.
  alignas(ZString) unsigned char raw[2][sizeof(ZString)];
  new (raw[0]) ZString(u"inline text");
  std::memcpy(raw[1], raw[0], sizeof(ZString));
  auto* moved = reinterpret_cast<ZString*>(raw[1]);
  EXPECT_EQ(*moved, "inline text");
  // Both buffers now hold the bytes of one text, so the destructor may run on only one of them.
  // Running it on raw[0] too would release the text twice.
  moved->~ZString();
}

TEST(ZStringStorage, ThreadsCopyAndDropOneSharedBlock) {
  const ZString shared = Repeat(u'm', 500);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        ZString a(shared);
        ZString b = a;
        // At 500 characters every copy, including the one of another size, shares the block, so
        // each pass adds and drops three shares.
        ZShortString c(b);
        if (c.Length() != 500) std::abort();
      }
    });
  }
  for (auto& th : threads) th.join();
  // Read after all threads have joined: a lost update among the 480000 copies would leave the
  // count off 1 or free the block early.
  EXPECT_EQ(shared.ShareCount(), 1);
}

}  // namespace

namespace {

TEST(ZStringStorage, ReserveRefusesLengthsWhoseBlockWouldWrap) {
  ZString t(u"abc");
  // 2 * 0x7ffffff0 + 10 is 0xffffffea, and the next power of two is 2^32, which no longer fits in
  // 32 bits. The call must throw before it touches the text.
  EXPECT_THROW(t.Reserve(0x7ffffff0), std::bad_alloc);
  EXPECT_EQ(t, "abc");  // unchanged
}

}  // namespace

}  // namespace string_storage_test
