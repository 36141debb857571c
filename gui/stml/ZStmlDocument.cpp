/*
 * Builds the block tree of a formatted text while the XML reader walks the mark-up. SetText resets
 * the parse state and starts the reader; the tag handlers then push and pop style stacks, open
 * paragraphs, rows and cells, and text goes to the last run of the current paragraph. The current
 * container, paragraph and open rows are raw pointers to blocks that their parents own, so they
 * hold only while those blocks stand. Where no container is open there is no current paragraph
 * either, and content handlers must check that before adding anything.
 */
#include "gui/stml/ZStmlDocument.h"

#include "core/ZException.h"
#include "gui/ZStdIconTable.h"
#include "gui/stml/ZStmlParagraph.h"
#include "gui/stml/ZStmlRow.h"
#include "settings/ZXmlReader.h"

ZStmlDocument::ZStmlDocument() {
  InitSlots();
  Reset();
}

ZStmlDocument::ZStmlDocument(const ZStmlDocument& other)
    : ZStmlContainer(other), defaultSingleLine(other.defaultSingleLine), images(other.images) {
  // The other document's parse pointers lead into its own blocks, so they are not taken over;
  // Reset makes this copy its own container.
  Reset();
}

ZStmlDocument::~ZStmlDocument() { ClearTagSets(); }

void ZStmlDocument::InitSlots() { images.fill(ZStmlImageSlot{}); }

void ZStmlDocument::Reset() {
  // Index -1 stands for the context's default font or colour and is resolved only when the run is
  // painted or measured.
  fonts_.assign(1, -1);
  colors_.assign(1, -1);
  customColors_.assign(1, ZColor());
  alphas_.assign(1, 255);
  highlightCount_ = 0;
  container_ = this;
  paragraph_ = nullptr;
  alignment_ = 0;
  recording_ = nullptr;
  ClearTagSets();
  replayDepth_ = 0;
  replayedTags_ = 0;
}

void ZStmlDocument::SetText(const ZString& markup) {
  Reset();
  ZXmlReader reader(markup);
  Parse(reader);
}

const ZStmlImageSlot* ZStmlDocument::FindImage(uint32_t key) const {
  // Folds the key's four bytes together to pick the first slot: key 0x0102 gives 0x0103, which
  // modulo 64 is slot 3.
  const uint32_t start = (key ^ key >> 8 ^ key >> 16 ^ key >> 24) % kImageSlots;
  for (uint32_t i = 0; i < kImageSlots; ++i) {
    const ZStmlImageSlot& slot = images[(start + i) % kImageSlots];
    // An empty slot is skipped and does not end the search, so a missing key costs all 64 probes.
    // Because -1 marks an empty slot, key 0xFFFFFFFF is never found.
    if (slot.key != -1 && static_cast<uint32_t>(slot.key) == key) return &slot;
  }
  return nullptr;
}

// --- building blocks

void ZStmlDocument::NewParagraph() {
  auto paragraph = std::make_unique<ZStmlParagraph>();
  paragraph->flags = static_cast<uint8_t>(alignment_ | (defaultSingleLine ? ZStmlParagraph::kSingleLine : 0));
  // A paragraph starts with one empty run in the current style; ApplyStyle and AppendToParagraph
  // rely on runs.back() existing.
  auto run = std::make_unique<ZStmlRun>();
  run->fontIndex = fonts_.back();
  run->colorIndex = colors_.back();
  run->customColor = customColors_.back();
  run->alpha = alphas_.back();
  run->highlight = highlightCount_ > 0;
  paragraph->runs.push_back(std::move(run));
  paragraph_ = paragraph.get();
  container_->blocks.push_back(std::move(paragraph));
}

void ZStmlDocument::ApplyStyle() {
  if (!paragraph_) NewParagraph();
  // Text already written keeps its style, so a change needs a new run, but an empty last run is
  // restyled in place. A font tag directly followed by a colour tag thus leaves one new run, not
  // two.
  if (paragraph_->runs.back()->text.Length() > 0) paragraph_->runs.push_back(std::make_unique<ZStmlRun>());
  ZStmlRun& run = *paragraph_->runs.back();
  run.fontIndex = fonts_.back();
  run.colorIndex = colors_.back();
  run.customColor = customColors_.back();
  run.alpha = alphas_.back();
  run.highlight = highlightCount_ > 0;
}

void ZStmlDocument::AppendToParagraph(const ZString& text, bool trimStart) {
  if (!container_) return;
  if (!paragraph_) NewParagraph();
  ZStmlRun& last = *paragraph_->runs.back();
  // Leading blanks go only while nothing stands before them in the paragraph; after earlier text
  // or an image they separate words and stay.
  if (trimStart && paragraph_->runs.size() == 1 && last.text.IsEmpty()) {
    ZString trimmed = text;
    trimmed.TrimLeft();
    last.text.Append(trimmed);
  } else {
    last.text.Append(text);
  }
}

void ZStmlDocument::AddInlineImage(const ZXmlAttributeList& attributes) {
  if (!container_) return;
  auto image = std::make_unique<ZStmlImage>();
  ZStmlImage* element = image.get();
  ApplyStyle();
  ZStmlRun& run = *paragraph_->runs.back();
  run.element = std::move(image);
  // The space is the one text position that the image takes up in the text source. It also makes
  // the run non-empty, so the next ApplyStyle opens a fresh run and later text does not join the
  // image's.
  run.text = ZString(" ");
  ApplyStyle();
  element->ReadAttributes(attributes);
}

void ZStmlDocument::AddBlock(std::unique_ptr<ZStmlBlock> block) {
  if (container_) container_->blocks.push_back(std::move(block));
}

void ZStmlDocument::ParagraphTag(const ZXmlAttributeList& attributes) {
  if (!container_) return;
  NewParagraph();
  paragraph_->ReadAttributes(attributes);
}

// --- style stacks

void ZStmlDocument::FontTag(int32_t index, bool closing) {
  if (!closing) {
    fonts_.push_back(index);
  } else if (fonts_.size() > 1) {
    fonts_.pop_back();
  }
  // The stacks change even with no container open, so a font set between two cells applies in the
  // next one. ApplyStyle itself may open a paragraph and needs the container.
  if (container_) ApplyStyle();
}

void ZStmlDocument::ColorTag(int32_t index, bool closing, ZColor custom) {
  if (!closing) {
    colors_.push_back(index);
    // Both lists grow and shrink together, so the size of one speaks for both.
    customColors_.push_back(custom);
  } else if (colors_.size() > 1) {
    colors_.pop_back();
    customColors_.pop_back();
  }
  if (container_) ApplyStyle();
}

void ZStmlDocument::AlphaTag(const ZXmlAttributeList& attributes, bool closing) {
  if (!closing) {
    // A tag without a value still pushes an entry, so that its end tag has one of its own to pop.
    uint8_t alpha = 255;
    for (const ZXmlAttribute& a : attributes)
      if (ZStmlNameIs(a.name, "value")) alpha = static_cast<uint8_t>(ZStmlReadInteger(a.value));
    alphas_.push_back(alpha);
  } else if (alphas_.size() > 1) {
    alphas_.pop_back();
  }
  if (container_) ApplyStyle();
}

void ZStmlDocument::HighlightTag(bool closing) {
  highlightCount_ += closing ? -1 : 1;
  if (container_) ApplyStyle();
}

// --- rows, cells and list items

void ZStmlDocument::ContainerAfterRow() {
  container_ = this;
  if (!rows_.empty() && !rows_.back()->cells.empty()) container_ = rows_.back()->cells.back().get();
}

void ZStmlDocument::RowTag(const ZXmlAttributeList& attributes, bool closing) {
  if (!closing) {
    if (!container_) return;
    auto row = std::make_unique<ZStmlRow>();
    row->ReadAttributes(attributes);
    rows_.push_back(row.get());
    container_->blocks.push_back(std::move(row));
    container_ = nullptr;
  } else {
    if (rows_.empty()) return;
    rows_.pop_back();
    ContainerAfterRow();
  }
  paragraph_ = nullptr;
}

void ZStmlDocument::CellTag(const ZXmlAttributeList& attributes, bool closing) {
  if (rows_.empty()) return;
  ZStmlRow& row = *rows_.back();
  if (!closing) {
    auto cell = std::make_unique<ZStmlCell>();
    cell->ReadAttributes(attributes);
    container_ = cell.get();
    row.cells.push_back(std::move(cell));
  } else {
    if (row.cells.empty()) return;
    container_ = nullptr;
  }
  // The next text must open a paragraph in the new container; a kept pointer would send it into
  // the previous cell.
  paragraph_ = nullptr;
}

void ZStmlDocument::ListItemTag(const ZXmlAttributeList& attributes, bool closing) {
  if (closing) {
    if (rows_.empty()) throw ZException(ZString("Index out of range."));
    rows_.pop_back();
    ContainerAfterRow();
    paragraph_ = nullptr;
    return;
  }
  if (!container_) return;
  int32_t size = 2;
  for (const ZXmlAttribute& a : attributes)
    if (ZStmlNameIs(a.name, "size")) size = ZStmlReadInteger(a.value);
  // A list item is a row of two cells, the bullet and the content, which is why its end tag pops
  // the row stack as a row's does.
  auto row = std::make_unique<ZStmlRow>();
  auto bullet = std::make_unique<ZStmlCell>();
  bullet->autosize = true;
  bullet->vAlign = 1;
  auto image = std::make_unique<ZStmlImage>();
  image->kind = ZStmlImage::kIcon;
  // Sizes 1 and 2 have their own bullets; any other number takes the third.
  image->value = static_cast<uint32_t>(size == 1   ? ZStdIconTable::kBullet1
                                       : size == 2 ? ZStdIconTable::kBullet2
                                                   : ZStdIconTable::kBullet3);
  bullet->blocks.push_back(std::move(image));
  row->cells.push_back(std::move(bullet));
  row->cells.push_back(std::make_unique<ZStmlCell>());
  ZStmlCell* content = row->cells.back().get();
  rows_.push_back(row.get());
  container_->blocks.push_back(std::move(row));
  // Text may follow the item tag at once, with no cell tag between, so the second cell becomes the
  // container here.
  container_ = content;
  paragraph_ = nullptr;
}
