// A parsed formatted text: a column of blocks (paragraphs, table rows,
// lines, rectangles, indicators), laid out for a size and painted through
// any drawer in the current style's fonts, colours and metrics.
//
// SetText reads the mark-up with the settings XML reader in its event mode;
// the document is the reader's handler, and the parser is a state machine
// over its events that builds no tree:
//   - style stacks (font, colour with custom colour, alpha), each keeping a
//     base entry that surplus end tags never pop;
//   - the current container (the document or a cell; none between a row's
//     start and its first cell, and after a cell's end: text there is
//     dropped) and the current paragraph (none: the next text opens one);
//   - the open rows, innermost last;
//   - named tag sets, recorded between `tagset` tags and replayed where
//     their name is used as a tag.
// Mark-up that the reader rejects raises its ZException ("Invalid file
// contents. ...", code 256) out of SetText; the blocks parsed before stay.
// A tag set that uses its own name, directly or through others, replays at
// most kMaxReplayDepth deep, and one text replays at most
// kMaxReplayedTags recorded tags: deeper or further replays are skipped, so
// no text replays without end. Rows, cells and items closed in another
// order than they were opened never read outside the row stack; where the
// row now innermost has no cell, the document becomes the container.
//
// The document's image slots (a key, a bitmap or a mask, not owned) are
// filled by no part of the system: `img` with an "id" or "number" shows
// nothing.
//
// Life of a document (other parts of the framework call the object a
// formatted-text object, ZStmlText):
//   constructor  blocks none, the 64 image slots empty (InitSlots), no tag
//                sets
//   copy         clones of the blocks (ZStmlContainer's copy), the image
//                slots and the single-line flag; the tag sets are not
//                copied (the copy starts a fresh parse state)
//   Clone        through the container: a plain ZStmlContainer holding
//                clones of the blocks, without the document part
//   destructor   the tag sets (ClearTagSets), then the blocks
//
// GUI thread only; parsing allocates per run, block and recorded tag.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "gui/stml/ZStmlBlock.h"

class ZAlphaMask;
class ZBitmap;
class ZStmlParagraph;
class ZStmlRow;

struct ZStmlImageSlot {
  int32_t key = -1;
  ZBitmap* bitmap = nullptr;
  ZAlphaMask* mask = nullptr;
};

// One recorded tag of a tag set.
struct ZStmlTagEvent {
  ZString name;
  ZXmlAttributeList attributes;
  bool closing = false;
};

// The tags recorded between `tagset` tags under the set's name.
struct ZStmlTagSet {
  ZString name;
  std::vector<ZStmlTagEvent> events;
};

// A document's tag sets, owned. Clear with detachOnly forgets the sets
// without deleting them (for a caller that took them over); otherwise each
// set is deleted with its recorded tags. freeStorage releases the list's
// storage too; the count becomes 0 in every case.
class ZStmlTagSetList : public ZPointerArray<ZStmlTagSet> {
 public:
  void Clear(bool detachOnly, bool freeStorage) { DeleteAll(detachOnly, freeStorage); }
};

class ZStmlDocument : public ZStmlContainer, private ZXmlHandler {
 public:
  static constexpr int32_t kImageSlots = 64;
  static constexpr int32_t kMaxReplayDepth = 16;
  static constexpr int32_t kMaxReplayedTags = 1 << 16;

  ZStmlDocument();
  // Clones of the blocks, the same image slots and single-line flag, and an
  // empty parse state.
  ZStmlDocument(const ZStmlDocument& other);
  ~ZStmlDocument() override;

  // Reset, then parses the mark-up into further blocks.
  void SetText(const ZString& markup);
  // The parse state to its start; the blocks, the image slots and the row
  // stack stay.
  void Reset();

  // The slot of a key (searched from its hashed start, cyclically), or null.
  const ZStmlImageSlot* FindImage(uint32_t key) const;
  // Every image slot empty: key -1, no bitmap, no mask.
  void InitSlots();
  // The tag sets deleted and their storage released (a parse starts with
  // it, the destructor ends with it).
  void ClearTagSets() { tagSets_.Clear(false, true); }
  // The tag sets the last parse recorded, in recording order.
  const ZStmlTagSetList& TagSets() const { return tagSets_; }
  ZStmlTagSetList& TagSets() { return tagSets_; }

  // New paragraphs are single-line (the content's single-line option).
  bool defaultSingleLine = false;
  std::array<ZStmlImageSlot, kImageSlots> images;

 private:
  bool OnElement(const ZString& name, ZXmlAttributeList& attributes, bool closing) override;
  bool OnText(const ZString& text) override;

  void OnTag(const ZString& name, const ZXmlAttributeList& attributes, bool closing);
  void ReplayTagSets(const ZString& name, bool closing);
  void ApplyStyle();
  void NewParagraph();
  void AppendToParagraph(const ZString& text, bool trimStart);
  void AddInlineImage(const ZXmlAttributeList& attributes);
  void AddBlock(std::unique_ptr<ZStmlBlock> block);
  void ParagraphTag(const ZXmlAttributeList& attributes);
  void FontTag(int32_t index, bool closing);
  void ColorTag(int32_t index, bool closing, ZColor custom);
  void AlphaTag(const ZXmlAttributeList& attributes, bool closing);
  void HighlightTag(bool closing);
  void RowTag(const ZXmlAttributeList& attributes, bool closing);
  void CellTag(const ZXmlAttributeList& attributes, bool closing);
  void ListItemTag(const ZXmlAttributeList& attributes, bool closing);
  // After a row closes: the last cell of the row now innermost, or the
  // document.
  void ContainerAfterRow();

  std::vector<int32_t> fonts_;
  std::vector<int32_t> colors_;
  std::vector<ZColor> customColors_;
  std::vector<uint8_t> alphas_;
  int32_t highlightCount_ = 0;
  ZStmlContainer* container_ = nullptr;
  ZStmlParagraph* paragraph_ = nullptr;
  std::vector<ZStmlRow*> rows_;
  uint8_t alignment_ = 0;
  ZStmlTagSetList tagSets_;
  ZStmlTagSet* recording_ = nullptr;
  int32_t replayDepth_ = 0;
  int32_t replayedTags_ = 0;
};

// Paints a document as a control's content does: the context from the
// drawer, the font index (0 for -1) and the colour (the style's text colour
// when its alpha is 0); lays the document out for the rectangle and paints
// its background and blocks top to bottom.
void ZPaintStml(ZStmlDocument& document, ZDrawer& drawer, ZRect rect, bool inverted, int32_t fontIndex, ZColor color);
