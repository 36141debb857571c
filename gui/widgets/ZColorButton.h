// Buttons that show a colour.
//
//   ZColorButton        a push button painting a framed swatch: an outline
//                       4 pixels inside the client rectangle in style
//                       colour 1, the fill 5 pixels inside in the colour's
//                       red, green and blue with style colour 1's alpha
//                       (the colour's own alpha is not shown). The colour
//                       editor's swatches, listened to through ClickEvent.
//   ZColorSelectButton  element "colorselectbutton": a click opens the
//                       colour editor as the modal "Select a color"; the
//                       button follows every edit at once, keeps the result
//                       on "Ok" and goes back to the colour from before on
//                       "Cancel". Changed is posted after each live edit
//                       and once after the dialog.
//
// The colour (0xAARRGGBB) lives in the caller's storage when one is given,
// else in the button (opaque white unless a value is given). Description
// and state: "color", eight hexadecimal digits RRGGBBAA or six RRGGBB
// (opaque). At least 32 x 16. User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "gui/standard/ZButton.h"

class ZColorEditor;

// Where a colour control keeps its colour: outside storage, or a value of
// its own (opaque white without one).
struct ZColorReference {
  ZColor* outside = nullptr;
  ZColor value{0xFFFFFFFFu};
  bool set = false;

  static ZColorReference Outside(ZColor* storage) { return ZColorReference{storage, ZColor(0xFFFFFFFFu), false}; }
  static ZColorReference Value(ZColor color) { return ZColorReference{nullptr, color, true}; }
};

class ZColorButton : public ZButton {
 public:
  ZColorButton(ZControl* parent, const ZString& name, const ZColorReference& reference = ZColorReference());

  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void PaintContent(ZControlDrawer& drawer) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  ZColor Color() const { return *color_; }
  // Stored with the changed flag set; repainted when it differs.
  void SetColor(ZColor color);
  bool ColorChanged = true;

 private:
  ZColor own_{0xFFFFFFFFu};
  ZColor* color_ = &own_;
};

class ZColorSelectButton : public ZColorButton {
 public:
  using ZColorButton::ZColorButton;

  void Click(ZPoint position) override;
  // The dialog's editor while it is open, else null.
  ZColorEditor* OpenEditor() const { return editor_; }

 private:
  void OnEditorChanged(ZControlNotice* notice);
  void PostChanged();

  ZColorEditor* editor_ = nullptr;
};
