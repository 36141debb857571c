// The content control: the base of every standard control that shows one
// caption (statics, labels, buttons, check boxes, value controls).
//
//   content      a counted, copy-on-write reference to the caption; never
//                empty (an empty content when none is given)
//   SetContent   under the control's lock the reference is replaced (the
//                last holder frees the old content), OnContentSet runs on
//                the new one and the control is invalidated; callers that
//                change the caption's size ask for a layout themselves
//   GetContent   a new counted reference to what is drawn or measured,
//                taken under the lock, so it stays valid when another
//                thread replaces the caption meanwhile; buttons choose by
//                state and by the size available
//   EditContent  the caption made this control's alone (copied when it is
//                shared) and handed out for editing in place
//   vertical text  a text shown turned a quarter turn: rendered once with
//                the control's font into a cached coverage mask that the
//                caption then shows as its icon; the mask is dropped when
//                the text or the style changes and rendered again at the
//                next measure or paint
//   size flags   bit 0: the content decides the width, bit 1 the height
//   background   a control type the style has an element for (above 1) is
//                painted by the style; otherwise, with the inverted look,
//                the control is filled with the contrast colour of the
//                drawer's colour 1
//
// User-interface thread, except SetContent, SetVerticalText and GetContent,
// which any thread may call (meters and status texts replace captions
// while the GUI thread paints).
#pragma once

#include <cstdint>
#include <mutex>

#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"

class ZContentControl : public ZControl {
 public:
  static constexpr uint8_t kContentSetsWidth = 0x01;
  static constexpr uint8_t kContentSetsHeight = 0x02;

  explicit ZContentControl(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"),
                           const ZControlContentRef& content = ZControlContentRef());
  ~ZContentControl() override;

  void ReadDescription(ZDataNode& node) override;
  void ReleaseStyle() override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  int32_t ComputePlasticSize(int32_t axis, int32_t size) override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  void PaintContent(ZControlDrawer& drawer) override;

  // After each replacement of the caption, with the stored reference.
  virtual void OnContentSet(ZControlContentRef& content) { (void)content; }
  // What to draw or measure for the size available (0 x 0 when measuring);
  // the drawer, when given, measures alternatives.
  virtual ZControlContentRef GetContent(int32_t width, int32_t height, ZDrawer* drawer);
  // The caption content slot itself, the one every content control has
  // (for code that edits the caption in place under ContentLock()).
  virtual ZControlContentRef* GetContentSlot() { return &content_; }
  // The slot under its earlier name, kept for the dialog tests that read it.
  ZControlContentRef* GetContentRef() { return GetContentSlot(); }

  void SetContent(const ZControlContentRef& content);
  // Direction: any non-zero value reads from bottom to top.
  void SetVerticalText(const ZString& text, uint8_t direction);
  // Both layout ratios' horizontal one 100, the first placement, and the
  // caption centred on one line.
  void SetStretchedCaption();
  ZControlContent& EditContent();

  // Guards the caption reference and the vertical mask; re-entrant.
  std::recursive_mutex& ContentLock() const { return lock_; }

  uint8_t SizeFlags = kContentSetsWidth | kContentSetsHeight;
  // Opacity handed to the content painter (statics and labels use 180).
  uint8_t ContentOpacity = 255;

  // The contrast colour of a colour: the brightest of the same hue for a
  // dark one, black for a light one; alpha unchanged.
  static ZColor ContrastColor(ZColor color);
  // Fills the control (its collapsed extent) with the colour.
  void FillWhole(ZDrawer& drawer, ZColor color);

 protected:
  // Before each measure and paint, under the lock: the vertical text
  // rendered into the mask and shown as the caption.
  void PrepareVerticalText();
  // Where the caption is painted: the style's content rectangle (the whole
  // control without a style).
  ZRect CaptionRect() const;
  // A drawer that answers the style's queries for measuring.
  std::unique_ptr<ZControlDrawer> MeasureDrawer() const;

 private:
  ZControlContentRef content_;
  mutable std::recursive_mutex lock_;
  ZString verticalText_;
  ZAlphaMask verticalMask_;
  uint8_t verticalDirection_ = 1;
};
