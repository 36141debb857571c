// The shape choice menu of the signal generator editor ("SignalTypeMenu"):
// the generator's sixteen main shapes by picture, in four columns, each
// entry a small drawing of one period above the shape's name. Choosing an
// entry sets the generator's main shape to that whole shape.
//
//   Open           shows the menu for a generator at the mouse pointer,
//                  without a modal loop; the menu object is made on the
//                  first opening and kept, so the icons are drawn once
//   Chosen         fired (on the user-interface thread, from the menu's
//                  deferred closed notice) after a shape was chosen: the
//                  generator's edited Settings.Shape already holds it and
//                  the generator's shape event has run (payload as every
//                  generator change event's). The listener commits and renders, or
//                  hands the render to the generator's owner, and lets its
//                  shape knob re-read. A menu closed without a choice fires
//                  nothing and changes nothing
//   ApplyChoice    that step alone: a menu result 0..15 set as the
//                  generator's main shape and its shape event fired at
//                  once; false (nothing changed) for any other result
//   DrawShapeIcon  one shape's picture at the style's scale: 60 x 40
//                  pixels scaled, each made odd, the shape table's curve
//                  in style colour 1 over a faint bar per column, on a
//                  transparent ground of the same colour
//
// The icons belong to this object and stay until it goes (a style change
// does not redraw them); the entries' captions only borrow them. The menu
// is the owner control's window's (ZMenu), deleted here. User-interface
// thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"

class ZControl;
class ZMenu;
class ZSignalGenerator;
class ZSignalTypeMenu;
struct ZMenuChoice;

// The payload of Chosen: the menu and the shape chosen (0..15).
struct ZSignalTypeChoice {
  ZPendingEventList* List = nullptr;
  ZSignalTypeMenu* Menu = nullptr;
  int32_t Shape = 0;
};

class ZSignalTypeMenu : public ZEventReceiver {
 public:
  static constexpr int32_t kShapeCount = 16;
  static constexpr int32_t kColumnCount = 4;
  static constexpr int32_t kIconWidth = 60;
  static constexpr int32_t kIconHeight = 40;
  // Icons above their names; captions centred both ways on one line,
  // with 8 pixels of border each way.
  static constexpr int32_t kIconAbove = 3;
  static constexpr uint8_t kCaptionFlags = 25;
  static constexpr int32_t kCaptionBorder = 8;

  // owner: the control the menu opens for (the editor): its window holds
  // the menu, its style sizes and colours the icons.
  explicit ZSignalTypeMenu(ZControl& owner);
  ~ZSignalTypeMenu() override;
  ZSignalTypeMenu(const ZSignalTypeMenu&) = delete;
  ZSignalTypeMenu& operator=(const ZSignalTypeMenu&) = delete;

  void Open(ZSignalGenerator& generator);
  static bool ApplyChoice(ZSignalGenerator& generator, int64_t id);
  static std::unique_ptr<ZBitmap> DrawShapeIcon(const ZControl& styleSource, int32_t shape);

  ZEvent<ZSignalTypeChoice> Chosen;

  // The menu of the last opening (null before the first).
  ZMenu* Menu() const { return menu_.get(); }
  // Shape's icon, null until the first opening drew it.
  const ZBitmap* Icon(int32_t shape) const;
  // Icons drawn over this object's life.
  int32_t IconsDrawn() const { return iconsDrawn_; }

 private:
  void Build();
  void OnMenuHidden(ZMenuChoice* choice);

  ZControl& owner_;
  ZSignalGenerator* generator_ = nullptr;
  std::unique_ptr<ZBitmap> icons_[kShapeCount];
  int32_t iconsDrawn_ = 0;
  std::unique_ptr<ZMenu> menu_;
};
