// What a label, button, menu entry, list row, tab or value display shows:
// a plain text or one supplied on demand, a formatted text (stml mark-up),
// an icon of one of five kinds beside the text, or a custom painter, with
// the font, colours, opacity, alignment and borders to use.
//
//   ZControlContent     the content's fields and setters (below); measuring
//                       and painting are the GUI's
//                       (gui/controls/ZControlContentPaint.cpp)
//   ZControlContentRef  a counted reference with copy-on-write to a block
//                       holding an atomic count and one content; a change
//                       through a reference first makes it the block's only
//                       holder (Edit), so it never shows in another
//   ZContentPainter     a custom content object (flags 0x04, owned with
//                       0x10)
//   ZContentDocument    the formatted-text document a content owns; the
//                       GUI installs the parser that makes one
//                       (InstallStmlParser: gui/controls/ZControlContentStml.cpp).
//                       Without a parser SetStml keeps the mark-up as the
//                       text, flag 0x08 without a document, painted as plain
//                       text
//
// Header-level, so that parameters, presets and modules below the GUI make
// contents without linking it. Two choices of this class:
//   - the reader stores "borderx" and "bordery" without their given flags
//     (0x20, 0x40): they count only once SetBorder also ran;
//   - kinds 0 and 1 borrow the bitmap or mask; `ownedImage` is shared
//     between a content and its copies (a shared count) and goes with the
//     last of them or when one clears.
//
// The count changes atomically; contents are read and changed on the
// user-interface thread, under the lock of the control that holds them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "core/ZFormatter.h"
#include "core/ZString.h"

class ZAlphaMask;
class ZBitmap;
class ZControlContentRef;
class ZDataNode;
class ZDrawer;
struct ZRect;

class ZContentPainter {
 public:
  virtual ~ZContentPainter() = default;
  virtual ZContentPainter* Clone() const = 0;
  virtual void Paint(const ZControlContentRef& ref, ZDrawer& drawer, const ZRect& rect, uint8_t opacity) = 0;
  virtual void GetSize(const ZControlContentRef& ref, ZDrawer& drawer, int32_t& width, int32_t& height) = 0;
  virtual bool CanWrap(const ZControlContentRef& ref) = 0;
  virtual int32_t GetWidthForHeight(const ZControlContentRef& ref, ZDrawer& drawer, int32_t height) = 0;
  virtual int32_t GetHeightForWidth(const ZControlContentRef& ref, ZDrawer& drawer, int32_t width,
                                    int32_t* widthUsed) = 0;
  virtual int32_t GetMinWidth(const ZControlContentRef& ref, ZDrawer& drawer) = 0;
  virtual int32_t GetMinHeight(const ZControlContentRef& ref, ZDrawer& drawer) = 0;
};

class ZContentDocument {
 public:
  virtual ~ZContentDocument() = default;
  // A copy that keeps the single-line mark.
  virtual ZContentDocument* Clone() const = 0;
};

// What an icon of a content resolves to: a bitmap (kinds 0, 3, 4) or a mask
// (kinds 1, 2); both null when there is none.
struct ZContentImage {
  const ZBitmap* bitmap = nullptr;
  ZAlphaMask* mask = nullptr;
  bool IsEmpty() const { return bitmap == nullptr && mask == nullptr; }
};

class ZControlContent {
 public:
  static constexpr uint16_t kHasText = 0x01;
  static constexpr uint16_t kHasIcon = 0x02;
  static constexpr uint16_t kCustomPainting = 0x04;
  static constexpr uint16_t kFormattedText = 0x08;
  static constexpr uint16_t kOwnsPainter = 0x10;
  static constexpr uint16_t kBorderXGiven = 0x20;
  static constexpr uint16_t kBorderYGiven = 0x40;
  static constexpr uint8_t kSingleLine = 0x10;

  using TextProvider = std::function<void(ZString& out, const ZControlContentRef& ref)>;
  using IconProvider = std::function<const ZBitmap*(const ZControlContentRef& ref)>;
  using PaintCallback =
      std::function<void(const ZControlContentRef& ref, ZDrawer& drawer, const ZRect& rect, uint8_t opacity)>;
  // Makes the document of a mark-up (null on malformed mark-up is not
  // allowed: the parser raises), its new paragraphs single-line or not.
  using StmlParser = ZContentDocument* (*)(const ZString& markup, bool singleLine);

  ZControlContent() { Clear(); }
  ZControlContent(const ZControlContent& other);
  ZControlContent& operator=(const ZControlContent&) = delete;
  virtual ~ZControlContent() { ReleaseOwned(); }

  // The kind fields back to their start; explicitColor, the borders and
  // the alignment stay.
  void Clear();

  void SetText(const ZString& value) {
    flags |= kHasText;
    text = value;
    textProvider = nullptr;
  }
  void SetIcon(const ZBitmap* bitmap) {
    icon = reinterpret_cast<intptr_t>(bitmap);
    iconKind = 0;
    flags |= kHasIcon;
  }
  void SetMaskIcon(ZAlphaMask* mask, int32_t colorIndex) {
    icon = reinterpret_cast<intptr_t>(mask);
    iconColorIndex = colorIndex;
    iconKind = 1;
    flags |= kHasIcon;
  }
  void SetStdIcon(int32_t number) {
    icon = number;
    iconKind = 2;
    flags |= kHasIcon;
  }
  void SetStyleBitmap(int32_t number) {
    icon = number;
    iconKind = 3;
    flags |= kHasIcon;
  }
  void SetIconProvider(IconProvider provider) {
    iconProvider = std::move(provider);
    iconKind = 4;
    flags |= kHasIcon;
  }
  // The formatted text of a mark-up; textFlags is 8 again afterwards.
  void SetStml(const ZString& markup);
  // Takes the document.
  void SetStmlText(ZContentDocument* document) {
    Clear();
    flags |= kFormattedText;
    stml = document;
  }
  // The custom painter, owned or borrowed.
  void SetPainter(ZContentPainter* value, bool owned) {
    if ((flags & kOwnsPainter) != 0) delete painter;
    painter = value;
    flags = static_cast<uint16_t>((flags & ~kOwnsPainter) | kCustomPainting | (owned ? kOwnsPainter : 0));
  }
  // Both borders, given; each component cut to 16 bits.
  void SetBorder(int32_t x, int32_t y) {
    flags |= kBorderXGiven | kBorderYGiven;
    borderX = static_cast<int16_t>(x);
    borderY = static_cast<int16_t>(y);
  }

  // The content keys of a GUI description ("stml", "text", "icon",
  // "bitmap", "font", "alignment", "borderx", "bordery",
  // "spacebetweentextandbitmap"), in that order (gui/controls).
  void ReadDescription(const ZDataNode& node);

  // A new content (count 1) with the 8-bit text borrowed (a literal that
  // lives as long as the program), the standard icon and the icon
  // placement (1 left of the text, 3 above).
  static void MakeTextWithOptions(ZControlContentRef& out, const char* text, int32_t iconNumber, int32_t option);

  static void InstallStmlParser(StmlParser parser) { stmlParser_.store(parser, std::memory_order_release); }
  // The font slot of a "font" keyword of a description ("normal" 0 ...
  // "blue" 12), ASCII case ignored; -1 for a text that names none.
  static int32_t FontIndexOf(const ZString& keyword);
  static StmlParser CurrentStmlParser() { return stmlParser_.load(std::memory_order_acquire); }

  // --- measuring and painting (gui/controls/ZControlContentPaint.cpp)
  void GetSize(const ZControlContentRef& ref, ZDrawer& drawer, int32_t& width, int32_t& height) const;
  int32_t GetHeightForWidth(const ZControlContentRef& ref, ZDrawer& drawer, int32_t width, int32_t* widthUsed) const;
  int32_t GetWidthForHeight(const ZControlContentRef& ref, ZDrawer& drawer, int32_t height) const;
  int32_t GetMinWidth(const ZControlContentRef& ref, ZDrawer& drawer) const;
  int32_t GetMinHeight(const ZControlContentRef& ref, ZDrawer& drawer) const;
  bool CanWrap(const ZControlContentRef& ref) const;
  void Paint(const ZControlContentRef& ref, ZDrawer& drawer, const ZRect& rect, const uint8_t* alignmentByte,
             uint8_t opacity) const;
  int32_t GetBorderX(ZDrawer& drawer) const;
  int32_t GetBorderY(ZDrawer& drawer) const;
  int32_t GetIconSpacing(ZDrawer& drawer) const;
  // Every " # " (searched from the start, then from just behind each
  // replacement) becomes one blank.
  static ZString ReplaceColumnMarks(const ZString& text);
  void PaintIcon(ZDrawer& drawer, const ZRect& rect, const ZContentImage& image, uint8_t fitFlags, uint8_t opacity,
                 int32_t mode) const;

  // --- fields, in their order
  uint16_t flags = 0;
  ZString text;
  uint8_t textFlags = 8;
  uint8_t textAlpha = 255;
  int32_t textColorIndex = 0;
  uint32_t explicitColor = 0xFFFFFFFFu;
  TextProvider textProvider;
  int32_t fontIndex = -1;
  uint8_t iconAlign = 0;
  uint8_t iconAlpha = 255;
  int32_t iconColorIndex = 1;
  int32_t iconKind = 0;
  // The bitmap or mask pointer (kinds 0, 1) or the number (2, 3).
  intptr_t icon = 0;
  IconProvider iconProvider;
  int32_t iconPlacement = 1;
  int32_t iconSpacing = 0;
  PaintCallback paintCallback;
  ZContentPainter* painter = nullptr;
  ZContentDocument* stml = nullptr;
  int16_t borderX = 0;
  int16_t borderY = 0;
  uint8_t alignment = 5;
  std::shared_ptr<ZBitmap> ownedImage;

  bool HasText() const { return (flags & kHasText) != 0; }
  bool HasIcon() const { return (flags & kHasIcon) != 0; }
  bool IsFormatted() const { return (flags & kFormattedText) != 0; }

 private:
  void ReleaseOwned() {
    if ((flags & kOwnsPainter) != 0) delete painter;
    painter = nullptr;
    delete stml;
    stml = nullptr;
    ownedImage.reset();
  }

  static inline std::atomic<StmlParser> stmlParser_{nullptr};
};

class ZControlContentRef {
 public:
  ZControlContentRef() = default;
  ZControlContentRef(const ZControlContentRef& other) : block_(other.block_) {
    if (block_ != nullptr) block_->count.fetch_add(1, std::memory_order_relaxed);
  }
  ZControlContentRef(ZControlContentRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ZControlContentRef& operator=(const ZControlContentRef& other) {
    ZControlContentRef copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  ZControlContentRef& operator=(ZControlContentRef&& other) noexcept {
    ZControlContentRef taken(std::move(other));
    std::swap(block_, taken.block_);
    return *this;
  }
  virtual ~ZControlContentRef() { Release(); }

  // A new content holding the text with the layout flags.
  static ZControlContentRef FromString(const ZString& text, uint8_t textFlags) {
    ZControlContentRef ref;
    ZControlContent& c = ref.Edit();
    c.SetText(text);
    c.textFlags = textFlags;
    return ref;
  }
  // A new content showing the formatter's result text as it is now, with
  // the layout flags (callers pass 24: one line, centred vertically); later
  // arguments given to the formatter do not reach it.
  static ZControlContentRef FromFormatted(const ZFormatter& formatter, uint8_t textFlags) {
    return FromString(formatter.Result(), textFlags);
  }
  // A list text: one beginning with "~" is mark-up (the rest of it), any
  // other a plain text. The mark-up stays the content's text too (without
  // the has-text flag, so it is not painted), so that lists still find
  // the item by its text.
  static ZControlContentRef FromText(const ZString& text, uint8_t textFlags) {
    if (text.Length() > 0 && text.At(0) == u'~') {
      ZControlContentRef ref;
      ZControlContent& c = ref.Edit();
      c.textFlags = textFlags;
      const ZString markup = text.Mid(1, ZString::kWhole);
      c.SetStml(markup);
      c.text = markup;
      return ref;
    }
    return FromString(text, textFlags);
  }
  // A new content showing the standard icon with the fitting flags.
  static ZControlContentRef FromStdIcon(int32_t number, uint8_t iconAlign) {
    ZControlContentRef ref;
    ZControlContent& c = ref.Edit();
    c.SetStdIcon(number);
    c.iconAlign = iconAlign;
    return ref;
  }

  // The builders the dialogs and the help box use, each a fresh content:
  // a style bitmap of the standard numbers (0 "yes", 1 "no", 2 "notice",
  // 3 "question", 4 "exclamation") or an icon object (borrowed), each
  // placed by the fitting flags; a formatted-text document, which the
  // content takes over.
  static ZControlContentRef FromStdBitmap(int32_t number, uint8_t iconAlign) {
    ZControlContentRef ref;
    ZControlContent& c = ref.Edit();
    c.SetStyleBitmap(number);
    c.iconAlign = iconAlign;
    return ref;
  }
  static ZControlContentRef FromIcon(const ZBitmap* icon, uint8_t iconAlign) {
    ZControlContentRef ref;
    ZControlContent& c = ref.Edit();
    c.SetIcon(icon);
    c.iconAlign = iconAlign;
    return ref;
  }
  // A text with a bitmap as its icon (borrowed: it outlives the content)
  // at the icon placement (1 left of the text, 3 above).
  static ZControlContentRef FromTextAndBitmap(const ZString& text, const ZBitmap* bitmap, int32_t iconPlacement) {
    ZControlContentRef ref;
    ZControlContent& c = ref.Edit();
    c.SetText(text);
    c.SetIcon(bitmap);
    c.iconPlacement = iconPlacement;
    return ref;
  }
  static ZControlContentRef FromStml(ZContentDocument* document) {
    ZControlContentRef ref;
    ref.Edit().SetStmlText(document);
    return ref;
  }

  // A new content showing a mask (borrowed: it outlives the content) in
  // the style colour colorIndex, placed by the fitting flags; with a text
  // the icon stands beside it.
  static ZControlContentRef FromMask(ZAlphaMask* mask, uint8_t iconAlign, int32_t colorIndex) {
    ZControlContentRef ref;
    ZControlContent& c = ref.Edit();
    c.SetMaskIcon(mask, colorIndex);
    c.iconAlign = iconAlign;
    return ref;
  }
  static ZControlContentRef FromTextAndMask(const ZString& text, ZAlphaMask* mask, uint8_t iconAlign,
                                            uint8_t textFlags) {
    ZControlContentRef ref = FromMask(mask, iconAlign, 0);
    ZControlContent& c = ref.Edit();
    c.SetText(text);
    c.textFlags = textFlags;
    return ref;
  }

  // The content, made this reference's alone first (a new one when the
  // reference is empty, a copy when the block is shared).
  ZControlContent& Edit() {
    if (block_ == nullptr) {
      block_ = new Block();
    } else if (block_->count.load(std::memory_order_acquire) > 1) {
      Block* copy = new Block(block_->content);
      Release();
      block_ = copy;
    }
    return block_->content;
  }
  // Replaces the text; a text provider stays set.
  void SetText(const ZString& text) {
    ZControlContent& c = Edit();
    c.text = text;
    c.flags |= ZControlContent::kHasText;
  }
  // The provider's text when one is set, else a copy of the text; empty
  // for an empty reference.
  void GetText(ZString& out) const {
    if (block_ == nullptr) {
      out = ZString();  // an empty reference shows nothing
      return;
    }
    const ZControlContent& c = block_->content;
    if (c.textProvider) {
      c.textProvider(out, *this);
    } else {
      out = c.text;
    }
  }
  ZString GetText() const {
    ZString out;
    GetText(out);
    return out;
  }
  // The icon's image by kind (gui/controls/ZControlContentPaint.cpp).
  ZContentImage GetIcon(ZDrawer& drawer) const;

  const ZControlContent* get() const { return block_ != nullptr ? &block_->content : nullptr; }
  const ZControlContent* operator->() const { return &block_->content; }
  const ZControlContent& operator*() const { return block_->content; }
  explicit operator bool() const { return block_ != nullptr; }
  // How many references share the block (0 for an empty reference).
  int32_t Count() const { return block_ != nullptr ? block_->count.load(std::memory_order_acquire) : 0; }
  // The same shared block (not merely equal contents).
  bool operator==(const ZControlContentRef& other) const { return block_ == other.block_; }

 private:
  struct Block {
    Block() = default;
    explicit Block(const ZControlContent& c) : content(c) {}
    std::atomic<int32_t> count{1};
    ZControlContent content;
  };

  void Release() {
    Block* b = std::exchange(block_, nullptr);
    if (b != nullptr && b->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
  }

  Block* block_ = nullptr;
};

inline ZControlContent::ZControlContent(const ZControlContent& other)
    : flags(other.flags),
      text(other.text),
      textFlags(other.textFlags),
      textAlpha(other.textAlpha),
      textColorIndex(other.textColorIndex),
      explicitColor(other.explicitColor),
      textProvider(other.textProvider),
      fontIndex(other.fontIndex),
      iconAlign(other.iconAlign),
      iconAlpha(other.iconAlpha),
      iconColorIndex(other.iconColorIndex),
      iconKind(other.iconKind),
      icon(other.icon),
      iconProvider(other.iconProvider),
      iconPlacement(other.iconPlacement),
      iconSpacing(other.iconSpacing),
      paintCallback(other.paintCallback),
      painter(other.painter),
      borderX(other.borderX),
      borderY(other.borderY),
      alignment(other.alignment),
      ownedImage(other.ownedImage) {
  // An owned painter and the document are the copy's own. Until both are
  // made the copy owns neither, so a failing clone leaks nothing and
  // deletes nothing of the source.
  painter = (other.flags & kOwnsPainter) != 0 ? nullptr : other.painter;
  flags = static_cast<uint16_t>(flags & ~kOwnsPainter);
  std::unique_ptr<ZContentPainter> clone;
  if ((other.flags & kOwnsPainter) != 0 && other.painter != nullptr) clone.reset(other.painter->Clone());
  if (other.stml != nullptr) stml = other.stml->Clone();
  if ((other.flags & kOwnsPainter) != 0) {
    painter = clone.release();
    flags |= kOwnsPainter;
  }
}

inline void ZControlContent::Clear() {
  ReleaseOwned();
  flags = 0;
  text = ZString();
  textFlags = 8;
  textAlpha = 255;
  textColorIndex = 0;
  textProvider = nullptr;
  fontIndex = -1;
  iconAlign = 0;
  iconAlpha = 255;
  iconColorIndex = 1;
  iconKind = 0;
  icon = 0;
  iconProvider = nullptr;
  iconPlacement = 1;
  iconSpacing = 0;
  paintCallback = nullptr;
}

inline void ZControlContent::SetStml(const ZString& markup) {
  const bool singleLine = (textFlags & kSingleLine) != 0;
  const StmlParser parser = CurrentStmlParser();
  // Parsed first: mark-up the parser rejects leaves the content as it was.
  ZContentDocument* document = parser != nullptr ? parser(markup, singleLine) : nullptr;
  Clear();
  flags |= kFormattedText;
  stml = document;
  if (document == nullptr) text = markup;
}

inline void ZControlContent::MakeTextWithOptions(ZControlContentRef& out, const char* literal, int32_t iconNumber,
                                                 int32_t option) {
  out = ZControlContentRef();
  ZControlContent& c = out.Edit();
  c.SetText(ZString(literal));
  c.SetStdIcon(iconNumber);
  c.iconPlacement = option;
}
