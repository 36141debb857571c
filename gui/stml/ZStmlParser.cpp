// The mark-up handler of ZStmlDocument: the tags and their actions.

#include "gui/stml/ZStmlDocument.h"
#include "gui/stml/ZStmlParagraph.h"
#include "gui/stml/ZStmlRow.h"

namespace {

// The order of these values is part of the logic: OnTag turns differences between neighbours into
// font, colour and alignment numbers, and StmlTagOf tests a range of them. A new tag needs its
// name at the same place in kStmlTagNames and must not split the groups b to s, l1 to l4, cred to
// cblue, left to justify or img to indicator.
enum StmlTag : int32_t {
  kTagB, kTagI, kTagS, kTagL1, kTagL2, kTagL3, kTagL4, kTagNormal, kTagCd, kTagCred, kTagCgreen, kTagCblue,
  kTagCi, kTagC, kTagAlpha, kTagLeft, kTagCenter, kTagRight, kTagJustify, kTagP, kTagHeader1, kTagHeader2,
  kTagTr, kTagTd, kTagImg, kTagHline, kTagRectangle, kTagIndicator, kTagLi, kTagSpacer, kTagCount
};

// In the order the names are compared; no lookup structure is built.
constexpr const char* kStmlTagNames[kTagCount] = {
    "b",       "i",       "s",     "l1",    "l2",    "l3",      "l4",     "normal", "cd",    "cred",
    "cgreen",  "cblue",   "ci",    "c",     "alpha", "left",    "center", "right",  "justify", "p",
    "header1", "header2", "tr",    "td",    "img",   "hline",   "rectangle", "indicator", "li", "spacer"};

// Returns kTagCount for a name that is not built in, which OnTag's default case passes on to the
// tag sets.
int32_t StmlTagOf(const ZString& name, bool closing) {
  for (int32_t t = 0; t < kTagCount; ++t) {
    if (!ZStmlNameIs(name, kStmlTagNames[t])) continue;
    // The element tags act on their start only; their end tags go on to
    // the tag sets.
    if (closing && t >= kTagImg && t <= kTagIndicator) return kTagCount;
    return t;
  }
  return kTagCount;
}

const ZXmlAttributeList kNoStmlAttributes;

}  // namespace

bool ZStmlDocument::OnElement(const ZString& name, ZXmlAttributeList& attributes, bool closing) {
  OnTag(name, attributes, closing);
  return false;
}

bool ZStmlDocument::OnText(const ZString& text) {
  AppendToParagraph(text, true);
  return false;
}

void ZStmlDocument::OnTag(const ZString& name, const ZXmlAttributeList& attributes, bool closing) {
  // Tested before the recording check below; otherwise the end tag would be recorded like the rest
  // and recording would never stop.
  if (ZStmlNameIs(name, "tagset")) {
    if (closing) {
      recording_ = nullptr;
      return;
    }
    auto set = std::make_unique<ZStmlTagSet>();
    for (const ZXmlAttribute& a : attributes)
      if (ZStmlNameIs(a.name, "name")) set->name = a.value;
    // The release below hands the set over to tagSets_; recording_ merely points into it until the
    // end tag clears the pointer or another set's start replaces it.
    recording_ = set.get();
    tagSets_.Add(set.get());
    set.release();
    return;
  }
  // A recorded tag has no effect now; it acts when ReplayTagSets passes it through OnTag again.
  if (recording_) {
    recording_->events.push_back({name, attributes, closing});
    return;
  }
  const int32_t tag = StmlTagOf(name, closing);
  switch (tag) {
    case kTagB:
    case kTagI:
    case kTagS:
      // b, i and s give 1, 2 and 3, and l1 to l4 below continue with 4 to 7; 0 belongs to normal.
      FontTag(tag - kTagB + 1, closing);
      break;
    case kTagL1:
    case kTagL2:
    case kTagL3:
    case kTagL4:
      FontTag(tag - kTagL1 + 4, closing);
      break;
    case kTagNormal:
      FontTag(0, closing);
      break;
    case kTagCd:
      ColorTag(0, closing, ZColor());
      break;
    case kTagCred:
    case kTagCgreen:
    case kTagCblue:
      ColorTag(tag - kTagCred + 2, closing, ZColor());
      break;
    case kTagCi:
      HighlightTag(closing);
      break;
    case kTagC:
      if (closing) {
        ColorTag(0, true, ZColor());
      } else {
        for (const ZXmlAttribute& a : attributes)
          if (ZStmlNameIs(a.name, "color")) ColorTag(0, false, ZStmlReadColor(a.value));
      }
      break;
    case kTagAlpha:
      AlphaTag(attributes, closing);
      break;
    case kTagLeft:
    case kTagCenter:
    case kTagRight:
    case kTagJustify:
      if (closing) {
        paragraph_ = nullptr;
      } else {
        // Gives 0 to 3 for left, center, right and justify, the same numbers as the paragraph's
        // alignment flags. The end tag leaves alignment_ as it is.
        alignment_ = static_cast<uint8_t>(tag - kTagLeft);
        ParagraphTag(attributes);
      }
      break;
    case kTagP:
      if (closing) {
        paragraph_ = nullptr;
      } else {
        ParagraphTag(attributes);
      }
      break;
    case kTagHeader1:
    case kTagHeader2:
      if (closing) {
        FontTag(0, true);
        ParagraphTag(kNoStmlAttributes);
        ParagraphTag(kNoStmlAttributes);
      } else {
        // With no paragraph open, as after an end tag p, the header starts without the two extra
        // paragraph calls. Its end makes them unconditionally.
        if (paragraph_) {
          ParagraphTag(attributes);
          ParagraphTag(attributes);
        }
        // The same font numbers as l1 and l2.
        FontTag(tag == kTagHeader1 ? 4 : 5, false);
      }
      break;
    case kTagTr:
      RowTag(attributes, closing);
      break;
    case kTagTd:
      CellTag(attributes, closing);
      break;
    case kTagImg:
      AddInlineImage(attributes);
      break;
    case kTagHline:
      if (container_) {
        auto line = std::make_unique<ZStmlLine>();
        line->ReadAttributes(attributes);
        AddBlock(std::move(line));
        // Text that follows must not continue in the paragraph above the line.
        paragraph_ = nullptr;
      }
      break;
    case kTagRectangle: {
      auto rectangle = std::make_unique<ZStmlRectangle>();
      rectangle->ReadAttributes(attributes);
      AddBlock(std::move(rectangle));
      break;
    }
    case kTagIndicator: {
      auto indicator = std::make_unique<ZStmlIndicator>();
      indicator->ReadAttributes(attributes);
      AddBlock(std::move(indicator));
      break;
    }
    case kTagLi:
      ListItemTag(attributes, closing);
      break;
    case kTagSpacer:
      AppendToParagraph(ZString(" "), false);
      break;
    default:
      ReplayTagSets(name, closing);
      break;
  }
}

// A set's events are copied before each is replayed: a replayed `tagset`
// may add sets, and a replay while recording may add events, both to the
// lists walked here.
void ZStmlDocument::ReplayTagSets(const ZString& name, bool closing) {
  // A set may contain its own name, which leads through OnTag back to here. The depth limit ends
  // such recursion, and replayedTags_, counted across all levels, also bounds sets that multiply
  // each other. Returning before the increment keeps the depth balanced.
  if (replayDepth_ >= kMaxReplayDepth) return;
  ++replayDepth_;
  const int32_t setCount = tagSets_.Count();
  for (int32_t s = 0; s < setCount; ++s) {
    ZStmlTagSet* set = tagSets_[s];
    // The lengths must agree first, as only name.Length() characters are compared. The walk goes
    // on after a match, so sets sharing a name are all replayed, in the order they were added.
    if (set->name.Length() != name.Length() || set->name.CompareNoCase(0, name, 0, name.Length()) != 0) continue;
    const size_t count = set->events.size();
    for (size_t k = 0; k < count && replayedTags_ < kMaxReplayedTags; ++k) {
      // An end tag undoes the set backwards: recorded starts are replayed as ends and recorded
      // ends are skipped. A set of b, cred opens as b, cred and closes as cred, b.
      const size_t e = closing ? count - 1 - k : k;
      if (closing && set->events[e].closing) continue;
      const ZStmlTagEvent event = set->events[e];
      ++replayedTags_;
      OnTag(event.name, event.attributes, closing ? true : event.closing);
    }
  }
  --replayDepth_;
}

void ZPaintStml(ZStmlDocument& document, ZDrawer& drawer, ZRect rect, bool inverted, int32_t fontIndex, ZColor color) {
  ZStmlContext context;
  context.document = &document;
  context.drawer = &drawer;
  context.defaultFont = fontIndex == -1 ? 0 : fontIndex;
  context.defaultColor = color.Alpha() == 0 ? drawer.GetColor(0) : color;
  // Layout has to come first: cells place their content vertically by the height it stores.
  document.Layout(context, rect.Width(), rect.Height());
  document.Paint(context, rect, inverted);
}
