// The passive texts of a GUI description: ZStatic ("static",
// "multilinestatic") and ZLabel ("label"), which only show a caption, and
// ZColorLabel, a filled colour field with an optional caption (the colour
// editor's swatches).
//
//   static look  no tab stop, the cursor of the parent, captions never in
//                upper case, control type 7 and content opacity 180 (the
//                colour label keeps type 1, no background, and 255)
//   ZStatic      without stretch its horizontal layout ratio is 0: the
//                text keeps its natural width
//   ZLabel       placement 1, both layout ratios 0; it measures its
//                caption plus the style's metric 7 in width
//   ZColorLabel  at least 1 x 1; the fill is the explicit colour while its
//                alpha is not 0, else the drawer's colour of the index,
//                inset from the edges, rounded with a corner radius; its
//                alpha ((((opacity x (a + 1)) >> 8) + 1) x a1) >> 8 with a
//                the chosen colour's alpha and a1 that of the drawer's
//                colour 1; a caption with something to show is painted on it
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/standard/ZContentControl.h"

class ZStatic : public ZContentControl {
 public:
  explicit ZStatic(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"),
                   const ZControlContentRef& content = ZControlContentRef(), bool stretch = false);
  // The look every passive text shares.
  static void ApplyStaticLook(ZContentControl& control);
};

class ZLabel : public ZContentControl {
 public:
  explicit ZLabel(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"),
                  const ZControlContentRef& content = ZControlContentRef());
  void GetContentSize(int32_t& width, int32_t& height) override;
};

class ZColorLabel : public ZContentControl {
 public:
  static constexpr uint8_t kClickable = 0x01;

  explicit ZColorLabel(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"));
  void GetContentSize(int32_t& width, int32_t& height) override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t GetCursorAt(ZPoint point) override;

  int32_t ColorIndex = 1;
  uint8_t Opacity = 255;
  uint32_t Color = 0x00FFFFFFu;
  int32_t CornerRadius = 0;
  int32_t Inset = 0;
  uint8_t Flags = 0;

 private:
  // An icon, a bitmap, formatted text or a non-empty plain text.
  bool CaptionShowsSomething();
};
