// The life of a formatted-text document: what a fresh one holds, a clone
// that outlives its source and paints the same, tag sets forgotten or
// deleted, and a caption content made from a formatter's result.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZFormatter.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/stml/ZStmlDocument.h"
#include "tests/support/ZStmlFixture.h"
#include "tests/support/ZTestImage.h"

namespace stml_lifecycle_test {

class ZStmlLifecycle : public testsupport::StmlFixture {
 protected:
  // The block painted alone into a fresh picture of 200 x 80.
  ZBitmap PaintedAlone(ZStmlBlock& block) {
    UseBitmap(200, 80);
    Paint(block, ZRect{0, 0, 199, 79});
    return *bitmap;
  }
};

TEST_F(ZStmlLifecycle, AFreshDocumentHoldsEmptySlotsAndNothingElse) {
  ZStmlDocument document;
  ASSERT_EQ(document.images.size(), 64u);
  for (const ZStmlImageSlot& slot : document.images) {
    EXPECT_EQ(slot.key, -1);
    EXPECT_EQ(slot.bitmap, nullptr);
    EXPECT_EQ(slot.mask, nullptr);
  }
  EXPECT_TRUE(document.blocks.empty());
  EXPECT_EQ(document.TagSets().Count(), 0);
  EXPECT_EQ(document.TagSets().Capacity(), 0);
}

// A container of three paragraphs cloned, the source deleted: the clone's
// blocks are new objects and paint what the source painted.
TEST_F(ZStmlLifecycle, ACloneOutlivesItsSourceAndPaintsTheSame) {
  auto source = Parse("<p>First line</p><p><b>Second</b> line</p><p><cred>Third</cred></p>");
  ASSERT_EQ(source->blocks.size(), 3u);
  const ZBitmap before = PaintedAlone(*source);
  std::vector<const ZStmlBlock*> originals;
  for (const auto& block : source->blocks) originals.push_back(block.get());

  std::unique_ptr<ZStmlBlock> clone = source->Clone();
  auto* container = dynamic_cast<ZStmlContainer*>(clone.get());
  ASSERT_NE(container, nullptr);
  // The clone is a plain container: the document part stays behind.
  EXPECT_EQ(dynamic_cast<ZStmlDocument*>(clone.get()), nullptr);
  ASSERT_EQ(container->blocks.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(container->blocks[i].get(), originals[i]);

  source.reset();
  context.document = nullptr;
  const ZBitmap after = PaintedAlone(*clone);
  EXPECT_TRUE(testsupport::SamePixels(after, before));
  EXPECT_GT(CountPainted(ZRect{0, 0, 199, 79}), 100);
}

TEST_F(ZStmlLifecycle, TagSetsAreForgottenOrDeleted) {
  auto document = Parse("<tagset name=warn><b><cred></tagset><tagset name=note><i></tagset><warn>x</warn>");
  ZStmlTagSetList& sets = document->TagSets();
  ASSERT_EQ(sets.Count(), 2);
  std::vector<ZStmlTagSet*> kept(sets.begin(), sets.end());
  const int32_t capacity = sets.Capacity();

  sets.Clear(true, false);
  EXPECT_EQ(sets.Count(), 0);
  EXPECT_EQ(sets.Capacity(), capacity);
  // Still alive: now the caller's.
  EXPECT_EQ(kept[0]->name, ZString("warn"));
  EXPECT_EQ(kept[0]->events.size(), 2u);
  for (ZStmlTagSet* set : kept) delete set;

  document->SetText(ZString("<tagset name=a><b></tagset>t"));
  ASSERT_EQ(sets.Count(), 1);
  document->ClearTagSets();
  EXPECT_EQ(sets.Count(), 0);
  EXPECT_EQ(sets.Capacity(), 0);
}

// "{0} dB" with 3 becomes a single-line caption centred vertically; the
// formatter's later arguments do not reach it.
TEST_F(ZStmlLifecycle, AFormattedContentKeepsTheTextItWasMadeWith) {
  ZFormatter formatter(ZString("{0} dB"));
  formatter.AddInteger(3);
  const ZControlContentRef content = ZControlContentRef::FromFormatted(formatter, 24);
  EXPECT_EQ(content.Count(), 1);
  EXPECT_EQ(content.GetText(), ZString("3 dB"));
  EXPECT_EQ(content->textFlags, 24);

  ZControl control;
  auto paint = [&](const ZControlContentRef& ref) {
    UseBitmap(120, 40);
    drawer->control = &control;
    ref->Paint(ref, *drawer, ZRect{0, 0, 119, 39}, nullptr, 255);
    return *bitmap;
  };
  const ZBitmap shown = paint(content);
  const ZBitmap expected = paint(ZControlContentRef::FromString(ZString("3 dB"), 24));
  EXPECT_TRUE(testsupport::SamePixels(shown, expected));
  // One line in the middle rows: nothing near the top or the bottom edge.
  const ZRect ink = PaintedBounds();
  EXPECT_GT(ink.top, 8);
  EXPECT_LT(ink.bottom, 31);
  EXPECT_LT(ink.bottom - ink.top, 20);

  formatter.AddInteger(7);
  formatter.AddString(ZString("changed"));
  EXPECT_EQ(content.GetText(), ZString("3 dB"));
  EXPECT_TRUE(testsupport::SamePixels(paint(content), shown));
}

}  // namespace stml_lifecycle_test
