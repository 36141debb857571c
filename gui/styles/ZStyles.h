// The style interface: what every control, window, layout and drawer asks
// of the look: fonts, colours per state, metrics, frame borders, caption
// sizes, the scale of the screen, icons and cursors, and the painting of
// frames and elements. ZBaseStyle implements what needs no painting; the
// textured style the rest.
//
// A control reaches its style through its window (the window's own style,
// else its GUI module's). A caller that depends on the screen first asks
// GetStyleForWindow and uses the style it answers.
//
// Conventions of the operations:
//   colours      ZColor words 0xAARRGGBB; colour numbers 0 text, 1 shape,
//                2 red, 3 green, 4 blue
//   state flags  one byte: bit 0 enabled, 1 focused, 2 highlighted,
//                3 clicked
//   control types 0 to 24 (kStyleTypeNames), caption kinds 0 none, 1 small,
//                2 normal, 3 large, font numbers 0 to 7 (kStyleFontNames)
//   borders      (horizontal, vertical) pixel counts, sizes (cx, cy);
//                rectangles inclusive (ZRect)
//
// The slots keep one order (the virtual functions below, top to bottom).
// Other parts of the framework know some operations by other names:
//   GetWindowStyle = GetStyleForWindow      ComputeClientRect = GetContentRect
//   GetCollapsedSize = GetCaptionSize       ClientSizeToOuterSize = GetMinimalSize
//   ClientToOuter / OuterToClient = AddBorders / RemoveBorders
//   GetZoom = GetScale                      ClaimEvent = PreviewEvent
//   PaintControl = PaintElement             BeforePaint = UpdateContentInversion
//   GetMinimalBorder = GetDefaultLayoutBorders
//   GetMinimalClientSize = GetOverhang      IsDragArea = IsInCaption
//   GetValueColor = GetValueButtonColor
// and the drawer's queries (ZStyleQueries) GetIcon = GetStandardMask and
// GetBitmap = GetMessageBitmap. PrepareControl and ReleaseControl set up,
// and drop, what a style keeps per control (nothing in the styles here);
// GetTypeFlag belongs to the control framework, not to the style.
//
// User-interface thread, under the global GUI lock; a style has no lock of
// its own, only its reference count changes atomically.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZStyleQueries.h"

class ZAlphaMask;
class ZBitmap;
class ZCursorImage;
class ZControl;
class ZDataNode;
class ZFont;
class ZStream;
class ZStringArray;
class ZResourceLibrary;
class ZWindowsModule;
struct ZControlEvent;
class ZCaptionButton;

// A pair of pixel counts: a size (cx wide, cy high) or borders (cx
// horizontal, cy vertical).
struct ZSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const ZSize&) const = default;
};

// What GetInfo tells of a style class.
struct ZStyleInfo {
  int32_t version = 0;  // the class's own numbers; nothing reads them
  int32_t revision = 0;
  ZString className;
  ZString description;
  ZString author;
};

inline constexpr int32_t kStyleTypeCount = 25;
inline constexpr const char* kStyleTypeNames[kStyleTypeCount] = {
    "empty",     "nobackground", "window",   "panel",    "control",    "display",     "editor",
    "static",    "button",       "captionbutton", "checkbox", "tracker", "vtracker",    "rotator",
    "knob",      "hscrollbar",   "vscrollbar", "edit",   "switcher",   "value",       "selector",
    "progressbar", "tabset",     "menu",     "menubar"};

inline constexpr int32_t kStyleFontCount = 8;
inline constexpr const char* kStyleFontNames[kStyleFontCount] = {"normal", "bold",   "italic", "small",
                                                                 "large1", "large2", "large3", "large4"};

inline constexpr int32_t kStyleCursorCount = 16;
inline constexpr int32_t kStyleMessageBitmapCount = 5;

class ZStyles : public ZEventReceiver, public ZStyleQueries {
 public:
  ZStyles() = default;
  ZStyles(const ZStyles&) = delete;
  ZStyles& operator=(const ZStyles&) = delete;
  ~ZStyles() override;

  virtual ZStyleInfo& GetInfo(ZStyleInfo& info) = 0;
  virtual void LoadResources(ZStream& stream) = 0;
  virtual ZStyles* GetStyleForWindow(ZControl* window);
  // The style for a window whose content is drawn larger or smaller than
  // its screen's scale by a factor (a window opened by a zoomed editor):
  // this one at 1, or where the style cannot scale.
  virtual ZStyles* GetZoomedStyle(double zoom);
  virtual void SetResources(ZResourceLibrary* library) = 0;
  virtual void SaveResources(ZStream& stream) = 0;
  // The set style folder, else the machine-wide data folder's "ZStyles".
  virtual ZString& GetStylePath(ZString& path);
  virtual void ListStyles(ZStringArray& names);
  virtual void ApplySettings(ZDataNode& node);
  virtual void StoreSettings(ZDataNode& node);
  virtual bool HasSameSettings(ZDataNode& node);
  // Raises "Service \"Clone style\" is not implemented." (code 1).
  virtual ZStyles* Clone();
  virtual void Initialize(ZWindowsModule* owner);
  virtual ZControl* CreateSettingsPanel(ZControl* parent);
  virtual ZAlphaMask* GetStandardMask(int32_t index) = 0;
  virtual ZBitmap* GetMessageBitmap(int32_t index) = 0;
  ZFont* GetFont(int32_t fontNumber, const ZControl* control, uint8_t stateFlags) override = 0;
  virtual ZCursorImage* GetCursor(int32_t number) = 0;
  virtual ZColor& GetColor(ZColor& out, int32_t colorNumber, const ZControl* control, uint8_t stateFlags) = 0;
  virtual ZColor& GetOverlayColor(ZColor& out);
  virtual ZColor& AdjustColor(ZColor& out, ZColor& color, const ZControl* control, uint8_t stateFlags);
  int32_t GetMetric(int32_t index) override = 0;
  virtual uint8_t GetTextShadowAlpha(const ZControl* control);
  virtual void AdjustRectForCaption(const ZControl* control, ZRect& rect) = 0;
  virtual int32_t AddBorders(const ZControl* control, bool vertical, int32_t size) = 0;
  virtual int32_t RemoveBorders(const ZControl* control, bool vertical, int32_t size) = 0;
  virtual void GetContentRect(const ZControl* control, ZRect& client, ZRect& content) = 0;
  virtual bool IsInCaption(const ZControl* control, ZPoint point) = 0;
  virtual ZSize& GetOverhang(ZSize& out, const ZControl* control) = 0;
  virtual ZSize GetDefaultLayoutBorders(const ZControl* control);
  virtual ZSize& GetCaptionSize(ZSize& out, const ZControl* control) = 0;
  virtual void PrepareCollapse(ZControl* window) = 0;
  virtual ZControl* GetCaptionButtonControl(ZCaptionButton* descriptor) = 0;
  int32_t ScaleX(int32_t value) override;
  int32_t ScaleY(int32_t value) override;
  virtual double GetScale();
  virtual ZSize& GetMinimalSize(ZSize& out, const ZControl* control, ZSize clientSize, int32_t borderKind) = 0;
  // The caption panel's update result, 1 when there is nothing to do.
  virtual int32_t AttachCaptionPanel(ZControl* window) = 0;
  virtual bool PreviewEvent(ZControl* window, ZControlEvent& event) = 0;
  virtual void UpdateContentInversion(ZControl* control);
  virtual bool PaintElement(ZControl* control, ZDrawer& drawer) = 0;
  virtual void DetachCaptionPanel(ZControl* window) = 0;
  virtual void Reserved();
  virtual double GetTrackerPosition(ZControl* tracker, int32_t coordinate) = 0;
  virtual ZRect GetTrackerButtonRect(ZControl* tracker) = 0;
  virtual ZRect GetVTrackerButtonRect(ZControl* tracker) = 0;
  virtual void MeasureKnobLabels(ZControl* control, int32_t& width, int32_t& height);
  // Before the control's geometry is used (its style application and each
  // arrange), and when it lets its style go.
  virtual void PrepareControl(ZControl* control) { (void)control; }
  virtual void ReleaseControl(ZControl* control) { (void)control; }
  // Where the knob's dial is painted, in the control's coordinates: here
  // the square of the client height at the client's left; a style that
  // centres its dial says so.
  virtual ZRect GetKnobDialRect(const ZControl* knob);
  virtual ZColor& GetValueButtonColor(ZColor& out, const ZControl* control, double value);
  virtual ZColor& GetItemValueColor(ZColor& out, const ZControl* control, double value);
  virtual ZColor& GetBarMeterColor(ZColor& out, const ZControl* control);
  virtual int32_t HandleScrollBarMouse(ZControl* scrollBar, ZControlEvent& mouse, int32_t argument) = 0;
  virtual int32_t HitTestScrollBar(ZControl* scrollBar, ZPoint point) = 0;
  virtual void PaintControlCheckBox(ZControl* control, ZDrawer& drawer, int32_t checkState, ZRect rect) = 0;
  virtual uint8_t PaintListItemBackground(ZControl* control, ZDrawer& drawer, ZRect rect, uint32_t itemFlags,
                                          bool withHighlight) = 0;
  virtual void PaintTreeButton(ZControl* control, ZDrawer& drawer, ZRect rect, int32_t centerX, int32_t centerY,
                               bool open) = 0;
  virtual void PaintTreeLine(ZControl* control, ZDrawer& drawer, int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
  virtual uint8_t PaintTab(ZControl* control, ZDrawer& drawer, ZRect rect, bool selected) = 0;
  virtual uint8_t PaintMenuBarItem(ZControl* control, ZDrawer& drawer, ZRect rect, bool selected, bool enabled) = 0;
  virtual void PaintSplitter(ZControl* control, ZDrawer& drawer, ZRect rect, int32_t direction, bool pressed) = 0;

  // --- the drawer's queries, answered by the operations above
  ZAlphaMask* GetIcon(int32_t index, const ZControl* control, uint8_t stateFlags) override;
  ZBitmap* GetBitmap(int32_t index, const ZControl* control, uint8_t stateFlags) override;
  ZColor GetColor(int32_t colorNumber, const ZControl* control, uint8_t stateFlags) override;
  ZColor AdjustColor(ZColor color, const ZControl* control, uint8_t stateFlags) override;
  uint8_t HaloStrength(const ZControl* control) override { return GetTextShadowAlpha(control); }
  int32_t FontIndexOf(const ZControl* control) override;

  // --- shared by every style

  // How many holders the GUI module's style list counts for this style.
  int32_t ReferenceCount() const { return referenceCount_.load(std::memory_order_acquire); }
  int32_t AddReference() { return referenceCount_.fetch_add(1, std::memory_order_acq_rel) + 1; }
  int32_t ReleaseReference() { return referenceCount_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

  ZWindowsModule* Owner() const { return owner_; }
  // The folder GetStylePath answers; empty lets the style find it.
  void SetStyleFolder(const ZString& folder) { styleFolder_ = folder; }
  const ZString& StyleFolder() const { return styleFolder_; }

 protected:
  void SetOwner(ZWindowsModule* owner) { owner_ = owner; }

 private:
  std::atomic<int32_t> referenceCount_{0};
  ZWindowsModule* owner_ = nullptr;
  ZString styleFolder_;
};

// value x scale, rounded to the nearest integer with halves to the even
// neighbour; unchanged while the scale lies within 0.01 of 1.
int32_t ZScaleStyleLength(int32_t value, double scale);
